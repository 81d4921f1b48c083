// The interaction wiring, its input triggers and its output actions, on hand-made experiences.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/graphics/Camera.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "modules/ModuleHost.h"
#include "modules/interaction/InputOutput.h"
#include "modules/interaction/Inputs.h"
#include "spine/AppManager.h"
#include "spine/SpineState.h"

using namespace velmora;
using engine::GameObject;
using engine::Transform;

namespace {

struct Sent {
    std::string experienceId, analyticsId;
    bool operator==(const Sent&) const = default;
};

struct TestHost final : ModuleHost {
    engine::Event<> placed;
    engine::Event<> trackingFound, trackingLost;
    std::string stagedId = "exp-1";
    mutable std::vector<Sent> events;
    mutable std::vector<std::string> webLinks;  // with the URL count at the time
    engine::Event<>* ExperiencePlaced() const override {
        return const_cast<engine::Event<>*>(&placed);
    }
    std::vector<engine::Event<>*> TrackingFound() const override {
        return {const_cast<engine::Event<>*>(&trackingFound)};
    }
    std::vector<engine::Event<>*> TrackingLost() const override {
        return {const_cast<engine::Event<>*>(&trackingLost)};
    }
    std::string StagedExperienceId() const override { return stagedId; }
    void SubmitInExperienceEventTrigger(std::string_view id,
                                        std::string_view analyticsId) const override {
        events.push_back({std::string(id), std::string(analyticsId)});
    }
    void SubmitExperienceEventWebLinkTrigger(std::string_view url) const override {
        webLinks.push_back(std::string(url) + "@" +
                           std::to_string(engine::Application::openedUrls().size()));
    }
};

template <class S, class... F>
std::shared_ptr<S> Make(F&&... setters) {
    auto s = std::make_shared<S>();
    (setters(*s), ...);
    return s;
}

std::shared_ptr<TouchScreenInputSubmodule> TapInput(std::string analyticsId = {}) {
    auto s = std::make_shared<TouchScreenInputSubmodule>();
    s->analyticsId = std::move(analyticsId);
    return s;
}

std::shared_ptr<AnimatorIntOutputSubmodule> AddInt(int by, std::string name = "Count") {
    auto s = std::make_shared<AnimatorIntOutputSubmodule>();
    s->animatorObjectName = "Body";
    s->animatorIntName = std::move(name);
    s->targetIntValue = by;
    s->behavior = AnimatorIntOutputSubmodule::Behavior::add;
    return s;
}

// An experience root with a body (carrying an animator, an audio source, particles and a video
// player), a main camera, an app manager, and an interaction actor made from a template.
class Interaction : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetSpineState();
        ModuleHost::Install(&host_);
        eng_.RegisterScene(0, "test", [](engine::Scene&) {});
        eng_.Start();
        app_ = GameObject::Create("AppManager")->AddComponent<AppManager>();
        root_ = GameObject::Create("ExperienceAnchor");
        body_ = GameObject::Create("Body", root_->transform());
        animator_ = body_->AddComponent<engine::Animator>();
        auto controller = std::make_shared<engine::AnimatorController>();
        for (const char* name : {"Count", "POne", "PTwo", "PThree"})
            controller->parameters.push_back({name, engine::AnimatorControllerParameterType::Int});
        controller->parameters.push_back(
            {"Wave", engine::AnimatorControllerParameterType::Trigger});
        animator_->runtimeAnimatorController = controller;
        GameObject* cam = GameObject::Create("ARCamera");
        cam->tag = "MainCamera";
        cam->AddComponent<engine::Camera>();
        camera_ = cam->transform();
        canvas_ = GameObject::Create("CustomCanvas");
        // The "InputOutput" template: actor, UI root, holder, button template.
        tmpl_ = GameObject::CreateTemplate("InputOutput");
        GameObject* ui = tmpl_->CreateChild("UI");
        GameObject* holder = ui->CreateChild("Holder");
        GameObject* button = tmpl_->CreateChild("ButtonTemplate");
        auto* b = button->AddComponent<engine::Button>();
        auto* text = button->CreateChild("Text")->AddComponent<engine::Text>();
        auto* ub = button->AddComponent<UIButton>();
        ub->selectButton = b;
        ub->buttonText = text;
        auto* io = tmpl_->AddComponent<InputOutput>();
        io->uiParent = ui;
        io->buttonHolder = holder->transform();
        io->buttonTemplate = button;
    }
    void TearDown() override {
        ModuleHost::Install(nullptr);
        ResetSpineState();
    }

    InputOutput* Build(std::vector<InputOutputModule::IOSet> sets) {
        auto module = std::make_shared<InputOutputModule>();
        module->inputOutputSets = std::move(sets);
        GameObject* copy = engine::Instantiate(*tmpl_, canvas_->transform());
        auto* io = copy->GetComponent<InputOutput>();
        io->Initialize(module, root_);
        return io;
    }
    void Tap() {
        engine::Input::SimulateTouchBegin(0, {10, 10});
        eng_.Step();
        engine::Input::SimulateTouchEnd(0, {10, 10});
        eng_.Step();
    }

    TestHost host_;  // outlives the engine: the actors leave its events when they go
    engine::Engine eng_;
    AppManager* app_ = nullptr;
    GameObject* root_ = nullptr;
    GameObject* body_ = nullptr;
    GameObject* canvas_ = nullptr;
    engine::Animator* animator_ = nullptr;
    Transform* camera_ = nullptr;
    std::unique_ptr<GameObject> tmpl_;
};

}  // namespace

