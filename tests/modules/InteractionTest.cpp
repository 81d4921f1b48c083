// The interaction wiring, its input triggers and its output actions, on hand-made experiences.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handheld.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/graphics/Camera.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/media/MediaPlayer.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/VideoPlayer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "modules/ModuleHost.h"
#include "modules/interaction/InputOutput.h"
#include "modules/interaction/Inputs.h"
#include "modules/quiz/Quiz.h"
#include "modules/video/VideoActor.h"
#include "spine/AppManager.h"
#include "spine/SpineState.h"

using namespace velmora;
using engine::GameObject;
using engine::Transform;

namespace {

// One submitted activity event. The defaulted comparison lets a case compare the whole list at
// once, which checks number, order and content together.
struct Sent {
    std::string experienceId, analyticsId;
    bool operator==(const Sent&) const = default;
};

// Takes the application's place for the modules: it offers events that a case can raise by hand
// and records what is submitted. The interface's methods are const, so the recording lists have to
// be mutable.
struct TestHost final : ModuleHost {
    engine::Event<> placed;
    engine::Event<> trackingFound, trackingLost;
    // A case changes this to "preview" to see that no activity events are sent.
    std::string stagedId = "exp-1";
    mutable std::vector<Sent> events;
    mutable std::vector<std::string> webLinks;  // with the URL count at the time
    engine::Event<>* ExperiencePlaced() const override {
        // The interface hands out a mutable event from a const method. The cast is valid because
        // the fixture's host is not itself a const object.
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
        // The views are copied into strings, as the text they refer to need not outlive the call.
        events.push_back({std::string(id), std::string(analyticsId)});
    }
    void SubmitExperienceEventWebLinkTrigger(std::string_view url) const override {
        // Joins the address and the number of addresses opened so far. A link sent before the
        // first opening ends in "@0"; one sent after it would end in "@1".
        webLinks.push_back(std::string(url) + "@" +
                           std::to_string(engine::Application::openedUrls().size()));
    }
    const GameObject* videoTemplate = nullptr;
    const GameObject* ModuleTemplate(std::string_view name) const override {
        // Answers only for "Video"; for any other name, or before the fixture has set the
        // template, the caller gets null.
        return name == "Video" ? videoTemplate : nullptr;
    }
    // The quiz's side.
    mutable std::vector<engine::serialize::Json> answered, completed;
    std::string CurrentExperienceId() const override { return "exp-1"; }
    // A fixed number, together with the fixed id above, so the quiz's completion message can be
    // compared as a whole.
    int SecondsSinceExperienceLoad() const override { return 90; }
    void SubmitExperienceAnswered(const engine::serialize::Json& p) const override {
        answered.push_back(p);
    }
    void SubmitExperienceCompletedQuiz(const engine::serialize::Json& p) const override {
        completed.push_back(p);
    }
};

// Creates a submodule and applies the given setters to it from left to right. They run before the
// function returns, so they may safely capture the caller's locals by reference.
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

// Tells whether an output is of one kind. Its address goes into the registry table as a plain
// function pointer. A null output gives false, so a set that was left without an output fails the
// check.
template <class O>
bool IsA(const TriggerOutput* output) {
    return dynamic_cast<const O*>(output) != nullptr;
}

// The measuring instrument of most cases: it adds to an integer on the body's animator, so with by
// = 1 the parameter shows how often a set has fired. The name must be one of the parameters
// registered in SetUp.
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
    // The host is installed and the engine started before any actor exists, since actors look to
    // both once they are built. Shared state is cleared at both ends of a case, so that neither
    // order nor failure of the cases matters.
    void SetUp() override {
        ResetSpineState();
        ModuleHost::Install(&host_);
        eng_.RegisterScene(0, "test", [](engine::Scene&) {});
        eng_.Start();
        app_ = GameObject::Create("AppManager")->AddComponent<AppManager>();
        root_ = GameObject::Create("ExperienceAnchor");
        body_ = GameObject::Create("Body", root_->transform());
        animator_ = body_->AddComponent<engine::Animator>();
        // The integers serve as separate counters for cases with several sets; "Wave" is the one
        // trigger parameter.
        auto controller = std::make_shared<engine::AnimatorController>();
        for (const char* name : {"Count", "POne", "PTwo", "PThree"})
            controller->parameters.push_back({name, engine::AnimatorControllerParameterType::Int});
        controller->parameters.push_back(
            {"Wave", engine::AnimatorControllerParameterType::Trigger});
        animator_->runtimeAnimatorController = controller;
        GameObject* cam = GameObject::Create("ARCamera");
        // This camera plays the user: a submodule's default "[user]" target resolves to it in the
        // cases below.
        cam->tag = "MainCamera";
        cam->AddComponent<engine::Camera>();
        camera_ = cam->transform();
        canvas_ = GameObject::Create("CustomCanvas");
        // The "InputOutput" template: actor, UI root, holder, button template.
        tmpl_ = GameObject::CreateTemplate("InputOutput");
        // The template is put together by hand, and the references that the actor needs are filled
        // in below, before any copy is made.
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
        videoTemplate_ = GameObject::CreateTemplate("Video");
        videoTemplate_->AddComponent<engine::MediaPlayer>();
        host_.videoTemplate = videoTemplate_.get();
    }
    // The installed host is a pointer to a member of this fixture, so it is withdrawn before the
    // fixture goes away.
    void TearDown() override {
        ModuleHost::Install(nullptr);
        ResetSpineState();
    }

