// The frame description built from a scene of 10,000 mesh renderers (100 groups of 100 cubes,
// on two layers, two materials, one camera and a light), the storage of the frame reused as
// the engine's frame hook reuses it. Goal: under 1 ms. Against it, in the same run: a walk that
// only finds the same renderers (FindObjectsOfType), the floor of any builder that visits them.
#include <benchmark/benchmark.h>

#include "BenchReport.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/render/FrameBuilder.h"

namespace {

using namespace engine;

constexpr int kGroups = 100;
constexpr int kPerGroup = 100;

// Builds 10,000 cubes under 100 parents. Each benchmark holds its own instance as a local, so one
// engine is gone before the next is made.
struct Scene10k {
    std::unique_ptr<Engine> eng;

    Scene10k() {
        eng = std::make_unique<Engine>();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = Camera::kMainCameraTag;
        // Clears bit 9 and keeps the others, so the camera leaves out the cubes put on layer 9
        // below.
        cam->AddComponent<Camera>()->cullingMask = ~(1 << 9);
        GameObject* sun = GameObject::Create("Sun");
        sun->AddComponent<Light>()->type = LightType::Directional;
        auto mesh = Mesh::CreatePrimitive(PrimitiveType::Cube);
        auto opaque = std::make_shared<Material>("Standard");
        auto glass = std::make_shared<Material>("Standard");
        glass->SetFloat("_Mode", 3);
        for (int g = 0; g < kGroups; ++g) {
            GameObject* group = GameObject::Create("Group" + std::to_string(g));
            // Lays the groups out on a 10 by 10 grid: group 37 sits at x 7, z 3.
            group->transform()->localPosition = {static_cast<float>(g % 10), 0,
                                                 static_cast<float>(g / 10)};
            for (int i = 0; i < kPerGroup; ++i) {
                GameObject* o = GameObject::Create("Cube", group->transform());
                // Ten cubes in each group (i = 0, 10, ... 90) go to layer 9, which makes 1,000 of
                // the 10,000 hidden from the camera by its mask.
                o->layer = i % 10 == 0 ? 9 : 0;
                o->transform()->localPosition = {0, static_cast<float>(i) * 0.1f, 0};
                o->AddComponent<MeshFilter>()->sharedMesh = mesh;
                auto* r = o->AddComponent<MeshRenderer>();
                // Multiples of 7 below 100 number 15, so 1,500 cubes use glass and 8,500 use
                // opaque. The two material objects are shared, not copied per cube.
                r->sharedMaterials.push_back(i % 7 == 0 ? glass : opaque);
            }
        }
        // Start and one frame run here, so first-frame work stays out of the timed loops.
        eng->Start();
        eng->Step();
    }
};

void BM_BuildFrame10k(benchmark::State& state) {
    Scene10k s;
    // Declared outside the loop so that each build after the first can reuse the storage of the
    // one before.
    render::FrameDescription frame;
    for (auto _ : state) {
        render::BuildFrame(frame);
        benchmark::DoNotOptimize(frame.items.data());
        benchmark::ClobberMemory();
    }
    // Checked once after the timing, on the last frame built. The expected count is all 10,000, as
    // items also holds the renderers that the camera's mask excludes.
    if (frame.items.size() != static_cast<size_t>(kGroups * kPerGroup))
        state.SkipWithError("not every renderer is in the frame");
    state.counters["items"] = static_cast<double>(frame.items.size());
    // The camera's own list is counted apart from the full one. With no camera in the frame, at(0)
    // throws instead of reading out of bounds.
    state.counters["drawn"] = static_cast<double>(frame.cameras.at(0).items.size());
}

void BM_FindRenderers10k(benchmark::State& state) {
    Scene10k s;
    for (auto _ : state) {
        // The result is a new object on every pass, so creating and freeing it is part of the
        // measured time, unlike the reused frame in BM_BuildFrame10k.
        auto found = FindObjectsOfType<MeshRenderer>();
        benchmark::DoNotOptimize(found.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_BuildFrame10k);
BENCHMARK(BM_FindRenderers10k);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithSummary(argc, argv, [](const bench::Times& t) {
        const double build = bench::TimeOf(t, "BM_BuildFrame10k");
        const double find = bench::TimeOf(t, "BM_FindRenderers10k");
        // Times arrive in nanoseconds, so dividing by 1e6 gives milliseconds: 800,000 prints as
        // 0.800.
        std::printf("frame description for %d renderers: %.3f ms (goal under 1 ms)\n",
                    kGroups * kPerGroup, build / 1e6);
        if (find > 0) std::printf("build / finding the renderers alone: %.2f\n", build / find);
    });
}
