// The headless frame of the viewing scene: a placed 50,000-triangle experience (ViewingScene.h)
// over the simulated camera's picture of the room, with the view menu, at 1080 x 1920 on the
// OpenGL device as `velmora run` makes it (Mesa's software rasteriser here, 4x multisampling).
// A frame is the engine's whole step (the app's updates, the frame description, the UI batch,
// the device's passes) and then glFinish, since the rasteriser works asynchronously. Against
// it, in the same run: the same frames with no device installed. Goal: under 16.7 ms with all
// cores. The run then times itself again in a child with LP_NUM_THREADS=2 (llvmpipe reads it
// when the display starts, once a process).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "BenchReport.h"
#include "ViewingScene.h"
#include "engine/assets/ImageConversion.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/gl/GLDevice.h"
#include "engine/graphics/Texture2D.h"
#include "engine/render/RenderDevice.h"

extern char** environ;

namespace {

using bench::viewing::PlacedTorus;

// `samples`: the device's multisampling; 4 is what the headless run asks for.
void Frames(benchmark::State& state, bool withDevice, int samples = 4) {
    PlacedTorus scene;
    if (!scene.ready()) {
        state.SkipWithError(scene.error().c_str());
        return;
    }
    if (withDevice) {
        engine::gl::GLDeviceOptions options;
        options.samples = samples;
        auto device = engine::gl::GLDevice::Create(options);
        if (!device) {
            state.SkipWithError(device.error().c_str());
            return;
        }
        state.SetLabel((*device)->description());
        engine::render::InstallRenderDevice(scene.eng(), std::move(*device));
        // The first frames compile the shaders and upload the meshes and pictures.
        for (int i = 0; i < 10; ++i) {
            scene.eng().Step();
            glFinish();
        }
    }
    const auto first = engine::Time::frameCount();
    for (auto _ : state) {
        scene.eng().Step();
        if (withDevice) glFinish();
    }
    if (engine::Time::frameCount() - first != static_cast<std::uint64_t>(state.iterations()))
        state.SkipWithError("the engine did not step every iteration");
    if (withDevice) {
        const auto stats = engine::render::LastFrameStatistics();
        state.counters["draws"] = stats.drawCalls;
        state.counters["triangles"] = double(stats.triangles);
        if (stats.triangles < bench::viewing::kTriangles)
            state.SkipWithError("the experience is not in the frame");
        // VELMORA_BENCH_FRAME=FILE keeps the last frame, to see what was timed.
        if (const char* file = std::getenv("VELMORA_BENCH_FRAME")) {
            auto pixels = engine::render::CurrentRenderDevice()->ReadPixels();
            if (pixels) {
                const auto png = engine::ImageConversion::EncodeToPNG(**pixels);
                bench::viewing::Write(file, png);
            }
        }
        engine::render::InstallRenderDevice(scene.eng(), nullptr);
    }
}

void BM_ViewingFrame(benchmark::State& state) {
    Frames(state, true);
}
void BM_ViewingFrameWithoutDevice(benchmark::State& state) {
    Frames(state, false);
}
// What the multisampling costs: the same frame without it.
void BM_ViewingFrameSingleSampled(benchmark::State& state) {
    Frames(state, true, 0);
}
BENCHMARK(BM_ViewingFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_ViewingFrameWithoutDevice)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ViewingFrameSingleSampled)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// This program again with LP_NUM_THREADS=2, only the frame with the device; its output is
// passed on indented and its time per frame returned (0 when it gave none).
double TwoThreadFrameMs(const char* self) {
    int out[2];
    if (pipe(out) != 0) return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LP_NUM_THREADS=", 15) != 0) env.emplace_back(*e);
    env.emplace_back("LP_NUM_THREADS=2");
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string filter = "--benchmark_filter=^BM_ViewingFrame/";
    std::string plain = "--benchmark_color=false";
    char* argv[] = {const_cast<char*>(self), filter.data(), plain.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return 0;
    }
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    double ms = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        std::printf("  | %s\n", line.c_str());
        if (const char* at = std::strstr(line.c_str(), "frame-ms "))
            std::sscanf(at, "frame-ms %lf", &ms);
        start = end + 1;
    }
    return ms;
}

}  // namespace

// The time of the benchmark named `name`, whatever options Google Benchmark adds to the name.
double Ms(const bench::Times& t, const std::string& name) {
    for (const auto& [key, ms] : t)
        if (key == name || key.rfind(name + "/", 0) == 0) return ms;  // the benchmarks' unit
    return 0;
}

int main(int argc, char** argv) {
    const char* threads = std::getenv("LP_NUM_THREADS");
    double frame = 0;
    bench::RunWithSummary(argc, argv, [&](const bench::Times& t) {
        frame = Ms(t, "BM_ViewingFrame");
        const double app = Ms(t, "BM_ViewingFrameWithoutDevice");
        const double single = Ms(t, "BM_ViewingFrameSingleSampled");
        if (frame <= 0) return;
        std::printf("frame-ms %.3f\n", frame);  // read by the parent run
        if (threads) return;
        std::printf(
            "viewing frame at %d x %d, 4x, all %u cores: %.1f ms (goal under 16.7 ms: %s)\n",
            bench::viewing::kScreenWidth, bench::viewing::kScreenHeight,
            std::thread::hardware_concurrency(), frame, frame < 16.7 ? "met" : "missed");
        if (single > 0) std::printf("  without multisampling: %.1f ms\n", single);
        if (app > 0)
            std::printf("  the app's frame without a device: %.4f ms (the rest is drawing)\n", app);
    });
    if (threads || frame <= 0) return 0;
    std::printf("again with 2 rasteriser threads (LP_NUM_THREADS=2):\n");
    std::fflush(stdout);
    const double two = TwoThreadFrameMs("/proc/self/exe");
    if (two > 0)
        std::printf("viewing frame with 2 rasteriser threads: %.1f ms\n", two);
    else
        std::printf("the 2-thread run gave no time\n");
    return 0;
}