    // Copies the template under the canvas and wires the given sets to the experience root. The
    // input components end up on the root and not on the copy, so destroying the returned actor's
    // object does not remove them; cases that build repeatedly have to destroy those inputs too.
    InputOutput* Build(std::vector<InputOutputModule::IOSet> sets) {
        auto module = std::make_shared<InputOutputModule>();
        module->inputOutputSets = std::move(sets);
        GameObject* copy = engine::Instantiate(*tmpl_, canvas_->transform());
        auto* io = copy->GetComponent<InputOutput>();
        io->Initialize(module, root_);
        return io;
    }
    // A video module on `on`, opened and ready (its player paused at 0 unless `autoPlay`).
    VideoActor* AddVideoModule(GameObject* on, bool autoPlay = false) {
        auto m = std::make_shared<VideoModule>();
        // The renderer is given by name, so the object needs a name of its own under the root.
        m->videoRenderer = on->name;
        m->url = "https://video.test/clip.mp4";
        m->autoPlay = autoPlay;
        auto* actor = on->AddComponent<VideoActor>();
        actor->Initialize(m, root_);
        eng_.Step();  // opens
        eng_.Step();  // ready
        return actor;
    }
    // Press and release get a frame each, so that inputs watching for either one can see it.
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
    // The fixture owns the templates. Being declared after the engine, they are destroyed before
    // it.
    std::unique_ptr<GameObject> tmpl_;
    std::unique_ptr<GameObject> videoTemplate_;
};

}  // namespace

// ---- wiring

TEST_F(Interaction, EmptySetListBuildsNothingAndShowsAnEmptyRootAtPlacement) {
    // An empty list is valid input: the root of the UI still exists, stays hidden until placement
    // and is shown then, even without a button in it.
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
        // The setter captures the loop variable by reference, which works because Make runs it at
        // once.
        auto in = Make<UIButtonInputSubmodule>([&](auto& s) { s.buttonText = names[i]; });
        // "P" and the button's text together give the parameter names POne, PTwo and PThree.
        sets.push_back({in, AddInt(1, std::string("P") + names[i])});
    }
    InputOutput* io = Build(sets);
    Transform* holder = io->buttonHolder.get();
    ASSERT_EQ(holder->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        auto* ub = holder->GetChild(i)->gameObject()->GetComponent<UIButton>();
        ASSERT_NE(ub, nullptr);
        EXPECT_EQ(ub->buttonText->text(), names[i]);
        // Invoked directly on the button, so it does not matter that the UI root is still hidden
        // before placement.
        ub->selectButton->onClick.Invoke();
        // After button i, the counters up to i stand at 1 and the later ones at 0. With i = 1 that
        // is 1, 1, 0; a button wired to the wrong set would break the pattern.
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(animator_->GetInteger(std::string("P") + names[j]), j <= i ? 1 : 0) << i << j;
    }
}

TEST_F(Interaction, MultiInputFiresOnAnyChildAndSendsItsOwnAnalyticsId) {
    auto multi = std::make_shared<MultiInputSubmodule>();
    // The container and its two children have different ids, so the recorded events tell which of
    // them was used.
    multi->analyticsId = "multi";
    multi->inputs.push_back(TapInput("tap-child"));
    auto dist = std::make_shared<DistanceInputSubModule>();
    dist->analyticsId = "distance-child";
    dist->distance = 1;
    multi->inputs.push_back(dist);
    InputOutput* io = Build({{multi, AddInt(1)}});
    (void)io;
    // Five away against a threshold of 1, so the distance child stays quiet and the first count
    // can only come from the tap.
    camera_->SetPosition({0, 0, 5});  // out of range
    eng_.Step();
    Tap();
    EXPECT_EQ(animator_->GetInteger("Count"), 1);
    // Half a unit is inside the threshold, which makes the second child fire without another
    // touch.
    camera_->SetPosition({0, 0, 0.5f});
    eng_.Step();
    EXPECT_EQ(animator_->GetInteger("Count"), 2);
    // One event for each firing, both with the container's id; the children's own ids are not
    // sent.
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
    // Parenting appends to the shelf's children, so an object's place among them tells when its
    // output ran.
    GameObject* shelf = GameObject::Create("Shelf", root_->transform());
    for (const char* n : {"A", "B", "C", "D"})
        GameObject::Create(n, root_->transform());
    // The inner container is put into the list while still empty and filled on the next line. Both
    // happen before Build, and the list holds a pointer, so its contents are there when the
    // outputs are made. Running the inner outputs last instead would give ADBC.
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
    // Set before the touch, since the id matters at the moment the set fires.
    host_.stagedId = "preview";
    Build({{TapInput("tapped"), AddInt(1)}});
    Tap();
    EXPECT_EQ(animator_->GetInteger("Count"), 1);
    EXPECT_TRUE(host_.events.empty());
}

TEST_F(Interaction, AnUnknownOutputKindLeavesItsSetAndLaterSetsWithoutOutput) {
    struct Unregistered : OutputSubmodule {};  // no stored class name, so no kind
    engine::LogCapture log;
    // The set after the unknown kind is an ordinary one. It adds 100, so that a firing by mistake
    // could not be confused with the first set's 1.
    InputOutput* io = Build({{TapInput("a"), AddInt(1)},
                             {TapInput("b"), std::make_shared<Unregistered>()},
                             {TapInput("c"), AddInt(100)}});
    EXPECT_TRUE(log.Contains("Output module  not set up in outputModulesDict"));
    // All three sets are still listed, and the indices keep their meaning, although setting up
    // outputs stopped at the second one.
    ASSERT_EQ(io->inputOutputSets.size(), 3u);
    EXPECT_NE(io->inputOutputSets[0].output, nullptr);
    EXPECT_EQ(io->inputOutputSets[1].output, nullptr);
    EXPECT_EQ(io->inputOutputSets[2].output, nullptr);
    // A set without an output can be triggered without harm: nothing is counted and no event is
    // sent, even though its input has an analytics id.
    io->OnInputTrigger(2);
    io->OnInputTrigger(1);
    EXPECT_EQ(animator_->GetInteger("Count"), 0);
    EXPECT_TRUE(host_.events.empty());
    // The first set was finished before the unknown kind was met, so it works as usual.
    io->OnInputTrigger(0);
    EXPECT_EQ(animator_->GetInteger("Count"), 1);
    EXPECT_EQ(host_.events, (std::vector<Sent>{{"exp-1", "a"}}));
}

// ---- inputs

