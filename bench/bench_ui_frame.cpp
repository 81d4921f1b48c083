// One frame of a canvas with a few hundred elements, and one tap routed to a button, against an
// empty engine frame measured in the same run. Also counts heap allocations per idle UI frame
// beyond the empty frame's (goal: 0; layout and hit tests allocate nothing once built).
#include <benchmark/benchmark.h>

#include "BenchReport.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/UI.h"

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

// The counting allocator hands out malloc's memory, so its delete frees it; GCC cannot see
// that the two belong together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using namespace engine;

constexpr int kRows = 100;  // each row: an image, a button with a label: 300 graphics

struct UIScene {
    std::unique_ptr<Engine> eng;
    Button* target = nullptr;
    Text* changing = nullptr;
    Vector2 targetCentre;
    int clicks = 0;

    explicit UIScene(bool withUI) {
        eng = std::make_unique<Engine>();
        if (!withUI) {
            eng->Step();
            return;
        }
        GameObject* root = CreateUIObject("Canvas");
        root->AddComponent<Canvas>();
        root->AddComponent<CanvasScaler>();
        GameObject* list = CreateUIObject("List", root->transform());
        RectOf(list)->Stretch();
        auto* group = list->AddComponent<VerticalLayoutGroup>();
        group->childForceExpandHeight = false;
        for (int i = 0; i < kRows; ++i) {
            GameObject* row = CreateUIObject("Row" + std::to_string(i), list->transform());
            RectOf(row)->SetSizeDelta({600, 10});
            row->AddComponent<Image>();
            GameObject* button = CreateUIObject("Button", row->transform());
            RectTransform* br = RectOf(button);
            br->SetAnchors({1, 0}, {1, 1});
            br->SetPivot({1, 0.5f});
            br->SetSizeDelta({200, 0});
            button->AddComponent<Image>();
            auto* b = button->AddComponent<Button>();
            GameObject* label = CreateUIObject("Label", button->transform());
            RectOf(label)->Stretch();
            auto* t = label->AddComponent<Text>();
            t->SetText("Open " + std::to_string(i));
            t->raycastTarget = false;
            if (i == kRows / 2) {
                target = b;
                changing = t;
            }
        }
        target->onClick.Add([this] { ++clicks; });
        eng->Step();
        const Rect r = RectOf(target)->screenRect();
        targetCentre = {r.x + r.width / 2, r.y + r.height / 2};
    }
};

void BM_EmptyFrame(benchmark::State& state) {
    UIScene s(false);
    for (auto _ : state) {
        s.eng->Step();
        benchmark::ClobberMemory();
    }
}

void BM_UIFrame(benchmark::State& state) {
    UIScene s(true);
    for (auto _ : state) {
        s.eng->Step();
        benchmark::ClobberMemory();
    }
}

// A label changes every frame: its row's branch is laid out again.
void BM_UIFrameOneChange(benchmark::State& state) {
    UIScene s(true);
    int n = 0;
    for (auto _ : state) {
        s.changing->SetFontSize(20 + (++n & 7));
        s.eng->Step();
        benchmark::ClobberMemory();
    }
}

// Press and release on a button: two frames with the routing, against two empty frames.
void BM_TapToButton(benchmark::State& state) {
    UIScene s(true);
    for (auto _ : state) {
        Input::SimulateTouchBegin(0, s.targetCentre);
        s.eng->Step();
        Input::SimulateTouchEnd(0, s.targetCentre);
        s.eng->Step();
        benchmark::ClobberMemory();
    }
    if (s.clicks != static_cast<int>(state.iterations())) state.SkipWithError("a tap missed");
}

void BM_TwoEmptyFrames(benchmark::State& state) {
    UIScene s(false);
    for (auto _ : state) {
        s.eng->Step();
        s.eng->Step();
        benchmark::ClobberMemory();
    }
}

long long AllocationsPerFrame(bool withUI) {
    UIScene s(withUI);
    for (int i = 0; i < 10; ++i)
        s.eng->Step();
    const long long before = g_allocations.load();
    constexpr int kFrames = 100;
    for (int i = 0; i < kFrames; ++i)
        s.eng->Step();
    return (g_allocations.load() - before) / kFrames;
}

BENCHMARK(BM_EmptyFrame);
BENCHMARK(BM_UIFrame);
BENCHMARK(BM_UIFrameOneChange);
BENCHMARK(BM_TwoEmptyFrames);
BENCHMARK(BM_TapToButton);

}  // namespace

int main(int argc, char** argv) {
    const long long emptyAllocs = AllocationsPerFrame(false);
    const long long uiAllocs = AllocationsPerFrame(true);
    return bench::RunWithSummary(argc, argv, [&](const bench::Times& t) {
        const double empty = bench::TimeOf(t, "BM_EmptyFrame");
        const double two = bench::TimeOf(t, "BM_TwoEmptyFrames");
        if (empty > 0) {
            std::printf("idle UI frame (%d rows, %d graphics) / empty frame: %.2f\n", kRows,
                        kRows * 3, bench::TimeOf(t, "BM_UIFrame") / empty);
            std::printf("UI frame with one text change / empty frame: %.2f\n",
                        bench::TimeOf(t, "BM_UIFrameOneChange") / empty);
        }
        if (two > 0)
            std::printf("tap routed to a button (2 frames) / two empty frames: %.2f\n",
                        bench::TimeOf(t, "BM_TapToButton") / two);
        std::printf("heap allocations per idle UI frame beyond the empty frame's: %lld (goal 0)\n",
                    uiAllocs - emptyAllocs);
    });
}
