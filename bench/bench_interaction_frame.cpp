// One frame of interaction checks in a large experience: the interaction module's actor, built
// from the build's "InputOutput" template, with 200 sets of mixed input kinds (distance,
// orientation, touch screen, touch object, trigger collider, video time, on-screen button,
// multi-input) and their outputs, over an experience of 2,000 colliders; the frame in which one
// tap comes, whose ray cast goes through them all. Baseline: the same frame of the same
// experience without the interaction module (the engine's own step and the tap's ray cast).
// Then the ray cast alone at 200, 2,000 and 20,000 colliders: its cost should grow no faster
// than the collider count. Goal: the frame under 1 ms.
#include <benchmark/benchmark.h>

#include "BenchReport.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "core/ExperienceViewer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/media/Animator.h"
#include "engine/media/VideoPlayer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "modules/interaction/InputOutput.h"
#include "modules/interaction/Inputs.h"

namespace {

using namespace engine;
using velmora::InputOutputModule;

constexpr int kSets = 200;

// The grid's box in front of the camera at the screen's centre: the tap hits it first.
constexpr int kTapped = 5 * 50 + 25;

std::string ColliderName(int i) {
    return "c" + std::to_string(i);
}

template <class S>
std::shared_ptr<S> Make() {
    return std::make_shared<S>();
}

// Input kinds in turn; every set also names one of the grid's objects.
std::shared_ptr<velmora::InputSubmodule> InputOf(int k) {
    using namespace velmora;
    const std::string object = ColliderName(k);
    switch (k % 8) {
        case 0: {
            auto in = Make<DistanceInputSubModule>();
            in->object1 = object;
            return in;
        }
        case 1:
            return Make<OrientationInputSubModule>();  // portrait: fires every frame
        case 2:
            return Make<TouchScreenInputSubmodule>();
        case 3: {
            auto in = Make<TouchObjectInputSubModule>();
            in->ObjectToTouch = object;
            return in;
        }
        case 4: {
            auto in = Make<TriggerColliderInputSubModule>();
            in->TriggeredObject = object;
            in->TriggeringObject = "Ball";
            return in;
        }
        case 5: {
            auto in = Make<VideoTimestampInputSubModule>();
            in->second = 1;
            in->VideoObject = "Screen";
            return in;
        }
        case 6: {
            auto in = Make<UIButtonInputSubmodule>();
            in->buttonText = "Set " + std::to_string(k);
            return in;
        }
        default: {
            auto in = Make<MultiInputSubmodule>();
            auto hold = Make<TouchScreenInputSubmodule>();
            hold->type = TouchScreenInputSubmodule::TouchType::Hold;
            auto near = Make<DistanceInputSubModule>();
            near->object1 = object;
            in->inputs = {hold, near};
            return in;
        }
    }
}

std::shared_ptr<velmora::OutputSubmodule> OutputOf(int k) {
    using namespace velmora;
    auto count = Make<AnimatorIntOutputSubmodule>();
    count->animatorObjectName = "Body";
    count->animatorIntName = "Count";
    count->targetIntValue = 1;
    count->behavior = AnimatorIntOutputSubmodule::Behavior::add;
    if (k % 3 == 0) return count;
    auto toggle = Make<ToggleEnabledOutputSubmodule>();
    toggle->toggledObject = "Lamp";
    if (k % 3 == 1) return toggle;
    auto both = Make<MultiOutputSubmodule>();
    both->outputs = {count, toggle};
    return both;
}

struct Experience {
    std::unique_ptr<Engine> eng;
    Camera* camera = nullptr;
    Animator* counter = nullptr;  // the tapped object's own set adds to its "Taps"
    Experience(int colliders, bool interactions) {
        eng = std::make_unique<Engine>();
        eng->RegisterScene(0, "bench", [](Scene&) {});
        eng->Start();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        camera = cam->AddComponent<Camera>();
        cam->transform()->SetPosition({0, 1.5f, -5});
        GameObject* root = GameObject::Create("ExperienceAnchor");
        // A grid of boxes in front of the camera, layer behind layer, so the ray passes the
        // bounds test of many.
        for (int i = 0; i < colliders; ++i) {
            GameObject* g = GameObject::Create(ColliderName(i), root->transform());
            g->transform()->SetPosition({static_cast<float>(i % 50) * 0.3f - 7.5f,
                                         static_cast<float>((i / 50) % 40) * 0.3f,
                                         2.0f + static_cast<float>(i / 2000)});
            auto* box = g->AddComponent<BoxCollider>();
            box->size = {0.2f, 0.2f, 0.2f};
            box->isTrigger = true;
        }
        if (interactions) BuildInteractions(*root);
        eng->Step();
    }