TEST_F(Interaction, DistanceFiresByItsOperatorTypeAndMode) {
    using D = DistanceInputSubModule;
    // One row describes a condition, the camera's path and the total expected after each frame, so
    // cameraPath and countAfter must have the same length.
    struct Case {
        const char* what;
        D::Operator op;
        D::DistanceType type;
        D::TriggerType mode;
        std::vector<engine::Vector3> cameraPath;  // one frame each; the body is at the origin
        std::vector<int> countAfter;
    };
    // The threshold is left at its default of 1. In the first row the camera comes in to 0.5 and
    // fires, moves to 0.4 without firing again, leaves to 5 and fires anew on its return. At {0.5,
    // 3, 0} the flat distance is 0.5 and fires, while the full distance of about 3.04 does not.
    // Standing at exactly 1 is neither inside nor outside, so going back to 0.5 gives no second
    // firing. With greaterThan, coming in is what re-arms.
    const Case cases[] = {
        {"trigger fires once per entry",
         D::Operator::lessThan,
         D::DistanceType::Relative,
         D::TriggerType::Trigger,
         {{0, 0, 5}, {0, 0, 0.5f}, {0, 0, 0.4f}, {0, 0, 5}, {0, 0, 0.5f}},
         {0, 1, 1, 1, 2}},
        {"continuous fires every frame inside",
         D::Operator::lessThan,
         D::DistanceType::Relative,
         D::TriggerType::Continuous,
         {{0, 0, 0.5f}, {0, 0, 0.5f}, {0, 0, 5}, {0, 0, 0.5f}},
         {1, 2, 2, 3}},
        {"planar ignores height",
         D::Operator::lessThan,
         D::DistanceType::Planar,
         D::TriggerType::Trigger,
         {{0.5f, 3, 0}},
         {1}},
        {"relative counts height",
         D::Operator::lessThan,
         D::DistanceType::Relative,
         D::TriggerType::Trigger,
         {{0.5f, 3, 0}},
         {0}},
        {"exactly at the threshold neither fires nor re-arms",
         D::Operator::lessThan,
         D::DistanceType::Relative,
         D::TriggerType::Trigger,
         {{0, 0, 0.5f}, {0, 0, 1}, {0, 0, 0.5f}},
         {1, 1, 1}},
        {"greater than fires outside",
         D::Operator::greaterThan,
         D::DistanceType::Relative,
         D::TriggerType::Trigger,
         {{0, 0, 0.5f}, {0, 0, 2}, {0, 0, 3}, {0, 0, 0.5f}, {0, 0, 2}},
         {0, 1, 1, 1, 2}},
    };
    for (const Case& c : cases) {
        // The animator is shared by the rows, so the count starts again for each one.
        animator_->SetInteger("Count", 0);
        auto in = std::make_shared<D>();
        // Only the first object is named; the second keeps its default "[user]" and so follows the
        // camera.
        in->object1 = "Body";
        in->condition = c.op;
        in->distanceType = c.type;
        in->triggerType = c.mode;
        InputOutput* io = Build({{in, AddInt(1)}});
        for (size_t f = 0; f < c.cameraPath.size(); ++f) {
            camera_->SetPosition(c.cameraPath[f]);
            // The distance is looked at once per frame, so each position needs a step before the
            // count is read.
            eng_.Step();
            EXPECT_EQ(animator_->GetInteger("Count"), c.countAfter[f]) << c.what << " frame " << f;
        }
        // The next case gets fresh inputs.
        for (auto* d : root_->GetComponents<DistanceInput>())
            engine::Destroy(d);
        // Destroying the actor's object is not enough, because the inputs sit on the root; without
        // both, the old input would go on counting in the next row. The step gives the removal a
        // frame to take effect.
        engine::Destroy(io->gameObject());
        eng_.Step();
    }
}

TEST_F(Interaction, OrientationLandscapeFiresEveryFrameOnlyForLandscapeLeft) {
    auto in = Make<OrientationInputSubModule>([](auto& s) {
        s.orientationTrigger = OrientationInputSubModule::OrientationType::Landscape;
    });
    Build({{in, AddInt(1)}});
    // Counting goes on in each frame of LandscapeLeft, with no need to leave the position first.
    // LandscapeRight does not count as landscape here, and lying flat stops the firing as well.
    const std::pair<engine::DeviceOrientation, int> frames[] = {
        {engine::DeviceOrientation::LandscapeLeft, 1},
        {engine::DeviceOrientation::LandscapeLeft, 2},
        {engine::DeviceOrientation::LandscapeRight, 2},
        {engine::DeviceOrientation::Portrait, 2},
        {engine::DeviceOrientation::FaceUp, 2},
        {engine::DeviceOrientation::LandscapeLeft, 3},
    };
    for (auto [o, expected] : frames) {
        engine::Device::SimulateOrientation(o);
        eng_.Step();
        EXPECT_EQ(animator_->GetInteger("Count"), expected) << engine::DeviceOrientationName(o);
    }
}

TEST_F(Interaction, TouchScreenTypesFireInTheirFramesOnly) {
    using T = TouchScreenInputSubmodule::TouchType;
    // Each touch type gets its own counter, so one touch can be followed through all three inputs.
    std::vector<InputOutputModule::IOSet> sets;
    for (auto [type, name] : {std::pair{T::Tap, "POne"}, {T::Hold, "PTwo"}, {T::Release, "PThree"}})
        sets.push_back({Make<TouchScreenInputSubmodule>([t = type](auto& s) { s.type = t; }),
                        AddInt(1, name)});
    Build(sets);
    auto counts = [&] {
        return std::vector<int>{animator_->GetInteger("POne"), animator_->GetInteger("PTwo"),
                                animator_->GetInteger("PThree")};
    };
    // One touch lasting four frames: the press frame counts as a tap, the two frames after it as
    // held, and the last one as a release. The hold count stays at 2 in the release frame, so no
    // frame is counted twice.
    engine::Input::SimulateTouchBegin(0, {10, 10});
    eng_.Step();
    EXPECT_EQ(counts(), (std::vector<int>{1, 0, 0})) << "press frame: no hold yet";
    eng_.Step();
    eng_.Step();
    EXPECT_EQ(counts(), (std::vector<int>{1, 2, 0})) << "held frames";
    engine::Input::SimulateTouchEnd(0, {10, 10});
    eng_.Step();
    EXPECT_EQ(counts(), (std::vector<int>{1, 2, 1})) << "release frame";
}

