// Frame dispatch cost against a bare loop over the same components, in the same run.
#include <benchmark/benchmark.h>

#include "BenchReport.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

// The body is one increment, so the time measured is nearly all the cost of reaching Update rather
// than the work inside it.
struct Ticker : engine::Component {
    uint64_t ticks = 0;
    void Update() override { ++ticks; }
};

// Overrides no Update. It serves as dead weight in the idle benchmark and as a plain host for
// routines.
struct Idle : engine::Component {};

struct Scene {
    std::unique_ptr<engine::Engine> eng;
    std::vector<engine::Component*> components;
    // The engine must exist before the objects are created. Idle components are left out of the
    // components list, which holds only the tickers that the bare loop walks.
    explicit Scene(int n, int idle = 0) {
        eng = std::make_unique<engine::Engine>();
        for (int i = 0; i < n; ++i) {
            components.push_back(engine::GameObject::Create("t")->AddComponent<Ticker>());
        }
        for (int i = 0; i < idle; ++i)
            engine::GameObject::Create("i")->AddComponent<Idle>();
        eng->Step();  // starts done
    }
};

// The bare loop and the engine frame walk the very same objects, so heap layout cannot favour
// either; one scene is kept per size (one engine may exist at a time).
std::unique_ptr<Scene> g_scene;
// No benchmark asks for -1 components, so the first call to SharedScene builds a scene.
int g_sceneSize = -1;

Scene& SharedScene(int n) {
    if (g_sceneSize != n) {
        // The old scene has to go first: assigning straight from make_unique would construct the
        // second engine while the first was still alive.
        g_scene.reset();
        g_scene = std::make_unique<Scene>(n);
        g_sceneSize = n;
    }
    return *g_scene;
}

// Called by the benchmarks that make their own engine, since the shared one would otherwise still
// exist beside it. Resetting the size makes a later SharedScene call rebuild instead of
// dereferencing an empty pointer.
void DropSharedScene() {
    g_scene.reset();
    g_sceneSize = -1;
}

void BM_BareLoop(benchmark::State& state) {
    Scene& s = SharedScene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (auto* c : s.components)
            c->Update();
        // Makes the compiler treat the tick counts as observed, so the increments of successive
        // passes cannot be merged or dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_EngineFrame(benchmark::State& state) {
    Scene& s = SharedScene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        s.eng->Step();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Components without an update hook must not add to the frame.
void BM_EngineFrameWithIdle(benchmark::State& state) {
    DropSharedScene();
    Scene s(static_cast<int>(state.range(0)), 100000);
    for (auto _ : state) {
        s.eng->Step();
        benchmark::ClobberMemory();
    }
    // Counts the tickers alone, leaving out the 100000 idle components, so the rate compares
    // directly with BM_EngineFrame.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ResumeWaitingRoutines(benchmark::State& state) {
    DropSharedScene();
    engine::Engine eng;
    auto* host = engine::GameObject::Create("h")->AddComponent<Idle>();
    for (int i = 0; i < state.range(0); ++i) {
        // The lambda object dies at the end of this statement while its coroutine lives on, so it
        // must stay without captures; a captured value would dangle at the first resume.
        host->StartRoutine([]() -> engine::Routine {
            while (true)
                co_await engine::NextFrame{};
        }());
    }
    for (auto _ : state)
        eng.Step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Both benchmarks of one size are registered together, so in registration order they share a scene
// and it is rebuilt only when the size changes.
BENCHMARK(BM_BareLoop)->Arg(10000);
BENCHMARK(BM_EngineFrame)->Arg(10000);
BENCHMARK(BM_BareLoop)->Arg(100000);
BENCHMARK(BM_EngineFrame)->Arg(100000);
BENCHMARK(BM_EngineFrameWithIdle)->Arg(10000);
BENCHMARK(BM_ResumeWaitingRoutines)->Arg(10000);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithSummary(argc, argv, [](const bench::Times& t) {
        for (const char* n : {"10000", "100000"}) {
            // The lookup key is the function name, a slash and the argument, so these strings must
            // follow the registrations above.
            const double bare = bench::TimeOf(t, std::string("BM_BareLoop/") + n);
            const double frame = bench::TimeOf(t, std::string("BM_EngineFrame/") + n);
            if (bare > 0) {
                std::printf("dispatch ratio at %s components: %.3f (goal <= 1.2)\n", n,
                            frame / bare);
            }
        }
        const double withIdle = bench::TimeOf(t, "BM_EngineFrameWithIdle/10000");
        const double without = bench::TimeOf(t, "BM_EngineFrame/10000");
        if (without > 0 && withIdle > 0) {
            std::printf("100000 idle components add: %.3fx (goal ~1.0)\n", withIdle / without);
        }
        if (double routines = bench::TimeOf(t, "BM_ResumeWaitingRoutines/10000"); routines > 0) {
            std::printf("resuming 10000 waiting routines: %.1f us per frame\n", routines / 1000.0);
        }
    });
}