// ---- wiring

TEST_F(Interaction, EmptySetListBuildsNothingAndShowsAnEmptyRootAtPlacement) {
    InputOutput* io = Build({});
    EXPECT_TRUE(io->inputOutputSets.empty());
    ASSERT_NE(io->uiParent.get(), nullptr);
    EXPECT_FALSE(io->uiParent->activeSelf());
    EXPECT_EQ(io->buttonHolder->childCount(), 0);
    host_.placed.Invoke();
    EXPECT_TRUE(io->uiParent->activeSelf());
    EXPECT_EQ(io->buttonHolder->childCount(), 0);
}

TEST_F(Interaction, ButtonsAppearInSetOrderAndEachFiresItsOwnSet) {
    std::vector<InputOutputModule::IOSet> sets;
    const char* names[] = {"One", "Two", "Three"};
    for (int i = 0; i < 3; ++i) {
        auto in = Make<UIButtonInputSubmodule>([&](auto& s) { s.buttonText = names[i]; });
        sets.push_back({in, AddInt(1, std::string("P") + names[i])});
    }
    InputOutput* io = Build(sets);
    Transform* holder = io->buttonHolder.get();
    ASSERT_EQ(holder->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        auto* ub = holder->GetChild(i)->gameObject()->GetComponent<UIButton>();
        ASSERT_NE(ub, nullptr);
        EXPECT_EQ(ub->buttonText->text(), names[i]);
        ub->selectButton->onClick.Invoke();
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(animator_->GetInteger(std::string("P") + names[j]), j <= i ? 1 : 0) << i << j;
    }
}

TEST_F(Interaction, MultiInputFiresOnAnyChildAndSendsItsOwnAnalyticsId) {
    auto multi = std::make_shared<MultiInputSubmodule>();
    multi->analyticsId = "multi";
    multi->inputs.push_back(TapInput("tap-child"));
    auto dist = std::make_shared<DistanceInputSubModule>();
    dist->analyticsId = "distance-child";
    dist->distance = 1;
    multi->inputs.push_back(dist);
    InputOutput* io = Build({{multi, AddInt(1)}});
    (void)io;
    camera_->SetPosition({0, 0, 5});  // out of range
    eng_.Step();
    Tap();
    EXPECT_EQ(animator_->GetInteger("Count"), 1);
    camera_->SetPosition({0, 0, 0.5f});
    eng_.Step();
    EXPECT_EQ(animator_->GetInteger("Count"), 2);
    const std::vector<Sent> expected = {{"exp-1", "multi"}, {"exp-1", "multi"}};
    EXPECT_EQ(host_.events, expected);
}

TEST_F(Interaction, NestedMultiOutputsRunDepthFirstInListOrder) {
    // Each output moves one object onto the shelf, so the shelf's child order is the run order.
    auto outer = std::make_shared<MultiOutputSubmodule>();
    auto inner = std::make_shared<MultiOutputSubmodule>();
    auto order = [](const char* name) {
        auto s = std::make_shared<ParentObjectOutputSubmodule>();
        s->childObject = name;
        s->parentObject = "Shelf";
        return s;
    };
    GameObject* shelf = GameObject::Create("Shelf", root_->transform());
    for (const char* n : {"A", "B", "C", "D"})
        GameObject::Create(n, root_->transform());
    outer->outputs = {order("A"), inner, order("D")};
    inner->outputs = {order("B"), order("C")};
    Build({{TapInput(), outer}});
    Tap();
    ASSERT_EQ(shelf->transform()->childCount(), 4);
    std::string seen;
    for (int i = 0; i < 4; ++i)
        seen += shelf->transform()->GetChild(i)->gameObject()->name;
    EXPECT_EQ(seen, "ABCD");
}

TEST_F(Interaction, PreviewRunsTheOutputButSendsNoEvent) {
    host_.stagedId = "preview";
    Build({{TapInput("tapped"), AddInt(1)}});
    Tap();
    EXPECT_EQ(animator_->GetInteger("Count"), 1);
    EXPECT_TRUE(host_.events.empty());
}

TEST_F(Interaction, AnUnknownOutputKindLeavesItsSetAndLaterSetsWithoutOutput) {
    struct Unregistered : OutputSubmodule {};  // no stored class name, so no kind
    engine::LogCapture log;
    InputOutput* io = Build({{TapInput("a"), AddInt(1)},
                             {TapInput("b"), std::make_shared<Unregistered>()},
                             {TapInput("c"), AddInt(100)}});
    EXPECT_TRUE(log.Contains("Output module  not set up in outputModulesDict"));
    ASSERT_EQ(io->inputOutputSets.size(), 3u);
    EXPECT_NE(io->inputOutputSets[0].output, nullptr);
    EXPECT_EQ(io->inputOutputSets[1].output, nullptr);
    EXPECT_EQ(io->inputOutputSets[2].output, nullptr);
    io->OnInputTrigger(2);
    io->OnInputTrigger(1);
    EXPECT_EQ(animator_->GetInteger("Count"), 0);
    EXPECT_TRUE(host_.events.empty());
    io->OnInputTrigger(0);
    EXPECT_EQ(animator_->GetInteger("Count"), 1);
    EXPECT_EQ(host_.events, (std::vector<Sent>{{"exp-1", "a"}}));
}