TEST_F(Interaction, VideoTimeStampFiresAfterItsTimeAndAgainAfterEachLoop) {
    auto* player = body_->AddComponent<engine::VideoPlayer>();
    player->playOnAwake = false;
    auto in = Make<VideoTimestampInputSubModule>([](auto& s) {
        s.second = 5;
        s.milisecond = 50;  // hundredths: 5.5 s
        s.VideoObject = "Body";
    });
    // 5 + 50 / 100 = 5.5; read as thousandths, the same fields would give 5.05.
    EXPECT_FLOAT_EQ(VideoTimestampInput::TimeStampOf(*in), 5.5f);
    Build({{in, AddInt(1)}});
    player->Play();
    // 5.45 is still short of the stamp, with room for the clock's own advance in that frame. 5.6
    // fires, 7.0 is past it but has already fired, 0.5 is a jump back that re-arms, and 5.7 fires
    // for the second time.
    const std::pair<double, int> frames[] = {{5.0, 0}, {5.45, 0}, {5.6, 1},
                                             {7.0, 1}, {0.5, 1},  {5.7, 2}};
    for (auto [t, expected] : frames) {
        player->SetTime(t);
        eng_.Step();
        EXPECT_EQ(animator_->GetInteger("Count"), expected) << t;
    }
}

TEST_F(Interaction, VideoTimeStampFiresOncePerPassOfALoopingClip) {
    auto* player = body_->AddComponent<engine::VideoPlayer>();
    player->Stop();
    player->isLooping = true;
    player->length = 6;
    auto in = Make<VideoTimestampInputSubModule>([](auto& s) {
        s.second = 5;
        s.milisecond = 50;
        s.VideoObject = "Body";
    });
    Build({{in, AddInt(1)}});
    // A quarter second per frame makes 24 frames exactly one pass of the 6 second clip. The value
    // has an exact binary form, so the passes do not drift against the clip.
    eng_.SetFrameDelta(0.25);
    player->Play();
    std::vector<int> perPass;
    for (int pass = 0; pass < 3; ++pass) {
        eng_.RunFrames(24);  // 6 s
        // The running total is stored and not the increase, so 1, 2, 3 means one firing in each
        // pass.
        perPass.push_back(animator_->GetInteger("Count"));
    }
    EXPECT_EQ(perPass, (std::vector<int>{1, 2, 3}));
}

TEST_F(Interaction, VideoTimeStampWithoutAPlayerReportsItAndNeverFires) {
    auto in = Make<VideoTimestampInputSubModule>([](auto& s) { s.VideoObject = "Body"; });
    Build({{in, AddInt(1)}});
    // The problem is reported through the app manager while building; the set itself is still
    // created and simply stays silent.
    EXPECT_EQ(app_->newErrorString, "Body has neither a VideoPlayer or Video Module");
    eng_.RunFrames(3);
    EXPECT_EQ(animator_->GetInteger("Count"), 0);
}

TEST_F(Interaction, VideoTimeStampFollowsTheVideoModulesPlayer) {
    GameObject* screen = GameObject::Create("Screen", root_->transform());
    // Started at once, since here the clip's clock has to run while the input watches it.
    VideoActor* video = AddVideoModule(screen, true);
    engine::IMediaControl* control = video->mediaPlayer->Control();
    ASSERT_NE(control, nullptr);
    auto in = Make<VideoTimestampInputSubModule>([](auto& s) {
        s.second = 5;
        s.milisecond = 50;
        s.VideoObject = "Screen";
    });
    InputOutput* io = Build({{in, AddInt(1)}});
    (void)io;
    // The input is found on the experience root, although the video belongs to the screen object.
    auto* input = root_->GetComponent<VideoTimestampInput>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->videoType, VideoTimestampInput::VideoType::videoModule);
    // Opened after building, so the messages checked at the end come from the frames and not from
    // the setup.
    engine::LogCapture log;
    // The media player's clock runs on between the seek and the input's look (a frame at most).
    const std::pair<double, int> frames[] = {{5000, 0}, {5400, 0}, {5600, 1},
                                             {7000, 1}, {500, 1},  {5700, 2}};
    // The media player counts in milliseconds and the stamp in seconds, so the input has to
    // convert: 5600 is 5.6 and lies past 5.5. Without that, even 500 would be far beyond the
    // stamp.
    for (auto [ms, expected] : frames) {
        control->Seek(ms);
        eng_.Step();
        EXPECT_EQ(animator_->GetInteger("Count"), expected) << ms;
    }
    EXPECT_TRUE(log.ContainsSubstring("Current timestamp (raw): "));
    EXPECT_TRUE(log.ContainsSubstring("Current timestamp: "));
}

TEST_F(Interaction, VideoPlayAndPauseDriveTheVideoModulesPlayer) {
    GameObject* screen = GameObject::Create("Screen", root_->transform());
    VideoActor* video = AddVideoModule(screen);
    engine::IMediaControl* control = video->mediaPlayer->Control();
    ASSERT_NE(control, nullptr);
    ASSERT_FALSE(control->IsPlaying());
    InputOutput* io = Build(
        {{TapInput(), Make<VideoPlayOutputSubmodule>([](auto& s) { s.videoObject = "Screen"; })},
         {TapInput(), Make<VideoPauseOutputSubmodule>([](auto& s) { s.videoObject = "Screen"; })}});
    // Fires a set by its index, without going through a touch. Both sets listen for the same
    // touch, so a real one would fire play and pause together.
    io->OnInputTrigger(0);
    EXPECT_TRUE(control->IsPlaying());
    // Lets the clip run a little, so that the position at the pause is above zero and a jump back
    // to the start would be noticed.
    eng_.RunFrames(6);
    io->OnInputTrigger(1);
    EXPECT_TRUE(control->IsPaused());
    const double at = control->GetCurrentTimeMs();
    EXPECT_GT(at, 0);
    // Six more frames pass and the position must not change, which proves that the clock has
    // stopped and not only that a flag was set.
    eng_.RunFrames(6);
    EXPECT_DOUBLE_EQ(control->GetCurrentTimeMs(), at);
}