    void BuildInteractions(GameObject& root) {
        GameObject* body = GameObject::Create("Body", root.transform());
        counter = body->AddComponent<Animator>();
        auto controller = std::make_shared<AnimatorController>();
        controller->parameters.push_back({"Count", AnimatorControllerParameterType::Int});
        controller->parameters.push_back({"Taps", AnimatorControllerParameterType::Int});
        counter->runtimeAnimatorController = controller;
        GameObject::Create("Lamp", root.transform());
        // What the trigger-collider sets wait for: a body that moves among the grid.
        GameObject* ball = GameObject::Create("Ball", root.transform());
        ball->transform()->SetPosition({0, 0, 40});
        ball->AddComponent<SphereCollider>();
        ball->AddComponent<Rigidbody>()->isKinematic = true;
        GameObject* screen = GameObject::Create("Screen", root.transform());
        auto* video = screen->AddComponent<VideoPlayer>();
        video->playOnAwake = false;
        video->Play();

        auto module = std::make_shared<InputOutputModule>();
        for (int k = 0; k < kSets - 1; ++k)
            module->inputOutputSets.push_back({InputOf(k), OutputOf(k)});
        // The tapped box's own set: proof that every timed tap reached the world.
        auto tap = Make<velmora::TouchObjectInputSubModule>();
        tap->ObjectToTouch = ColliderName(kTapped);
        auto taps = Make<velmora::AnimatorIntOutputSubmodule>();
        taps->animatorObjectName = "Body";
        taps->animatorIntName = "Taps";
        taps->targetIntValue = 1;
        taps->behavior = velmora::AnimatorIntOutputSubmodule::Behavior::add;
        module->inputOutputSets.push_back({tap, taps});

        const GameObject* tmpl = nullptr;
        for (const velmora::ModuleTemplateEntry& e : velmora::content::ModuleTemplates())
            if (e.moduleName == "InputOutput") tmpl = e.moduleTemplate;
        GameObject* canvas = CreateUIObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* copy = Instantiate(*tmpl, canvas->transform());
        auto* io = copy->GetComponent<velmora::InputOutput>();
        io->Initialize(module, &root);
        io->OnPlace();
    }
};

void BM_InteractionFrameWithTap(benchmark::State& state, bool interactions) {
    Experience x(static_cast<int>(state.range(0)), interactions);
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
    if (x.counter && x.counter->GetInteger("Taps") != static_cast<int>(state.iterations()))
        state.SkipWithError("a tap missed the tapped object");
}

void BM_Raycast(benchmark::State& state) {
    Experience x(static_cast<int>(state.range(0)), false);
    // At the grid's first box, there at every size; the nearest hit still tests every collider.
    const Vector3 from = x.camera->transform()->position();
    const Ray ray(from, Vector3(0, 0, 2) - from);
    for (auto _ : state) {
        RaycastHit hit;
        if (!Physics::Raycast(ray, hit)) state.SkipWithError("the ray hit nothing");
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK_CAPTURE(BM_InteractionFrameWithTap, sets, true)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_InteractionFrameWithTap, baseline, false)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raycast)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithSummary(argc, argv, [](const bench::Times& t) {
        // Times are in the benchmarks' unit, microseconds.
        const double f = bench::TimeOf(t, "BM_InteractionFrameWithTap/sets/2000");
        const double base = bench::TimeOf(t, "BM_InteractionFrameWithTap/baseline/2000");
        if (f > 0)
            std::printf("frame with %d sets, 2000 colliders and a tap: %.3f ms (goal < 1 ms)\n",
                        kSets, f / 1e3);
        if (f > 0 && base > 0)
            std::printf(
                "the same frame without the sets (baseline): %.3f ms; sets cost %.3f ms, "
                "%.2fx the baseline frame\n",
                base / 1e3, (f - base) / 1e3, f / base);
        const double r200 = bench::TimeOf(t, "BM_Raycast/200");
        const double r2k = bench::TimeOf(t, "BM_Raycast/2000");
        const double r20k = bench::TimeOf(t, "BM_Raycast/20000");
        if (r200 > 0 && r2k > 0 && r20k > 0) {
            std::printf("ray cast: %.1f us at 200, %.1f us at 2000, %.1f us at 20000 colliders\n",
                        r200, r2k, r20k);
            std::printf(
                "against 200 colliders: %.2fx at 2000, %.2fx at 20000 (linear: 10x, 100x)\n",
                r2k / r200, r20k / r200);
        }
    });
}
