// One placement raycast cycle plus one surface-guesser frame in a room of 200 found planes,
// against a bare engine frame of the same scene, in the same run.
#include <benchmark/benchmark.h>

#include "BenchReport.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "engine/ar/ARRaycastManager.h"
#include "engine/ar/ARSession.h"
#include "engine/ar/SimulatedARDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "zorv/RepeatingRaycasters/ARPlacementRaycaster.h"
#include "zorv/RepeatingRaycasters/DistanceFilter.h"
#include "zorv/RepeatingRaycasters/ExcludeHitsOutsideBias.h"
#include "zorv/RepeatingRaycasters/HeightFilter.h"
#include "zorv/SurfaceGuessing/RotationSpeedInspector.h"
#include "zorv/SurfaceGuessing/SurfaceDistanceInspector.h"
#include "zorv/SurfaceGuessing/SurfaceGuesser.h"
#include "zorv/SurfaceGuessing/SurfaceHeightInspector.h"
#include "zorv/SurfaceGuessing/SurfaceViewportInspector.h"
#include "zorv/SurfaceGuessing/TimedValidSurfaceInspector.h"

namespace {

using namespace engine;

// A floor, then tables and shelves at many heights under and around the device, then walls.
ar::Room RoomOf200Planes() {
    // Places come from remainders, not random numbers, so both benchmarks get the same room. Of
    // the indices 1 to 199, the 49 multiples of 4 become walls and the other 150 tables; with the
    // floor that makes 200.
    ar::Room room;
    room.planes.push_back({"floor", Pose({0, -1.4f, 0}, Quaternion::identity()), {20, 20}});
    for (int i = 1; i < 200; ++i) {
        // x runs from -8 to 8 and z from -4 to 8. For i = 1, 37 % 17 = 3 gives x = -5 and 53 % 13
        // = 1 gives z = -3.
        float x = static_cast<float>((i * 37) % 17) - 8.0f;
        float z = static_cast<float>((i * 53) % 13) - 4.0f;
        if (i % 4 == 0) {
            float yaw = static_cast<float>((i * 29) % 360);
            // The right-hand rotation acts first: it tips the flat plane upright, and the yaw then
            // turns it about the vertical axis.
            room.planes.push_back(
                {"wall " + std::to_string(i),
                 Pose({x, 0, z}, Quaternion::Euler(0, yaw, 0) * Quaternion::Euler(-90, 0, 0)),
                 {2, 2.5f}});
        } else {
            // From -1.29 (i = 1) to -0.31 (i = 99), so each table lies between the floor at -1.4
            // and the device at 0. The factor 0.3 gathers the tables near the device, with x
            // within 2.4 of it.
            float y = -1.3f + 0.01f * static_cast<float>(i % 100);
            room.planes.push_back({"table " + std::to_string(i),
                                   Pose({x * 0.3f, y, z * 0.3f + 1}, Quaternion::identity()),
                                   {0.8f, 0.8f}});
        }
    }
    return room;
}

// Both raw pointers stay null when withPlacement is false, so only the benchmark that passes true
// may use them.
struct PlacementScene {
    std::unique_ptr<Engine> eng;
    ZORV::RepeatingRaycasters::ARPlacementRaycaster* raycaster = nullptr;
    ZORV::SurfaceGuessing::SurfaceGuesser* guesser = nullptr;

    explicit PlacementScene(bool withPlacement) {
        eng = std::make_unique<Engine>();
        // The room is a setting outside the engine object: it is put in place before the session
        // is added and reset at the end of the constructor, so it does not carry over to a later
        // scene.
        ar::SetConfiguredRoom(RoomOf200Planes());
        GameObject* origin = GameObject::Create("AR Session Origin");
        auto* session = origin->AddComponent<ar::ARSession>();
        auto* camera = GameObject::Create("AR Camera", origin->transform())->AddComponent<Camera>();
        session->camera = camera;
        auto* manager = origin->AddComponent<ar::ARRaycastManager>();
        session->simulatedDevice()->RevealAllPlanes();
        session->simulatedDevice()->SetDevicePose({{0, 0, 0}, Quaternion::Euler(50, 0, 0)});
        if (withPlacement) {
            GameObject* p = GameObject::Create("Placement");
            // Inactive while it is assembled; it is switched on once the camera, the manager, the
            // filters and the inspectors are all in place.
            p->SetActive(false);
            raycaster = p->AddComponent<ZORV::RepeatingRaycasters::ARPlacementRaycaster>();
            raycaster->raycastCamera = camera;
            raycaster->arRaycastManager = manager;
            raycaster->SetRaycastWithEnabled(false);  // the benchmark runs the cycles itself
            p->AddComponent<ZORV::RepeatingRaycasters::DistanceFilter>();
            p->AddComponent<ZORV::RepeatingRaycasters::HeightFilter>();
            p->AddComponent<ZORV::RepeatingRaycasters::ExcludeHitsOutsideBias>();
            guesser = p->AddComponent<ZORV::SurfaceGuessing::SurfaceGuesser>();
            guesser->SetRaycaster(raycaster);
            p->AddComponent<ZORV::SurfaceGuessing::SurfaceDistanceInspector>();
            p->AddComponent<ZORV::SurfaceGuessing::SurfaceHeightInspector>();
            p->AddComponent<ZORV::SurfaceGuessing::SurfaceViewportInspector>();
            p->AddComponent<ZORV::SurfaceGuessing::RotationSpeedInspector>();
            p->AddComponent<ZORV::SurfaceGuessing::TimedValidSurfaceInspector>();
            p->SetActive(true);
        }
        eng->RunFrames(3);
        ar::ResetConfiguredRoom();
    }
};

void BM_EngineFrameWithSession(benchmark::State& state) {
    PlacementScene s(false);
    for (auto _ : state) {
        s.eng->Step();
        benchmark::ClobberMemory();
    }
}

void BM_RaycastCycleAndGuesserFrame(benchmark::State& state) {
    PlacementScene s(true);
    // An untimed cycle first: without a hit the loop would time filters and inspectors that have
    // nothing to work on, so the run is reported as an error.
    s.raycaster->FilterNewRaycastHits();
    if (!s.raycaster->hasHit()) state.SkipWithError("the raycast found no surface");
    for (auto _ : state) {
        s.raycaster->FilterNewRaycastHits();
        // The two steps are called directly instead of through Step, so the engine's own frame is
        // not in this time and the summary's ratio compares two separate costs.
        s.guesser->Update();
        benchmark::DoNotOptimize(s.guesser->passedInspection);
    }
}

BENCHMARK(BM_EngineFrameWithSession);
BENCHMARK(BM_RaycastCycleAndGuesserFrame);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithSummary(argc, argv, [](const bench::Times& t) {
        const double cycle = bench::TimeOf(t, "BM_RaycastCycleAndGuesserFrame");
        const double frame = bench::TimeOf(t, "BM_EngineFrameWithSession");
        // 16,666,667 ns, so 1% is about 167 us; a cycle of 50,000 ns would print as 50.00 us and
        // 0.3000%.
        const double frameBudgetNs = 1e9 / 60.0;
        std::printf(
            "raycast cycle + guesser frame, 200 planes: %.2f us = %.4f%% of a 60 fps frame "
            "(goal < 1%%, 167 us)\n",
            cycle / 1000.0, 100.0 * cycle / frameBudgetNs);
        // Skips the comparison when the baseline gave no time, which also avoids dividing by zero.
        if (frame > 0) {
            std::printf("against a bare engine frame with the session: %.2fx (%.2f us)\n",
                        cycle / frame, frame / 1000.0);
        }
    });
}
