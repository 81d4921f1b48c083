/*
 * Steps an engine frame by frame and checks what its animation components do. The Animator tests
 * run a small state machine built by Walker: parameters are set, a frame is stepped, and the
 * current state is read back. They also cover what survives deactivation, how conditions compare,
 * and the errors Validate gives for a controller that cannot run. The last test plays plain clips
 * by name and follows their time. Frames last 1/60 s, which turns the frame counts into clip
 * times.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/media/Animation.h"
#include "engine/media/Animator.h"
#include "engine/media/AnimatorController.h"

using namespace engine;
using P = AnimatorControllerParameterType;
using M = AnimatorConditionMode;

namespace {

// Idle -(trigger Go)-> Walk -(Speed > 2)-> Run -(exit time 1)-> Walk; any -(Stop)-> Idle.
std::shared_ptr<AnimatorController> Walker() {
    auto c = std::make_shared<AnimatorController>();
    // A state is given as name, length in seconds and whether it loops. A transition is given as
    // source, target, conditions, whether it waits for an exit time, and that time in lengths of
    // the source state. An empty source stands for any state. Each call builds a new controller,
    // so a test may change its own without touching another's.
    c->parameters = {{"Go", P::Trigger}, {"Speed", P::Int}, {"Stop", P::Bool}, {"Blend", P::Float}};
    c->states = {{"Idle", 1, true}, {"Walk", 1, true}, {"Run", 0.5f, false}};
    c->transitions = {
        {"", "Idle", {{M::If, "Stop", 0}}, false, 1},
        {"Idle", "Walk", {{M::If, "Go", 0}}, false, 1},
        {"Walk", "Run", {{M::Greater, "Speed", 2}}, false, 1},
        {"Run", "Walk", {}, true, 1},
    };
    return c;
}

// The engine goes unused, but asking for it makes the caller have one before the object is
// created. The controller is set after the component is added, and the tests step a frame before
// they read a state.
Animator* Make(Engine&, std::shared_ptr<AnimatorController> c, bool keep = false) {
    GameObject* g = GameObject::Create("rig");
    auto* a = g->AddComponent<Animator>();
    a->runtimeAnimatorController = std::move(c);
    a->keepAnimatorStateOnDisable = keep;
    return a;
}

}  // namespace

TEST(AnimatorRuntime, TransitionsFollowParametersAndUseUpTriggers) {
    Engine eng;
    ASSERT_TRUE(Walker()->Validate());
    Animator* a = Make(eng, Walker());
    // The first frame enters Idle, the first state in the list.
    eng.Step();
    EXPECT_EQ(a->currentState(), "Idle");

    a->SetInteger("Speed", 5);  // Walk -> Run does not apply while in Idle
    eng.Step();
    EXPECT_EQ(a->currentState(), "Idle");

    a->SetTrigger("Go");
    EXPECT_TRUE(a->GetTrigger("Go"));
    eng.Step();
    EXPECT_EQ(a->currentState(), "Walk");
    EXPECT_FALSE(a->GetTrigger("Go"));  // used up by the transition
    EXPECT_EQ(a->triggerCount("Go"), 1);
    eng.Step();  // one transition a frame: Run only now
    EXPECT_EQ(a->currentState(), "Run");

    // Run leaves by exit time once it has played its length (0.5 s = 30 frames).
    a->SetInteger("Speed", 0);
    // 29 frames are 0.483 s, just short of the length; two more pass it with a frame to spare.
    // Speed went to 0 first, or Walk would move on to Run again in the frame after its return.
    eng.RunFrames(29);
    EXPECT_EQ(a->currentState(), "Run");
    eng.RunFrames(2);
    EXPECT_EQ(a->currentState(), "Walk");

    // A trigger no transition reads stays set; the any-state transition wins over others.
    a->SetTrigger("Go");
    a->SetBool("Stop", true);
    eng.Step();
    EXPECT_EQ(a->currentState(), "Idle");
    EXPECT_TRUE(a->GetTrigger("Go"));
    // Stop is a bool and stays set until cleared. While it was true, the any-state transition came
    // before the one that waits for Go.
    a->SetBool("Stop", false);
    eng.Step();
    EXPECT_EQ(a->currentState(), "Walk");  // the waiting trigger fires from Idle
    // Five changes so far: Walk, Run, Walk, Idle, Walk. The loose bound leaves open whether the
    // first entry into Idle counts.
    EXPECT_GT(a->stateChanges(), 4);
}

TEST(AnimatorRuntime, StateIsKeptWhileInactiveOnlyWhenAsked) {
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "reset");
        Engine eng;
        Animator* a = Make(eng, Walker(), keep);
        eng.Step();
        a->SetTrigger("Go");
        // Speed 1 is not the default 0, so a reset shows, and it is below the 2 that would take
        // Walk on to Run.
        a->SetInteger("Speed", 1);
        eng.Step();
        ASSERT_EQ(a->currentState(), "Walk");
        a->gameObject()->SetActive(false);
        eng.RunFrames(3);
        a->gameObject()->SetActive(true);
        // Read without stepping a frame, so the reset must be done by the time SetActive returns.
        EXPECT_EQ(a->currentState(), keep ? "Walk" : "Idle");
        EXPECT_EQ(a->GetInteger("Speed"), keep ? 1 : 0);
    }
}

TEST(AnimatorRuntime, ConditionsCompareByTheParameterType) {
    Engine eng;
    struct Case {
        const char* what;
        AnimatorCondition cond;
        std::function<void(Animator&)> set;
        bool moves;
    };
    // The values sit on the edges: 0.5 is not greater than 0.5, so Greater is strict, and -1 is
    // less than 0. IfNot holds untouched because a bool starts out false.
    const std::vector<Case> cases = {
        {"int equals",
         {M::Equals, "Speed", 3},
         [](Animator& a) { a.SetInteger("Speed", 3); },
         true},
        {"int not equal",
         {M::NotEqual, "Speed", 3},
         [](Animator& a) { a.SetInteger("Speed", 3); },
         false},
        {"int less", {M::Less, "Speed", 0}, [](Animator& a) { a.SetInteger("Speed", -1); }, true},
        {"float greater",
         {M::Greater, "Blend", 0.5f},
         [](Animator& a) { a.SetFloat("Blend", 0.5f); },
         false},
        {"bool if not", {M::IfNot, "Stop", 0}, [](Animator&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto ctl = Walker();
        // With this as the sole transition, ending in Run or staying in Idle shows the condition's
        // result directly.
        ctl->transitions = {{"Idle", "Run", {c.cond}, false, 1}};
        ASSERT_TRUE(ctl->Validate());
        Animator* a = Make(eng, ctl);
        c.set(*a);
        eng.Step();
        EXPECT_EQ(a->currentState(), c.moves ? "Run" : "Idle");
    }
}

TEST(AnimatorRuntime, ValidateRejectsTransitionsItCannotRun) {
    struct Case {
        const char* what;
        AnimatorTransition t;
        const char* error;
    };
    // An error names the place by index, then what is wrong there. The indexes are 0 because the
    // test leaves a single transition with at most one condition.
    const std::vector<Case> cases = {
        {"unknown target", {"Idle", "Fly", {}, true, 1}, "transitions[0].to: no state \"Fly\""},
        {"unknown source", {"Sit", "Idle", {}, true, 1}, "transitions[0].from: no state \"Sit\""},
        {"unknown parameter",
         {"Idle", "Walk", {{M::If, "Jump", 0}}, false, 1},
         "transitions[0].conditions[0].parameter: no parameter \"Jump\""},
        {"number mode on a trigger",
         {"Idle", "Walk", {{M::Greater, "Go", 0}}, false, 1},
         "transitions[0].conditions[0].mode: does not fit the bool or trigger parameter \"Go\""},
        {"flag mode on an int",
         {"Idle", "Walk", {{M::If, "Speed", 0}}, false, 1},
         "transitions[0].conditions[0].mode: does not fit the number parameter \"Speed\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto ctl = Walker();
        ctl->transitions = {c.t};
        auto r = ctl->Validate();
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), c.error);
    }
}

TEST(LegacyAnimation, ClipsPlayOnTheClockByTheirWrapMode) {
    Engine eng;
    GameObject* g = GameObject::Create("door");
    // Kept inactive while the clips are filled in, so that there is a clip to start when the
    // object is activated.
    g->SetActive(false);
    auto* anim = g->AddComponent<Animation>();
    anim->clip = std::make_shared<AnimationClip>("Open", 1.0f, WrapMode::Once);
    anim->clips = {anim->clip, std::make_shared<AnimationClip>("Spin", 0.5f, WrapMode::Loop)};
    g->SetActive(true);  // plays its clip automatically
    EXPECT_TRUE(anim->IsPlaying("Open"));
    EXPECT_EQ(anim->playCount(), 1);
    eng.RunFrames(30);
    EXPECT_NEAR(anim->time(), 0.5f, 1e-4f);
    // 61 frames in all are 1.017 s, just past the clip's length of 1 s.
    eng.RunFrames(31);
    EXPECT_FALSE(anim->isPlaying());  // a Once clip ends
    EXPECT_EQ(anim->playingClip(), "");

    ASSERT_TRUE(anim->Play("Spin"));
    // The time wraps round at the clip's length: 0.75 - 0.5 = 0.25.
    eng.RunFrames(45);  // 0.75 s of a 0.5 s loop
    EXPECT_TRUE(anim->IsPlaying("Spin"));
    EXPECT_FALSE(anim->IsPlaying("Open"));
    EXPECT_NEAR(anim->time(), 0.25f, 1e-4f);
    EXPECT_FALSE(anim->Play("Missing"));
    EXPECT_TRUE(anim->IsPlaying("Spin"));  // a missing clip changes nothing
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());

    // Deactivating the object must stop a running clip, so one is started first; the unnamed Play
    // has to succeed for the last check to mean anything.
    ASSERT_TRUE(anim->Play());
    g->SetActive(false);
    EXPECT_FALSE(anim->isPlaying());
}
