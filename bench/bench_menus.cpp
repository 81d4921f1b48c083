// The menu scene: one frame with every menu built, one tap routed to a button, against an
// empty frame of the same engine; and the allocations of the frames of a running slide.
#include <benchmark/benchmark.h>

#include "BenchReport.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "content/MenuCanvas.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "menus/MenuDirector.h"
#include "menus/MenuTransition.h"

namespace {
std::atomic<long long> g_allocations{0};
}

// Counting replacements of the global allocation functions (malloc underneath, so the
// matching frees are free: the compiler cannot see that pairing).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using velmora::MenuDirector;

struct MenuScene {
    std::unique_ptr<engine::Engine> eng;
    MenuDirector* director = nullptr;
    MenuScene() {
        eng = std::make_unique<engine::Engine>(
            engine::EngineOptions{.dataRoot = {}, .screenWidth = 1080, .screenHeight = 1920});
        (void)engine::StoredSettings::SetInt("HasSeenTutorial1", 1);
        eng->RegisterScene(0, "menu", [this](engine::Scene&) {
            director = velmora::content::BuildMenuCanvas(false);
        });
        eng->Start(0);
        for (int i = 0; i < 10; ++i)
            eng->Step();
    }
};

engine::Vector2 CentreOf(const char* path) {
    engine::GameObject* g = engine::GameObject::Find(path);
    if (!g) {
        std::fprintf(stderr, "no object %s\n", path);
        std::abort();
    }
    engine::Rect r = engine::RectOf(g)->screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

void BM_EmptyFrame(benchmark::State& state) {
    engine::Engine eng(
        engine::EngineOptions{.dataRoot = {}, .screenWidth = 1080, .screenHeight = 1920});
    eng.RegisterScene(0, "empty", [](engine::Scene&) {});
    eng.Start(0);
    for (auto _ : state)
        eng.Step();
}

void BM_MenuFrame(benchmark::State& state) {
    MenuScene s;
    for (auto _ : state)
        s.eng->Step();
}

// Two frames per tap (press, release) on the footer's home button of the home menu, which
// reaches the director and changes nothing; the time is per frame.
void BM_MenuFrameWithTap(benchmark::State& state) {
    MenuScene s;
    const engine::Vector2 at =
        CentreOf("MenuCanvas/SafeArea/Components/ActiveComponents/PublicFooter/HomeButton");
    const auto clicksBefore = engine::EventSystem::stats().clicks;
    for (auto _ : state) {
        engine::Input::SimulateTouchBegin(0, at);
        s.eng->Step();
        engine::Input::SimulateTouchEnd(0, at);
        s.eng->Step();
    }
    state.SetItemsProcessed(state.iterations() * 2);
    // Every tap reached the button (a tap that hit nothing would time an idle frame).
    state.counters["clicks_per_tap"] =
        static_cast<double>(engine::EventSystem::stats().clicks - clicksBefore) /
        static_cast<double>(state.iterations());
}

// The frames of a slide once it runs: between the third frame and the last few of a slide in
// from the right, taken over many slides back and forth.
struct Allocations {
    double empty = 0, idle = 0, slide = 0;  // per frame
};

Allocations CountAllocations() {
    Allocations result;
    {
        engine::Engine eng(
            engine::EngineOptions{.dataRoot = {}, .screenWidth = 1080, .screenHeight = 1920});
        eng.RegisterScene(0, "empty", [](engine::Scene&) {});
        eng.Start(0);
        eng.Step();
        const long long before = g_allocations.load();
        for (int i = 0; i < 100; ++i)
            eng.Step();
        result.empty = static_cast<double>(g_allocations.load() - before) / 100;
    }
    MenuScene s;
    MenuDirector& d = *s.director;
    {
        const long long before = g_allocations.load();
        for (int i = 0; i < 100; ++i)
            s.eng->Step();
        result.idle = static_cast<double>(g_allocations.load() - before) / 100;
    }
    long long allocations = 0, frames = 0;
    for (int round = 0; round < 10; ++round) {
        d.ChangeMenu(round % 2 ? d.featuredChannelsMenu.get() : d.aboutMenu.get());
        s.eng->Step();
        s.eng->Step();
        for (int i = 0; i < 16; ++i) {
            const long long before = g_allocations.load();
            s.eng->Step();
            allocations += g_allocations.load() - before;
            ++frames;
        }
        for (int i = 0; i < 60 && d.runningChanges() > 0; ++i)
            s.eng->Step();
    }
    result.slide = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : -1;
    return result;
}

BENCHMARK(BM_EmptyFrame);
BENCHMARK(BM_MenuFrame);
BENCHMARK(BM_MenuFrameWithTap);

}  // namespace

int main(int argc, char** argv) {
    const Allocations allocations = CountAllocations();
    return bench::RunWithSummary(argc, argv, [allocations](const bench::Times& t) {
        const double empty = bench::TimeOf(t, "BM_EmptyFrame");
        const double menu = bench::TimeOf(t, "BM_MenuFrame");
        const double tap = bench::TimeOf(t, "BM_MenuFrameWithTap") / 2;
        if (empty > 0 && menu > 0) {
            std::printf("menu scene frame: %.1f us, %.1fx an empty frame\n", menu / 1e3,
                        menu / empty);
        }
        if (empty > 0 && tap > 0) {
            std::printf(
                "menu scene frame with a tap routed to a button: %.1f us, %.1fx an "
                "empty frame (goal < 830 us)\n",
                tap / 1e3, tap / empty);
        }
        std::printf(
            "allocations per frame: %.2f empty engine, %.2f menu scene idle, %.2f while a "
            "slide runs (goal: a slide adds none)\n",
            allocations.empty, allocations.idle, allocations.slide);
    });
}
