// The QR check of one camera frame, 1280 x 720 and 1920 x 1080, with a code in view and
// without: (a) the app's path, as the camera feed decodes (QRReader::DecodeAsync on the
// camera's shared frame: the hand-off to a background worker, the decode there and the delivery
// on the main thread) against (b) a bare zxing-cpp ReadBarcode of the same pixels with the same
// options (QR only, auto-rotate; the reader's default leaves try-inverted off). The 25 ms wait
// after each decode is frame time, not work, so it is left out: the engine's frame covers it.
// Goal: (a) at most 1.10x (b). (t) is the texture entry, which copies the pixels at the call.
#include <benchmark/benchmark.h>

#define ZX_USE_UTF8 1
#include <ZXing/DecodeHints.h>
#include <ZXing/ReadBarcode.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchReport.h"
#include "engine/core/BackgroundWork.h"
#include "engine/core/Engine.h"
#include "zorv/QRCodes/QREncoder.h"
#include "zorv/QRCodes/QRReader.h"

namespace {

const char* kLink = "https://127.0.0.1:8765/qr/read/tour99";

// A camera-like frame: a soft gradient with sensor noise, and optionally a printed code of a
// third of the frame's height in the middle, a little darker than paper white.
std::shared_ptr<engine::Texture2D> Frame(int width, int height, bool withCode) {
    auto frame = std::make_shared<engine::Texture2D>(width, height);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> noise(-12, 12);
    auto& px = frame->pixels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * width + x) * 4];
            const int base = 60 + 120 * x / width + 40 * y / height;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>(std::clamp(base + noise(rng) + c * 8, 0, 255));
            p[3] = 255;
        }
    }
    if (withCode) {
        const int side = height / 3;
        auto code = ZORV::QRCodes::QREncoder::EncodeTexture(kLink, side, 2);
        const int ox = (width - side) / 2, oy = (height - side) / 2;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const std::uint8_t v = code->pixels()[(static_cast<std::size_t>(y) * side + x) * 4];
                std::uint8_t* p = &px[(static_cast<std::size_t>(y + oy) * width + x + ox) * 4];
                p[0] = p[1] = p[2] =
                    static_cast<std::uint8_t>(v ? 225 + noise(rng) : 30 + noise(rng));
            }
        }
    }
    return frame;
}

struct Case {
    int width, height;
    bool withCode;
};
Case CaseOf(const benchmark::State& state) {
    return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
            state.range(2) != 0};
}

void AppPath(benchmark::State& state, bool shared) {
    const Case c = CaseOf(state);
    auto frame = Frame(c.width, c.height, c.withCode);
    // What the camera hands out for the frame it delivered.
    const engine::camera::SharedFrame delivered{
        std::make_shared<const std::vector<std::uint8_t>>(frame->pixels()), c.width, c.height};
    // A frame long enough that the step after the decode delivers it.
    engine::EngineOptions options;
    options.frameDelta = 0.05;
    engine::Engine eng(options);
    const ZORV::QRCodes::QRReader reader;
    bool found = false;
    for (auto _ : state) {
        auto decoded = shared ? reader.DecodeAsync(delivered) : reader.DecodeAsync(frame.get());
        engine::BackgroundWork::WaitForWorkers();
        eng.Step();
        found = decoded->done() && decoded->result() && decoded->result()->has_value();
    }
    if (found != c.withCode) state.SkipWithError("the app's path read the frame wrongly");
}

void BM_AppPath(benchmark::State& state) {
    AppPath(state, true);
}
void BM_AppPathFromTexture(benchmark::State& state) {
    AppPath(state, false);
}

// The app's decode alone, on the calling thread: what (a) costs beyond the hand-off.
void BM_AppDecodeStep(benchmark::State& state) {
    const Case c = CaseOf(state);
    auto frame = Frame(c.width, c.height, c.withCode);
    const ZORV::QRCodes::QRReader reader;
    bool found = false;
    for (auto _ : state) {
        auto text = reader.reader.Decode(frame->pixels(), c.width, c.height);
        found = text && text->has_value();
    }
    if (found != c.withCode) state.SkipWithError("the app's decode read the frame wrongly");
}

void BM_BareLibrary(benchmark::State& state) {
    const Case c = CaseOf(state);
    auto frame = Frame(c.width, c.height, c.withCode);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryRotate(true);
    bool found = false;
    for (auto _ : state) {
        const ZXing::ImageView view(frame->pixels().data(), c.width, c.height,
                                    ZXing::ImageFormat::RGBX);
        auto result = ZXing::ReadBarcode(view, hints);
        found = result.isValid() && result.text() == kLink;
    }
    if (found != c.withCode) state.SkipWithError("the library read the frame wrongly");
}

void Cases(benchmark::internal::Benchmark* b) {
    for (int code : {1, 0}) {
        b->Args({1280, 720, code});
        b->Args({1920, 1080, code});
    }
    b->ArgNames({"w", "h", "code"})->Unit(benchmark::kMillisecond)->Repetitions(5);
    b->ReportAggregatesOnly(true);
}

BENCHMARK(BM_AppPath)->Apply(Cases);
BENCHMARK(BM_AppPathFromTexture)->Apply(Cases);
BENCHMARK(BM_AppDecodeStep)->Apply(Cases);
BENCHMARK(BM_BareLibrary)->Apply(Cases);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithSummary(argc, argv, [](const bench::Times& t) {
        std::printf(
            "\nQR check of one frame: the app's path against a bare ReadBarcode "
            "(goal at most 1.10x)\n");
        for (const char* frame : {"w:1280/h:720", "w:1920/h:1080"}) {
            for (const char* code : {"code:1", "code:0"}) {
                const std::string args = std::string(frame) + "/" + code;
                const double app = bench::TimeOf(t, "BM_AppPath/" + args);
                const double copied = bench::TimeOf(t, "BM_AppPathFromTexture/" + args);
                const double bare = bench::TimeOf(t, "BM_BareLibrary/" + args);
                if (app <= 0 || bare <= 0) continue;
                std::printf("  %-26s ratio %.3fx  %s", args.c_str(), app / bare,
                            app / bare <= 1.10 ? "within the goal" : "OVER the goal");
                if (copied > 0) std::printf("  (texture entry %.3fx)", copied / bare);
                std::printf("\n");
            }
        }
    });
}
