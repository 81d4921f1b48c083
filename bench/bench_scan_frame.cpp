// The frame loop while the scan menu's camera feed decodes: one engine frame of a scene with a
// 1920 x 1080 camera showing a QR code, (a) with the feed checking every frame, so a decode is
// always on its way (the frames that start one pay the hand-off of the camera's shared frame,
// no copy; the others wait for it), against (b) the same scene with the feed switched off. The
// decode itself runs on a worker. (c) is the main thread's share of one check alone (the
// hand-off), the most a single frame pays. Goal: (a) and (c) at most (b) plus 5% of a 60 Hz frame
// (0.83 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "BenchReport.h"
#include "engine/camera/SimulatedCameras.h"
#include "engine/core/BackgroundWork.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "zorv/CameraFeed/CameraRenderer.h"
#include "zorv/CameraFeed/QRCameraFeed.h"
#include "zorv/QRCodes/QREncoder.h"

namespace {

constexpr double kFrameNs = 1e9 / 60;

struct ScanScene {
    explicit ScanScene(bool checking) {
        engine::EngineOptions options;
        options.screenWidth = 1920;
        options.screenHeight = 1080;
        eng = std::make_unique<engine::Engine>(options);
        auto owned = std::make_unique<engine::camera::SimulatedCameras>();
        owned->placeholderFrames = 1;
        owned->ShowPicture(ZORV::QRCodes::QREncoder::EncodeTexture(
            "https://127.0.0.1:8765/qr/read/tour99", 360, 4));
        engine::camera::InstallCameraPlatform(*eng, std::move(owned));
        engine::GameObject* g = engine::GameObject::Create("scanner");
        renderer = g->AddComponent<ZORV::CameraFeed::CameraRenderer>();
        feed = g->AddComponent<ZORV::CameraFeed::QRCameraFeed>();
        feed->Reset();
        feed->checkRate = 1.0f / 60;
        feed->onDecodeQR.Add([this](const std::optional<std::string>& t) { found += t ? 1 : 0; });
        feed->SetEnabled(checking);
        eng->RunUntil([&] { return renderer->texture && renderer->resolution().x >= 100; }, 600);
        eng->RunFrames(10);
    }
    ~ScanScene() { engine::BackgroundWork::WaitForWorkers(); }
    std::unique_ptr<engine::Engine> eng;
    ZORV::CameraFeed::CameraRenderer* renderer = nullptr;
    ZORV::CameraFeed::QRCameraFeed* feed = nullptr;
    int found = 0;
};

void Frame(benchmark::State& state, bool checking) {
    ScanScene scene(checking);
    if (scene.renderer->resolution().x < 1920) {
        state.SkipWithError("the camera did not open at 1920 x 1080");
        return;
    }
    for (auto _ : state)
        scene.eng->Step();
    state.counters["decoded"] = scene.found;
}

void BM_CheckOnTheMainThread(benchmark::State& state) {
    ScanScene scene(false);
    if (scene.renderer->resolution().x < 1920) {
        state.SkipWithError("the camera did not open at 1920 x 1080");
        return;
    }
    scene.feed->SetEnabled(true);
    scene.eng->RunUntil([&] { return scene.feed->cameraTexture != nullptr; }, 60);
    scene.feed->StopFeedCheck();  // the benchmark runs the checks itself
    for (auto _ : state) {
        scene.feed->CheckFeedForQRCode();
        state.PauseTiming();
        engine::BackgroundWork::WaitForWorkers();
        scene.eng->RunUntil([&] { return !scene.feed->decoding(); }, 60);
        state.ResumeTiming();
    }
    state.counters["decoded"] = scene.found;
}

void BM_FrameWhileDecoding(benchmark::State& state) {
    Frame(state, true);
}
void BM_FrameWithoutDecode(benchmark::State& state) {
    Frame(state, false);
}
BENCHMARK(BM_FrameWhileDecoding);
BENCHMARK(BM_FrameWithoutDecode);
// A fixed count: each check waits for its decode untimed, and a check that costs microseconds
// would otherwise be repeated until the timed half second is full, for hours.
BENCHMARK(BM_CheckOnTheMainThread)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithSummary(argc, argv, [](const bench::Times& t) {
        const double with = bench::TimeOf(t, "BM_FrameWhileDecoding");
        const double without = bench::TimeOf(t, "BM_FrameWithoutDecode");
        const double check = bench::TimeOf(t, "BM_CheckOnTheMainThread/iterations:200");
        if (with <= 0 || without <= 0) return;
        std::printf(
            "\nframe while a decode is on its way: %.4f ms, without: %.4f ms: %+.3f%% of a "
            "60 Hz frame (goal at most 5%%)\n",
            with / 1e6, without / 1e6, (with - without) / kFrameNs * 100);
        if (check > 0)
            std::printf(
                "one check's main-thread share: %.3f ms, %.2f%% of a 60 Hz frame (goal at "
                "most 5%%)\n",
                check / 1e6, check / kFrameNs * 100);
    });
}