TEST_F(Interaction, AVideoObjectWithBothPlayersOrNeitherReportsItAndNothingEverFires) {
    // A row says which of the two players the object carries and which message that must give. Its
    // name is both the object's name and the first word of the message.
    struct Case {
        const char* name;
        bool enginePlayer, videoModule;
        const char* error;
    };
    const Case cases[] = {
        {"Both", true, true,
         "Both has both VideoPlayer and Video Module. Please use one or the other."},
        {"Neither", false, false, "Neither has neither a VideoPlayer or Video Module"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        animator_->SetInteger("Count", 0);
        GameObject* clip = GameObject::Create(c.name, root_->transform());
        engine::VideoPlayer* player = nullptr;
        if (c.enginePlayer) {
            player = clip->AddComponent<engine::VideoPlayer>();
            player->Stop();  // it played on awake
        }
        VideoActor* video = c.videoModule ? AddVideoModule(clip) : nullptr;
        // The stamp lies at 0.1 s, well before the one second to which the players are moved
        // below.
        auto stamp = Make<VideoTimestampInputSubModule>([&](auto& s) {
            s.milisecond = 10;  // 0.1 s
            s.VideoObject = c.name;
        });
        auto play = Make<VideoPlayOutputSubmodule>([&](auto& s) { s.videoObject = c.name; });
        auto pause = Make<VideoPauseOutputSubmodule>([&](auto& s) { s.videoObject = c.name; });
        // Opened only now, so that messages from setting up the video module are not counted.
        engine::LogCapture log;
        InputOutput* io = Build({{stamp, AddInt(1)}, {TapInput(), play}, {TapInput(), pause}});
        EXPECT_EQ(log.Count(c.error), 3) << "the input and both outputs report it";
        EXPECT_EQ(app_->newErrorString, c.error);
        // The play output must not pick one of the two players by itself.
        io->OnInputTrigger(1);
        // The player is started by hand and put past the stamp. An input that was still watching
        // it would fire now, so a count of 0 shows that it is really out of use.
        if (player) {
            EXPECT_FALSE(player->isPlaying());
            player->Play();
            player->SetTime(1.0);
        }
        if (video) {
            EXPECT_FALSE(video->mediaPlayer->Control()->IsPlaying());
            video->mediaPlayer->Control()->Seek(1000);
        }
        eng_.RunFrames(3);
        EXPECT_EQ(animator_->GetInteger("Count"), 0);
        // The actor, the clip and the input left on the root all have to go, or the first row's
        // input would live on through the second.
        engine::Destroy(io->gameObject());
        engine::Destroy(clip);
        for (auto* v : root_->GetComponents<VideoTimestampInput>())
            engine::Destroy(v);
        eng_.Step();
    }
}

TEST_F(Interaction, EventInputsFireOnTheHostsEventsWhileEnabled) {
    std::vector<InputOutputModule::IOSet> sets = {
        {std::make_shared<OnExperiencePlacedInputSubModule>(), AddInt(1, "POne")},
        {std::make_shared<OnTrackingFoundInputSubModule>(), AddInt(1, "PTwo")},
        {std::make_shared<OnTrackingLostInputSubModule>(), AddInt(1, "PThree")},
    };
    Build(sets);
    // Gives the new inputs a frame to get going before the host raises its events.
    eng_.Step();
    host_.placed.Invoke();
    host_.trackingFound.Invoke();
    // Raised twice on purpose: the input has no memory of having fired, so the count must be 2.
    host_.trackingFound.Invoke();
    host_.trackingLost.Invoke();
    EXPECT_EQ(animator_->GetInteger("POne"), 1);
    EXPECT_EQ(animator_->GetInteger("PTwo"), 2);
    EXPECT_EQ(animator_->GetInteger("PThree"), 1);
    // The inputs live on the root, so switching it off disables them, and the next event must pass
    // without effect.
    root_->SetActive(false);
    host_.trackingLost.Invoke();
    EXPECT_EQ(animator_->GetInteger("PThree"), 1);
}

// ---- outputs

TEST_F(Interaction, AnimatorIntAddClampsAndSetIgnoresTheClamp) {
    // The limits apply to the result of the addition: 1, 2, 3, and then 4 is held back to 3.
    auto add = AddInt(1);
    add->clamp = true;
    add->minimum = 0;
    add->maximum = 3;
    // The behavior keeps its default, which writes the value as it is. The clamp is switched on
    // with a maximum of 3, and 7 still has to come through.
    auto set = Make<AnimatorIntOutputSubmodule>([](auto& s) {
        s.animatorObjectName = "Body";
        s.animatorIntName = "POne";
        s.targetIntValue = 7;
        s.clamp = true;
        s.maximum = 3;
    });
    InputOutput* io = Build({{TapInput(), add}, {TapInput(), set}});
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        io->OnInputTrigger(0);
        seen.push_back(animator_->GetInteger("Count"));
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 3}));
    io->OnInputTrigger(1);
    EXPECT_EQ(animator_->GetInteger("POne"), 7);
    // The output switches this on itself, so that the numbers it has written survive the object
    // being disabled.
    EXPECT_TRUE(animator_->keepAnimatorStateOnDisable);
}

TEST_F(Interaction, AnimatorTriggerSetsTheTrigger) {
    auto out = Make<AnimatorTriggerOutputSubmodule>([](auto& s) {
        s.animatorObjectName = "Body";
        s.animatorTriggerName = "Wave";
    });
    InputOutput* io = Build({{TapInput(), out}});
    io->OnInputTrigger(0);
    // The second firing has to set the trigger again, although nothing has used up the first one.
    io->OnInputTrigger(0);
    EXPECT_EQ(animator_->triggerCount("Wave"), 2);
}

