// One frame of interaction checks in a large experience: 200 sets watching a distance, the
// device and the pointer, 2,000 colliders, and one tap whose ray cast goes through them all;
// then the ray cast alone at 200, 2,000 and 20,000 colliders (its cost should grow no faster
// than the collider count). Goal: the frame under 1 ms.
#include <benchmark/benchmark.h>

#include "BenchReport.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace engine;

// What an interaction set's input does each frame: a distance to the camera, the device's
// orientation, the primary pointer's state; and a tap handler on its object's collider.
struct SetCheck : Component, ColliderPointerHandler {
    Transform* user = nullptr;
    bool inRange = false;
    int fired = 0;
    void Update() override {
        const float d = Vector3::Distance(transform()->position(), user->position());
        if (d < 1) {
            if (!inRange) ++fired;
            inRange = true;
        } else if (d > 1) {
            inRange = false;
        }
        if (Screen::orientation() == ScreenOrientation::Portrait) benchmark::DoNotOptimize(fired);
        if (Input::GetMouseButtonDown(0)) benchmark::DoNotOptimize(fired);
    }
    void OnColliderPointerDown() override { ++fired; }
};

struct Experience {
    std::unique_ptr<Engine> eng;
    Camera* camera = nullptr;
    Experience(int sets, int colliders) {
        eng = std::make_unique<Engine>();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        camera = cam->AddComponent<Camera>();
        cam->transform()->SetPosition({0, 1.5f, -5});
        // A grid of boxes in front of the camera, the tap's target at the far end, so the ray
        // passes the bounds test of many.
        for (int i = 0; i < colliders; ++i) {
            GameObject* g = GameObject::Create("c" + std::to_string(i));
            g->transform()->SetPosition({static_cast<float>(i % 50) * 0.3f - 7.5f,
                                         static_cast<float>((i / 50) % 40) * 0.3f,
                                         2.0f + static_cast<float>(i / 2000)});
            auto* box = g->AddComponent<BoxCollider>();
            box->size = {0.2f, 0.2f, 0.2f};
            box->isTrigger = true;
            if (i < sets) g->AddComponent<SetCheck>()->user = cam->transform();
        }
        eng->Step();
    }
};

void BM_InteractionFrameWithTap(benchmark::State& state) {
    Experience x(200, static_cast<int>(state.range(0)));
    const Vector2 centre(static_cast<float>(Screen::width()) / 2,
                         static_cast<float>(Screen::height()) / 2);
    for (auto _ : state) {
        Input::SimulateTouchBegin(0, centre);
        x.eng->Step();  // the tap's frame: every check plus the ray cast
        state.PauseTiming();
        Input::SimulateTouchEnd(0, centre);
        x.eng->Step();
        state.ResumeTiming();
    }
}

void BM_Raycast(benchmark::State& state) {
    Experience x(0, static_cast<int>(state.range(0)));
    const Ray ray = x.camera->ScreenPointToRay(Vector3(
        static_cast<float>(Screen::width()) / 2, static_cast<float>(Screen::height()) / 2, 0));
    for (auto _ : state) {
        RaycastHit hit;
        benchmark::DoNotOptimize(Physics::Raycast(ray, hit));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_InteractionFrameWithTap)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raycast)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithSummary(argc, argv, [](const bench::Times& t) {
        // Times are in the benchmarks' unit, microseconds.
        if (double f = bench::TimeOf(t, "BM_InteractionFrameWithTap/2000"); f > 0)
            std::printf("frame with 200 sets, 2000 colliders and a tap: %.3f ms (goal < 1 ms)\n",
                        f / 1e3);
        const double r200 = bench::TimeOf(t, "BM_Raycast/200");
        const double r2k = bench::TimeOf(t, "BM_Raycast/2000");
        const double r20k = bench::TimeOf(t, "BM_Raycast/20000");
        if (r200 > 0 && r2k > 0 && r20k > 0) {
            std::printf("ray cast: %.1f us at 200, %.1f us at 2000, %.1f us at 20000 colliders\n",
                        r200, r2k, r20k);
            std::printf("growth per 10x colliders: %.2fx then %.2fx (linear: 10x)\n", r2k / r200,
                        r20k / r2k);
        }
    });
}
