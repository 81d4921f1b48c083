// The OpenGL device on the software rasteriser: a 1080 x 1920 frame at four samples with 50
// lit draws of 2,000 triangles each (100,000 triangles), waited for by reading it back, against
// a frame that only clears and is read back the same way, measured in the same run.
#include <benchmark/benchmark.h>

#include "BenchReport.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/gl/GLDevice.h"
#include "engine/graphics/Mesh.h"
#include "engine/math/CameraMath.h"

namespace {

using namespace engine;

constexpr int kW = 1080, kH = 1920;

// A grid of 1,000 quads (2,000 triangles) bent into a half cylinder.
std::shared_ptr<Mesh> Shell() {
    auto m = std::make_shared<Mesh>();
    // The 40 by 25 quads share their corners, so the loops below run to kCols and kRows inclusive
    // and make 41 x 26 = 1,066 vertices.
    constexpr int kCols = 40, kRows = 25;
    for (int r = 0; r <= kRows; ++r)
        for (int c = 0; c <= kCols; ++c) {
            // The angle goes from 0 to half a turn: column 0 lies at x = 0.4, z = 0, and column 20
            // at x near 0, z = -0.4, bulging towards the camera at z = -6.
            const float a = 3.14159f * float(c) / kCols;
            m->vertices.push_back(
                {0.4f * std::cos(a), float(r) / kRows - 0.5f, -0.4f * std::sin(a)});
            // The same direction as the vertex's offset from the cylinder's axis, without the 0.4
            // radius, so it already has length one.
            m->normals.push_back({std::cos(a), 0, -std::sin(a)});
            m->uv.push_back({float(c) / kCols, float(r) / kRows});
        }
    m->subMeshes.emplace_back();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const auto i = static_cast<std::uint32_t>(r * (kCols + 1) + c);
            // j is the vertex one row above i. For r = 1, c = 2, i is 43 and j is 84, giving the
            // triangles 43, 84, 85 and 43, 85, 44.
            const auto j = i + kCols + 1;
            m->subMeshes[0].insert(m->subMeshes[0].end(), {i, j, j + 1, i, j + 1, i + 1});
        }
    return m;
}

render::FrameDescription Frame(bool withContent) {
    // Built on the first call and shared by later ones; a frame with content holds a reference to
    // this mesh, not a copy of its vertices.
    static const auto shell = Shell();
    render::FrameDescription f;
    f.screenWidth = kW;
    f.screenHeight = kH;
    render::CameraEntry c;
    c.view = CameraMath::WorldToCameraMatrix({0, 0, -6}, Quaternion::identity());
    // The cast keeps the aspect ratio at 0.5625; dividing the two ints would give 0.
    c.projection = Matrix4x4::Perspective(60, float(kW) / kH, 0.3f, 100);
    c.clear = render::ClearMode::SolidColor;
    c.clearColor = {0.2f, 0.3f, 0.4f, 1};
    c.viewport = Rect(0, 0, kW, kH);
    render::LightEntry sun;
    // The light is in both kinds of frame, so they differ just in mesh, material and draw items.
    sun.direction = Vector3(0.3f, -1, 0.5f).normalized();
    f.lights.push_back(sun);
    if (withContent) {
        // One mesh and one material in the frame's tables, drawn 50 times.
        render::MeshEntry mesh;
        mesh.mesh = shell;
        mesh.id = shell->GetInstanceID();
        mesh.version = shell->version();
        f.meshes.push_back(mesh);
        render::MaterialEntry material;
        material.shader = "Standard";
        material.color = {0.8f, 0.5f, 0.3f, 1};
        f.materials.push_back(material);
    }
    if (withContent)
        for (int i = 0; i < 50; ++i) {
            render::DrawItem item;
            item.meshIndex = 0;
            item.materialIndex = 0;
            // Five columns and ten rows: i / 5 must stay an integer division to give the row. Item
            // 49 lands at x = 2, y = 3.1, turned by 343 degrees.
            item.world = Matrix4x4::TRS({float(i % 5) - 2.0f, float(i / 5) * 0.7f - 3.2f, 0},
                                        Quaternion::Euler(0, float(i) * 7, 0), Vector3::one());
            // Taken before the push below, so the size is the index the new item is about to get.
            c.items.push_back(static_cast<uint32_t>(f.items.size()));
            f.items.push_back(item);
        }
    // The camera is copied here, so its item list must be complete by now.
    f.cameras.push_back(c);
    return f;
}

void RunFrames(benchmark::State& state, bool withContent) {
    gl::GLDeviceOptions options;
    options.samples = 4;
    auto device = gl::GLDevice::Create(options);
    if (!device) {
        state.SkipWithError(device.error().c_str());
        return;
    }
    // The device and the frame are made before the loop, which keeps their setup out of the
    // measured time.
    const auto frame = Frame(withContent);
    for (auto _ : state) {
        (void)(*device)->BeginFrame(kW, kH);
        auto stats = (*device)->Render(frame);
        auto pixels = (*device)->ReadPixels();  // waits for the rasteriser
        benchmark::DoNotOptimize(pixels);
        if (!stats || !pixels) state.SkipWithError("the frame failed");
    }
}

void BM_ClearAndReadBack(benchmark::State& state) {
    RunFrames(state, false);
}
void BM_HundredThousandTriangles(benchmark::State& state) {
    RunFrames(state, true);
}
// Wall time also counts the wait for work done outside the calling thread. UseRealTime adds
// "/real_time" to the reported name, which the lookups in main must include.
BENCHMARK(BM_ClearAndReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HundredThousandTriangles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::SummaryReporter reporter([](const bench::Times& t) {
        auto base = t.find("BM_ClearAndReadBack/real_time");
        auto full = t.find("BM_HundredThousandTriangles/real_time");
        // With a benchmark filter one of the two can be absent, and then there is no difference to
        // print.
        if (base == t.end() || full == t.end()) return;
        std::printf(
            "drawing 100,000 triangles at 1080 x 1920, 4x: %.1f ms beyond a cleared, "
            "read-back frame (%.1f ms)\n",
            (full->second - base->second), base->second);  // in the benchmarks' unit, ms
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return 0;
}