TEST_F(Interaction, ToggleTwiceHidesThenShowsAndWakesAChildHiddenByItsParent) {
    GameObject* lamp = GameObject::Create("Lamp", root_->transform());
    GameObject* box = GameObject::Create("Box", root_->transform());
    GameObject* inner = GameObject::Create("Inner", box->transform());
    // Both the child and its parent are switched off, so that the child's own flag and its state
    // in the scene can be told apart later.
    inner->SetActive(false);
    box->SetActive(false);
    InputOutput* io = Build(
        {{TapInput(),
          Make<ToggleEnabledOutputSubmodule>([](auto& s) { s.toggledObject = "Lamp"; })},
         {TapInput(),
          Make<ToggleEnabledOutputSubmodule>([](auto& s) { s.toggledObject = "Box/Inner"; })}});
    io->OnInputTrigger(0);
    EXPECT_FALSE(lamp->activeSelf());
    io->OnInputTrigger(0);
    EXPECT_TRUE(lamp->activeSelf());
    // The toggle goes by whether the object is active in the scene and changes only the object's
    // own flag. Inner is therefore switched on, but stays invisible because Box is still off.
    io->OnInputTrigger(1);
    EXPECT_TRUE(inner->activeSelf());
    EXPECT_FALSE(inner->activeInHierarchy());
    io->OnInputTrigger(1);  // still not active in the scene: switched on again
    EXPECT_TRUE(inner->activeSelf());
}

TEST_F(Interaction, ParentObjectKeepsTheWorldPoseOrSnapsAndNullMeansTheRoot) {
    GameObject* cup = GameObject::Create("Cup", root_->transform());
    cup->transform()->SetPosition({1, 2, 3});
    // Away from the origin, so that keeping the world position and keeping the local one give
    // different results.
    camera_->SetPosition({0, 1, 0});
    // Only the child is named, so the new parent is the default "[user]".
    auto toUser = Make<ParentObjectOutputSubmodule>([](auto& s) { s.childObject = "Cup"; });
    auto snap = Make<ParentObjectOutputSubmodule>([](auto& s) {
        s.childObject = "Cup";
        s.normalizeTransform = true;
    });
    auto back = Make<ParentObjectOutputSubmodule>([](auto& s) {
        s.childObject = "Cup";
        s.parentObject = "[null]";
    });
    InputOutput* io = Build({{TapInput(), toUser}, {TapInput(), snap}, {TapInput(), back}});
    io->OnInputTrigger(0);
    EXPECT_EQ(cup->transform()->parent(), camera_);
    // The cup stays at a height of 2. Had the local position been kept, it would stand at 3, its
    // own 2 on top of the camera's 1.
    EXPECT_FLOAT_EQ(cup->transform()->position().y, 2);
    // The same move with normalizeTransform: the cup goes to the camera's own position, so its
    // local offset is zero.
    io->OnInputTrigger(1);
    EXPECT_FLOAT_EQ(cup->transform()->localPosition.magnitude(), 0);
    io->OnInputTrigger(2);
    EXPECT_EQ(cup->transform()->parent(), root_->transform());
}

TEST_F(Interaction, AudioSourceActions) {
    using A = AudioSourceOutputSubmodule::AudioOutput;
    auto* source = body_->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    // The clip is looped and much longer than the frames run here, so the source cannot stop by
    // itself and spoil the checks.
    source->loop = true;
    source->clip =
        std::make_shared<engine::AudioClip>(1, 1000, std::vector<float>(10000, 0.f));  // 10 s
    auto out = [](A a) {
        return Make<AudioSourceOutputSubmodule>([a](auto& s) {
            s.audioSourceName = "Body";
            s.audioOutput = a;
        });
    };
    InputOutput* io = Build(
        {{TapInput(), out(A::Toggle)}, {TapInput(), out(A::Play)}, {TapInput(), out(A::Stop)}});
    io->OnInputTrigger(0);
    EXPECT_TRUE(source->isPlaying());
    eng_.RunFrames(30);
    // No frame runs between this reading and the comparison after the play output, so the two are
    // equal unless playback was restarted.
    const float t = source->time();
    EXPECT_GT(t, 0);
    io->OnInputTrigger(1);  // play while playing: not restarted
    EXPECT_FLOAT_EQ(source->time(), t);
    io->OnInputTrigger(2);
    EXPECT_FALSE(source->isPlaying());
    // Toggling goes by the current state, whoever caused it: after the stop it starts the sound,
    // and the next one stops it.
    io->OnInputTrigger(0);
    EXPECT_TRUE(source->isPlaying());
    io->OnInputTrigger(0);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(Interaction, ParticleSystemActions) {
    using E = ParticleSystemOutputSubmodule::ParticleSystemEvent;
    auto* ps = body_->AddComponent<engine::ParticleSystem>();
    // Stopped first, so that the emission seen after the first output comes from that output.
    ps->Stop();
    auto out = [](E e) {
        return Make<ParticleSystemOutputSubmodule>([e](auto& s) {
            s.Target = "Body";
            s.particleSystemEvent = e;
        });
    };
    InputOutput* io = Build(
        {{TapInput(), out(E::Play)}, {TapInput(), out(E::Stop)}, {TapInput(), out(E::Toggle)}});
    io->OnInputTrigger(0);
    EXPECT_TRUE(ps->isEmitting());
    io->OnInputTrigger(1);
    EXPECT_FALSE(ps->isEmitting());
    io->OnInputTrigger(2);
    EXPECT_TRUE(ps->isEmitting());
    io->OnInputTrigger(2);
    EXPECT_FALSE(ps->isEmitting());
}

TEST_F(Interaction, VideoPlayAndPauseDriveTheEnginePlayer) {
    auto* player = body_->AddComponent<engine::VideoPlayer>();
    player->Stop();  // it played on awake
    ASSERT_FALSE(player->isPlaying());
    InputOutput* io = Build(
        {{TapInput(), Make<VideoPlayOutputSubmodule>([](auto& s) { s.videoObject = "Body"; })},
         {TapInput(), Make<VideoPauseOutputSubmodule>([](auto& s) { s.videoObject = "Body"; })}});
    io->OnInputTrigger(0);
    EXPECT_TRUE(player->isPlaying());
    io->OnInputTrigger(1);
    // Paused and not stopped, so that a later play can go on from the same position.
    EXPECT_TRUE(player->isPaused());
}

TEST_F(Interaction, OpenURLSendsTheWebLinkEventBeforeOpeningOncePerTrigger) {
    // The list of opened addresses belongs to the engine's application as a whole and may hold
    // entries from earlier cases, so only the increase is compared.
    const size_t before = engine::Application::openedUrls().size();
    InputOutput* io =
        Build({{TapInput(),
                Make<OpenURLOutputSubmodule>([](auto& s) { s.url = "https://example.org/a"; })}});
    io->OnInputTrigger(0);
    io->OnInputTrigger(0);
    // The number after "@" is the count at the moment of sending. Starting from 0, the two entries
    // end in 0 and 1; opening first would give 1 and 2.
    const std::vector<std::string> expected = {
        "https://example.org/a@" + std::to_string(before),
        "https://example.org/a@" + std::to_string(before + 1)};
    EXPECT_EQ(host_.webLinks, expected);
    ASSERT_EQ(engine::Application::openedUrls().size(), before + 2);
    EXPECT_EQ(engine::Application::openedUrls().back(), "https://example.org/a");
}

TEST_F(Interaction, TouchObjectGetsABoxTriggerAndFiresByItsType) {
    using T = TouchObjectInputSubModule::TouchType;
    // Placed back from the origin so that the body lies in view; the press at {540, 960} hits it,
    // while {5, 5} misses.
    camera_->SetPosition({0, 0, -5});
    std::vector<InputOutputModule::IOSet> sets;
    for (auto [type, name] :
         {std::pair{T::Tap, "POne"}, {T::Hold, "PTwo"}, {T::Release, "PThree"}}) {
        sets.push_back({Make<TouchObjectInputSubModule>([t = type](auto& s) {
                            s.ObjectToTouch = "Body";
                            s.type = t;
                        }),
                        AddInt(1, name)});
    }
    engine::LogCapture log;
    Build(sets);
    EXPECT_TRUE(log.Contains("Adding box collider because no collider found on Body"));
    auto colliders = body_->GetComponents<engine::Collider>();
    // The first input adds the collider, and the other two have to find and use it instead of
    // adding their own.
    ASSERT_EQ(colliders.size(), 1u) << "one collider for three inputs";
    EXPECT_TRUE(colliders[0]->isTrigger);
    auto counts = [&] {
        return std::vector<int>{animator_->GetInteger("POne"), animator_->GetInteger("PTwo"),
                                animator_->GetInteger("PThree")};
    };
    eng_.Step();
    engine::Input::SimulateTouchBegin(0, {540, 960});
    eng_.Step();
    EXPECT_EQ(counts(), (std::vector<int>{1, 0, 0}));
    // What counts is where the touch began: a hold that started on the object goes on counting
    // after the finger has slid off it.
    engine::Input::SimulateTouchMove(0, {5, 5});  // held away from the object
    eng_.Step();
    eng_.Step();
    EXPECT_EQ(counts(), (std::vector<int>{1, 2, 0}));
    engine::Input::SimulateTouchEnd(0, {5, 5});
    eng_.Step();
    EXPECT_EQ(counts()[2], 1) << "released wherever it ends";
    // A touch that begins beside the object belongs to none of the inputs, so neither its press
    // nor its release may count.
    engine::Input::SimulateTouchBegin(0, {5, 5});  // a press that misses
    eng_.Step();
    engine::Input::SimulateTouchEnd(0, {5, 5});
    eng_.Step();
    EXPECT_EQ(counts()[0], 1);
    EXPECT_EQ(counts()[2], 1);
}

TEST_F(Interaction, TriggerColliderCountsOnlyTheTriggeringObjectItself) {
    auto* gate = body_->AddComponent<engine::BoxCollider>();
    gate->isTrigger = true;
    // Together with the trigger collider, the rigid body lets the physics step report overlaps for
    // the gate.
    body_->AddComponent<engine::Rigidbody>();
    GameObject* ball = GameObject::Create("Ball", root_->transform());
    ball->AddComponent<engine::SphereCollider>();
    GameObject* kid = GameObject::Create("Kid", ball->transform());
    kid->AddComponent<engine::SphereCollider>();
    // Moves the child along with it, so that both start well away from the gate.
    ball->transform()->SetPosition({10, 0, 0});
    using E = TriggerColliderInputSubModule::EventType;
    std::vector<InputOutputModule::IOSet> sets;
    for (auto [type, name] :
         {std::pair{E::Enter, "POne"}, {E::Stay, "PTwo"}, {E::Exit, "PThree"}}) {
        sets.push_back({Make<TriggerColliderInputSubModule>([t = type](auto& s) {
                            s.TriggeredObject = "Body";
                            s.TriggeringObject = "Ball";
                            s.eventType = t;
                        }),
                        AddInt(1, name)});
    }
    GameObject* stranger = GameObject::Create("Stranger", root_->transform());
    stranger->AddComponent<engine::SphereCollider>();
    stranger->transform()->SetPosition({-10, 0, 0});
    Build(sets);
    // Lets the physics run with everything apart, so that overlaps from the time of setup cannot
    // be counted later.
    eng_.RunFrames(3);
    // The triggering object's child alone overlaps, then another object: nothing.
    kid->transform()->SetPosition({0, 0, 0});
    // Makes sure the child really still belongs to the ball; otherwise this would only repeat the
    // check with the stranger.
    ASSERT_EQ(kid->transform()->parent(), ball->transform());
    eng_.RunFrames(5);
    // Out of the way before the ball's turn: it keeps an offset of 10 from the ball, so it does
    // not touch the gate when the ball does.
    kid->transform()->SetPosition({20, 0, 0});
    stranger->transform()->SetPosition({0, 0, 0});
    eng_.RunFrames(5);
    EXPECT_EQ(animator_->GetInteger("POne"), 0);
    EXPECT_EQ(animator_->GetInteger("PTwo"), 0);
    EXPECT_EQ(animator_->GetInteger("PThree"), 0);
    stranger->transform()->SetPosition({-10, 0, 0});
    ball->transform()->SetPosition({0, 0, 0});
    eng_.RunFrames(5);
    EXPECT_EQ(animator_->GetInteger("POne"), 1);
    // The number of stay events depends on how many physics steps the five frames contain, so only
    // their occurrence is checked, whereas enter and exit must come exactly once.
    EXPECT_GT(animator_->GetInteger("PTwo"), 0);
    EXPECT_EQ(animator_->GetInteger("PThree"), 0);
    ball->transform()->SetPosition({10, 0, 0});
    eng_.RunFrames(5);
    EXPECT_EQ(animator_->GetInteger("PThree"), 1);
}

TEST_F(Interaction, HapticVibratesOncePerTrigger) {
    InputOutput* io = Build({{TapInput(), std::make_shared<HapticOutputSubmodule>()}});
    // The recorded vibrations belong to the engine and not to this case, so only the increase
    // counts.
    const size_t before = engine::Handheld::vibrations().size();
    io->OnInputTrigger(0);
    io->OnInputTrigger(0);
    EXPECT_EQ(engine::Handheld::vibrations().size(), before + 2);
}

TEST_F(Interaction, EveryOutputKindOfTheRegistryIsBuiltFromItsSubmodule) {
    // Pairs a submodule with the test for the output that must be made from it.
    struct Case {
        std::shared_ptr<OutputSubmodule> submodule;
        bool (*isKind)(const TriggerOutput*);
    };
    // A new output kind needs a row here. The submodules keep their defaults, so building an
    // output must not depend on its target being found.
    const Case cases[] = {
        {std::make_shared<OpenURLOutputSubmodule>(), &IsA<OpenURLOutput>},
        {std::make_shared<AnimatorTriggerOutputSubmodule>(), &IsA<AnimatorTriggerOutput>},
        {std::make_shared<AnimatorIntOutputSubmodule>(), &IsA<AnimatorIntOutput>},
        {std::make_shared<ToggleEnabledOutputSubmodule>(), &IsA<ToggleEnabledOutput>},
        {std::make_shared<ParentObjectOutputSubmodule>(), &IsA<ParentObjectOutput>},
        {std::make_shared<AudioSourceOutputSubmodule>(), &IsA<AudioSourceOutput>},
        {std::make_shared<ParticleSystemOutputSubmodule>(), &IsA<ParticleSystemOutput>},
        {std::make_shared<VideoPlayOutputSubmodule>(), &IsA<VideoPlayOutput>},
        {std::make_shared<VideoPauseOutputSubmodule>(), &IsA<VideoPauseOutput>},
        {std::make_shared<HapticOutputSubmodule>(), &IsA<HapticOutput>},
        {std::make_shared<SelectQuizQuestionChoiceOutputSubmodule>(),
         &IsA<SelectQuizQuestionChoiceOutput>},
        {std::make_shared<CompleteQuizOutputSubmodule>(), &IsA<CompleteQuizOutput>},
        {std::make_shared<MultiOutputSubmodule>(), &IsA<MultiOutput>},
    };
    std::vector<InputOutputModule::IOSet> sets;
    for (const Case& c : cases)
        sets.push_back({TapInput(), c.submodule});
    engine::LogCapture log;
    InputOutput* io = Build(sets);
    EXPECT_FALSE(log.Contains("not set up in outputModulesDict"));
    // Fatal, because the loop below uses the same index for the table and the built sets.
    ASSERT_EQ(io->inputOutputSets.size(), std::size(cases));
    // An unknown kind would also leave the sets after it without an output, so the first failing
    // name in the report is the one to look at.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(cases[i].isKind(io->inputOutputSets[i].output))
            << SubmoduleClassName(*cases[i].submodule);
}

TEST_F(Interaction, QuizOutputsAnswerAndCompleteTheQuizOfTheScene) {
    auto choose = [](int question, int choice) {
        return Make<SelectQuizQuestionChoiceOutputSubmodule>([=](auto& s) {
            s.questionId = question;
            s.choiceId = choice;
        });
    };
    // Built before the quiz exists: the outputs look for it when they fire.
    InputOutput* io = Build({{TapInput("choice"), choose(0, 2)},
                             {TapInput(), choose(1, 0)},
                             {TapInput("done"), std::make_shared<CompleteQuizOutputSubmodule>()}});
    // Triggered while there is no quiz: the outputs must put up with that, and they have to look
    // again next time instead of remembering that none was found.
    io->OnInputTrigger(0);
    io->OnInputTrigger(2);
    EXPECT_TRUE(host_.answered.empty()) << "no quiz in the scene: nothing happens";
    EXPECT_TRUE(host_.completed.empty());

    auto module = std::make_shared<QuizModule>();
    auto question = std::make_shared<QuizQuestionSubmodule>();
    question->questionText = "Which planet?";
    question->choices = {{"Mars"}, {"Venus"}, {"Earth"}};
    // Differs from the choice of 2 made above, so that a mix-up between the user's answer and the
    // correct one would show.
    question->correctChoiceIndex = 1;
    module->questions.push_back(question);
    // The sets built earlier are used again without rebuilding, which shows that the quiz is
    // looked up at the time of firing.
    root_->AddComponent<Quiz>()->Initialize(module, root_);
    io->OnInputTrigger(0);
    io->OnInputTrigger(1);  // no question 1: the quiz sends nothing
    io->OnInputTrigger(2);
    ASSERT_EQ(host_.answered.size(), 1u);
    EXPECT_EQ(host_.answered[0]["questionId"], 0);
    EXPECT_EQ(host_.answered[0]["userAnswerId"], 2);
    EXPECT_EQ(host_.answered[0]["correctAnswerId"], 1);
    EXPECT_EQ(host_.answered[0]["choices"].size(), 3u);
    ASSERT_EQ(host_.completed.size(), 1u);
    // Both values come from the host: the id from CurrentExperienceId and the 90 from
    // SecondsSinceExperienceLoad.
    EXPECT_EQ(host_.completed[0],
              engine::serialize::Json::parse(R"({"id":"exp-1","secondsFromStart":90})"));
    // The sets' own activity events go out as for any output, quiz or none.
    const std::vector<Sent> expected = {
        {"exp-1", "choice"}, {"exp-1", "done"}, {"exp-1", "choice"}, {"exp-1", "done"}};
    // Two events come from before the quiz existed and two from after. The set for question 1 was
    // given no analytics id and adds none.
    EXPECT_EQ(host_.events, expected);
}
