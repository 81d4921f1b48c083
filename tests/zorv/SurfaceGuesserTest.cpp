/*
 * Tests the chain from a forced raycast hit through the surface inspectors to the guess that
 * listeners hear, and the watch that asks the user to try elsewhere. A hit placed by `HitAt` takes
 * effect at the next engine step, when the guesser asks its inspectors in order and names the
 * first that objects. `guesses` logs changes of verdict or objector, while `valids` logs changes
 * of verdict alone. Several tests skip the guesser and ask an inspector directly with a pose of
 * their own.
 */
#include <gtest/gtest.h>

#include "ZorvFixtures.h"
#include "engine/core/Log.h"
#include "support/MathExpect.h"
#include "zorv/Errors.h"
#include "zorv/SurfaceGuessing/RotationSpeedInspector.h"
#include "zorv/SurfaceGuessing/SurfaceDistanceInspector.h"
#include "zorv/SurfaceGuessing/SurfaceGuesser.h"
#include "zorv/SurfaceGuessing/SurfaceHeightInspector.h"
#include "zorv/SurfaceGuessing/SurfaceViewportInspector.h"
#include "zorv/SurfaceGuessing/TimedValidSurfaceInspector.h"
#include "zorv/SurfaceGuessing/TryElsewhereSurfaceGuesser.h"

using namespace engine;
using namespace ZORV::SurfaceGuessing;
using zorvtest::ScriptedRaycaster;

namespace {

// An inspector with a scripted verdict that counts how often it is asked.
struct SpyInspector : Component, IInspectSurfaceHits {
    // Passes until a test turns it off. The struct has no registration code, so the guesser has to
    // find it on its own object.
    bool verdict = true;
    int asked = 0;
    bool IsSurfaceHitValid(const Pose&) override {
        ++asked;
        return verdict;
    }
};

// A null inspector with a false verdict means there was no hit to inspect; with a true verdict it
// means nobody objected. Inspectors compare by address.
struct Guess {
    bool valid;
    IInspectSurfaceHits* inspector;
    bool operator==(const Guess&) const = default;
};

class GuesserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        object = GameObject::Create("placement");
        object->SetActive(false);
        object->transform()->SetPosition({0, 1.5f, 0});
        // The tilt keeps the camera off the world axes, so viewport checks cannot pass by mixing
        // up world and camera coordinates.
        object->transform()->SetRotation(Quaternion::Euler(30, 0, 0));
        raycaster = object->AddComponent<ScriptedRaycaster>();
        raycaster->SetRaycastWithEnabled(false);
        raycaster->cam = object->AddComponent<Camera>();
        guesser = object->AddComponent<SurfaceGuesser>();
        // Needed before activation, as a guesser enabled without a raycaster switches itself off.
        guesser->SetRaycaster(raycaster);
        // Attached while inactive, so the guess raised by enabling is the first entry.
        guesser->onSurfaceGuess.Add([this](bool v, IInspectSurfaceHits* i) {
            guesses.push_back({v, i});
        });
        guesser->onValidSurface.Add(valids.listener());
    }
    // A hit on the floor straight ahead at `distance` metres along the ground.
    void HitAt(const Vector3& p) { raycaster->ForceRegisterHit(p); }
    Engine eng;
    GameObject* object = nullptr;
    ScriptedRaycaster* raycaster = nullptr;
    SurfaceGuesser* guesser = nullptr;
    std::vector<Guess> guesses;
    zorvtest::BoolLog valids;
};

}  // namespace

TEST_F(GuesserTest, WithoutAHitNoInspectorIsAskedAndListenersHearOnce) {
    auto* spy = object->AddComponent<SpyInspector>();
    object->SetActive(true);
    EXPECT_EQ(guesses, (std::vector<Guess>{{false, nullptr}}));
    EXPECT_EQ(valids.values, std::vector<bool>{false});
    eng.RunFrames(10);
    // Without a hit the inspectors are passed over, so the spy is not asked in any of the ten
    // frames.
    EXPECT_EQ(spy->asked, 0);
    EXPECT_EQ(guesses.size(), 1u);
    EXPECT_FALSE(guesser->hasInspector());

    HitAt({0, 0, 2});
    eng.Step();
    EXPECT_EQ(guesses.back(), (Guess{true, nullptr}));
    EXPECT_EQ(valids.values, (std::vector<bool>{false, true}));
    eng.RunFrames(5);
    EXPECT_EQ(guesses.size(), 2u) << "a steady guess is not repeated";
    spy->verdict = false;
    eng.Step();
    // The objector is reported along with the false verdict.
    EXPECT_EQ(guesses.back(), (Guess{false, spy}));
    EXPECT_EQ(guesser->currentInspector(), spy);
    raycaster->ForceRegisterNoHit();
    eng.Step();
    EXPECT_EQ(guesses.back(), (Guess{false, nullptr}));
    // Losing the hit changed the objector from the spy to null but left the verdict false, so this
    // log gained nothing from that last step.
    EXPECT_EQ(valids.values, (std::vector<bool>{false, true, false}));
}

TEST_F(GuesserTest, ObjectorChangeWithoutValidityChangeRaisesOnlyTheGuess) {
    auto* distance = object->AddComponent<SurfaceDistanceInspector>();
    auto* height = object->AddComponent<SurfaceHeightInspector>();
    object->SetActive(true);
    // The eye is at 1.5, so the drop is 0.1, under the minimum of 1, and the distance is about 8,
    // over the maximum of 5.5. Both inspectors would object, and the distance one is named because
    // it was added first.
    HitAt({0, 1.4f, 8});  // too far, and too little height
    eng.Step();
    EXPECT_EQ(guesser->currentInspector(), distance);
    HitAt({0, 1.4f, 2});  // near enough, height still wrong
    eng.Step();
    EXPECT_EQ(guesses, (std::vector<Guess>{{false, nullptr}, {false, distance}, {false, height}}));
    // Only the false from enabling, though three different guesses were raised.
    EXPECT_EQ(valids.values, std::vector<bool>{false});
}

TEST_F(GuesserTest, RegistrationFollowsComponentOrderThenStartOrderWithoutDuplicates) {
    auto* a = object->AddComponent<SurfaceHeightInspector>();
    auto* b = object->AddComponent<SurfaceDistanceInspector>();
    GameObject* other = GameObject::Create("other");
    auto* c = other->AddComponent<SurfaceViewportInspector>();
    // This inspector lives on another object, so the guesser cannot find it by itself and must be
    // handed over.
    c->SetSurfaceGuesser(guesser);
    object->SetActive(true);
    eng.Step();  // inspectors register when they start
    ASSERT_EQ(guesser->inspectors.size(), 3u);
    EXPECT_EQ(guesser->inspectors[0].get(), a);
    EXPECT_EQ(guesser->inspectors[1].get(), b);
    EXPECT_EQ(guesser->inspectors[2].get(), c);
    // Null and an inspector already in the list are both ignored, leaving three entries.
    guesser->RegisterInspector(nullptr);
    guesser->RegisterInspector(a);
    EXPECT_EQ(guesser->inspectors.size(), 3u);

    // A destroyed inspector is skipped and leaves the list.
    HitAt({0, 1.4f, 2});
    eng.Step();
    EXPECT_EQ(guesser->currentInspector(), a);
    Destroy(a);
    // The first step removes the destroyed inspector, and the later one gives the guesser a round
    // without it.
    eng.Step();
    EXPECT_EQ(guesser->inspectors.size(), 2u);
    eng.Step();
    EXPECT_NE(guesser->currentInspector(), a);
}

TEST_F(GuesserTest, GuesserWithoutRaycasterSwitchesItselfOff) {
    guesser->SetRaycaster(nullptr);
    object->SetActive(true);
    // No guess is raised either, so listeners hear nothing from a guesser without a raycaster.
    EXPECT_FALSE(guesser->enabled());
    EXPECT_TRUE(guesses.empty());
}

TEST_F(GuesserTest, DistanceInspectorEndsAreInclusive) {
    auto* inspector = object->AddComponent<SurfaceDistanceInspector>();
    object->SetActive(true);
    // The pose is 1 away and in range; it fails only because the raycaster has no hit.
    EXPECT_FALSE(inspector->IsSurfaceHitValid({{0, 1.5f, 1}, {}})) << "no hit yet";
    // Serves just to give the raycaster a hit. It lies 1.5 from the eye, in range, yet poses of
    // 0.39 and 5.6 are refused below, so the pose passed in is the one measured.
    HitAt({0, 0, 0});
    struct Case {
        float distance;
        bool valid;
    };
    const Case cases[] = {{0.39f, false}, {0.4f, true}, {3, true}, {5.5f, true}, {5.6f, false}};
    for (const auto& c : cases) {
        // Level with the eye and straight ahead, so the distance equals z.
        Pose hit({0, 1.5f, c.distance}, Quaternion::identity());
        EXPECT_EQ(inspector->IsSurfaceHitValid(hit), c.valid) << c.distance;
    }
}

TEST_F(GuesserTest, HeightInspectorEndsAreInclusive) {
    auto* inspector = object->AddComponent<SurfaceHeightInspector>();
    object->SetActive(true);
    HitAt({0, 0, 0});
    struct Case {
        float below;
        bool valid;
    };
    // Drops from 1 to 3 are valid, both ends included, unlike the raycaster's height filter, which
    // leaves its ends out. The ends give y = 0.5 and y = -1.5, exact in binary, so they test the
    // comparison and not rounding.
    const Case cases[] = {{0.99f, false}, {1, true},      {2, true},
                          {3, true},      {3.01f, false}, {-0.5f, false}};
    for (const auto& c : cases) {
        Pose hit({1, 1.5f - c.below, 1}, Quaternion::identity());
        EXPECT_EQ(inspector->IsSurfaceHitValid(hit), c.valid) << c.below;
        // Takes the origin first and the hit second, and gives the opposite answer for the same
        // pair.
        EXPECT_EQ(inspector->OutOfHeightRange({0, 1.5f, 0}, hit.position), !c.valid) << c.below;
    }
    raycaster->ForceRegisterNoHit();
    // A drop of 1.5 would be valid, so the missing hit alone causes the refusal.
    EXPECT_FALSE(inspector->IsSurfaceHitValid({{0, 0, 0}, {}}));
}

TEST_F(GuesserTest, ViewportInspectorUsesTheRaycastersHitAndCamera) {
    auto* inspector = object->AddComponent<SurfaceViewportInspector>();
    object->SetActive(true);
    Camera* cam = raycaster->camera();
    struct Case {
        Vector3 viewport;
        bool valid;
    };
    // The bounds run from 0.1 to 0.9 on both axes. The first case stays 0.0001 inside them because
    // the trip to world space and back rounds a little.
    const Case cases[] = {
        {{0.1001f, 0.8999f, 2}, true}, {{0.5f, 0.5f, 3}, true},   {{0.09f, 0.5f, 2}, false},
        {{0.5f, 0.91f, 2}, false},     {{0.5f, 0.5f, -2}, false},
    };
    for (const auto& c : cases) {
        // A negative depth stands for a point behind the camera, built here by hand 2 units back
        // along its axis. It is centred in the view, so only its depth can rule it out.
        Vector3 world = c.viewport.z > 0
                            ? cam->ViewportToWorldPoint(c.viewport)
                            : cam->transform()->position() - cam->transform()->forward() * 2;
        HitAt(world);
        // The pose passed in is empty, so the verdict comes from the raycaster's own hit.
        EXPECT_EQ(inspector->IsSurfaceHitValid({}), c.valid) << c.viewport;
    }
    // Only the raycaster's reference is cleared. The local `cam` still works and yields a point
    // that would pass if a camera were set.
    raycaster->cam = nullptr;
    HitAt(cam->ViewportToWorldPoint({0.5f, 0.5f, 2}));
    EXPECT_FALSE(inspector->IsSurfaceHitValid({})) << "no camera";
}

TEST_F(GuesserTest, TimedInspectorNeedsMoreThanItsTimeAndRestartsAfterALoss) {
    eng.SetFrameDelta(0.25);
    auto* timed = object->AddComponent<TimedValidSurfaceInspector>();
    object->SetActive(true);
    HitAt({0, 0, 2});
    // The time must exceed 1.5 s, so reaching it exactly in the seventh frame is not enough; the
    // eighth brings 1.75 s.
    eng.RunFrames(7);  // the guesser has seen 0, 0.25 ... 1.5 s: not more than 1.5
    EXPECT_FALSE(guesser->passedInspection);
    EXPECT_EQ(guesser->currentInspector(), timed);
    eng.Step();
    EXPECT_TRUE(guesser->passedInspection);
    eng.RunFrames(3);
    EXPECT_TRUE(guesser->passedInspection);

    raycaster->ForceRegisterNoHit();
    eng.Step();
    // The count is back to zero after a single frame without a hit, so the seven and eight frames
    // have to be run again in full.
    EXPECT_FLOAT_EQ(timed->passingTime, 0.0f);
    HitAt({0, 0, 2});
    eng.RunFrames(7);
    EXPECT_FALSE(guesser->passedInspection) << "one lost frame restarts the wait";
    eng.Step();
    EXPECT_TRUE(guesser->passedInspection);
}

TEST_F(GuesserTest, TimedInspectorClockStopsWhileAnEarlierInspectorObjects) {
    eng.SetFrameDelta(0.25);
    // Added before the timed inspector and so asked before it. Once the spy objects, the wait must
    // start over rather than pause.
    auto* spy = object->AddComponent<SpyInspector>();
    auto* timed = object->AddComponent<TimedValidSurfaceInspector>();
    object->SetActive(true);
    HitAt({0, 0, 2});
    eng.RunFrames(4);
    EXPECT_GT(timed->passingTime, 0.0f);
    spy->verdict = false;
    eng.RunFrames(2);
    // Even when another inspector stops the round, the time gathered so far is cleared.
    EXPECT_FLOAT_EQ(timed->passingTime, 0.0f);
}

TEST_F(GuesserTest, RotationSpeedLimitAcceptsOneTo179) {
    auto* inspector = object->AddComponent<RotationSpeedInspector>();
    struct Case {
        float value;
        bool ok;
    };
    // The limits named in the message, 0 and 180, are themselves refused; 1, 179 and the fraction
    // 90.5 are accepted.
    const Case cases[] = {{0, false},  {180, false}, {1, true},
                          {179, true}, {-5, false},  {90.5f, true}};
    for (const auto& c : cases) {
        // Kept so that a refused value can be shown to leave the setting as it was.
        float before = inspector->degreesPerSecMax();
        if (c.ok) {
            inspector->SetDegreesPerSecMax(c.value);
            EXPECT_EQ(inspector->degreesPerSecMax(), c.value);
            continue;
        }
        try {
            inspector->SetDegreesPerSecMax(c.value);
            // Reached only if nothing was thrown. It records the failure and returns from the
            // test.
            FAIL() << c.value;
        } catch (const ZORV::ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.paramName, "degreesPerSecMax");
            std::string expected =
                "RotationSpeedInspector.degreesPerSecMax must be between values 0 and "
                "180; not sent in value of " +
                std::string(c.value == 0 ? "0" : (c.value == 180 ? "180" : "-5")) + ".";
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test and the exception may add text after the expected sentence.
            EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << e.what();
        }
        EXPECT_EQ(inspector->degreesPerSecMax(), before);
    }
}

TEST_F(GuesserTest, RotationSpeedIsSampledAtTheFixedStepFromAZeroFirstSample) {
    // The sampling runs on the fixed step, so equal lengths make one `Step` worth one sample.
    eng.SetFrameDelta(0.02);  // one fixed step per frame
    auto* inspector = object->AddComponent<RotationSpeedInspector>();
    object->SetActive(true);
    // Activation takes the origin from the raycaster, with no setter called here.
    EXPECT_EQ(inspector->origin.get(), raycaster->origin());
    EXPECT_FLOAT_EQ(inspector->rotDegreesPerSec, 0.0f);
    eng.Step();  // fixed updates begin once the component has started
    EXPECT_FLOAT_EQ(inspector->rotDegreesPerSec, 0.0f);
    eng.Step();  // the first sample measures from the zero quaternion: 180 degrees
    // A zero quaternion has dot product 0 with any rotation, and 2 * acos(0) is 180 degrees. Over
    // 0.02 s that is 9000 degrees per second, so the first sample fails even though nothing has
    // turned.
    EXPECT_NEAR(inspector->rotDegreesPerSec, 180.0f / 0.02f, 1.0f);
    EXPECT_FALSE(inspector->IsSurfaceHitValid({}));
    EXPECT_EQ(inspector->ToString(),
              "RotationSpeedInspector rotDegreesPerSec: 9000, m_degreesPerSecMax: 80, "
              "rotatingTooFast: True");
    // The next samples compare two real and equal rotations, so the speed falls to zero.
    eng.RunFrames(2);
    EXPECT_FLOAT_EQ(inspector->rotDegreesPerSec, 0.0f);
    EXPECT_TRUE(inspector->IsSurfaceHitValid({}));

    // 2 degrees per fixed step is 100 degrees per second.
    for (int i = 0; i < 3; ++i) {
        object->transform()->Rotate({0, 2, 0});
        eng.Step();
    }
    EXPECT_NEAR(inspector->rotDegreesPerSec, 100.0f, 0.5f);
    // 100 is over the default limit of 80.
    EXPECT_TRUE(inspector->rotatingTooFast());
    object->SetActive(false);
    // Disabling clears both the speed and the origin, so no old reading is left behind.
    EXPECT_FLOAT_EQ(inspector->rotDegreesPerSec, 0.0f);
    EXPECT_EQ(inspector->origin.get(), nullptr);
}

TEST_F(GuesserTest, DefaultsAndAuthoringPresets) {
    auto* distance = object->AddComponent<SurfaceDistanceInspector>();
    auto* height = object->AddComponent<SurfaceHeightInspector>();
    auto* viewport = object->AddComponent<SurfaceViewportInspector>();
    auto* rotation = object->AddComponent<RotationSpeedInspector>();
    auto* timed = object->AddComponent<TimedValidSurfaceInspector>();
    for (SurfaceHitInspector* i :
         std::vector<SurfaceHitInspector*>{distance, height, viewport, rotation, timed}) {
        EXPECT_EQ(i->Message(), "Cannot place on this surface");
        EXPECT_FALSE(i->showMessage());
        // The defaults above must be read first, because this call replaces the message and the
        // show flag with the presets listed below.
        i->Reset();
    }
    // Read after `Reset`, so the ranges and limits here are the values that hold once the presets
    // are applied.
    EXPECT_EQ(distance->min(), 0.4f);
    EXPECT_EQ(distance->max(), 5.5f);
    EXPECT_EQ(height->min(), 1.0f);
    EXPECT_EQ(height->max(), 3.0f);
    EXPECT_EQ(viewport->bounds().min(), Vector2(0.1f, 0.1f));
    EXPECT_EQ(viewport->bounds().max(), Vector2(0.9f, 0.9f));
    EXPECT_EQ(rotation->degreesPerSecMax(), 80.0f);
    EXPECT_EQ(timed->timer(), 1.5f);
    struct Preset {
        SurfaceHitInspector* inspector;
        bool show;
        const char* message;
    };
    // The viewport preset keeps the general message; only the rotation and timed presets turn
    // their message on.
    const Preset presets[] = {{distance, false, "Surface is out of range"},
                              {height, false, "Surface is out of range"},
                              {viewport, false, "Cannot place on this surface"},
                              {rotation, true, "Slow Device"},
                              {timed, true, "Please hold device still"}};
    for (const auto& p : presets) {
        EXPECT_EQ(p.inspector->showMessage(), p.show) << p.message;
        EXPECT_EQ(p.inspector->Message(), p.message);
    }
}

TEST_F(GuesserTest, TryElsewhereAsksAfterTenSecondsWithoutAValidSurface) {
    auto* spy = object->AddComponent<SpyInspector>();
    // Refuses each hit, so the hit placed below does not count as a valid surface and the wait
    // goes on.
    spy->verdict = false;
    auto* watch = object->AddComponent<TryElsewhereSurfaceGuesser>();
    // Finds the guesser on the same object, as the next check shows.
    watch->Reset();
    EXPECT_EQ(watch->surfaceGuesser(), guesser);
    zorvtest::BoolLog asks;
    watch->onAskTryElsewhere.Add(asks.listener());
    object->SetActive(true);
    EXPECT_EQ(asks.values, std::vector<bool>{false});
    HitAt({0, 0, 2});
    // At 60 frames per second 595 frames are about 9.92 s, just short of ten; ten more bring about
    // 10.08 s.
    eng.RunFrames(595);
    EXPECT_EQ(asks.values, std::vector<bool>{false});
    eng.RunFrames(10);
    EXPECT_EQ(asks.values, (std::vector<bool>{false, true}));
    // Over 11 s more, longer than the whole wait, shows that the question is not repeated.
    eng.RunFrames(700);
    EXPECT_EQ(asks.values.size(), 2u);
    spy->verdict = true;
    // A valid surface withdraws the question by raising false.
    eng.Step();
    EXPECT_EQ(asks.values, (std::vector<bool>{false, true, false}));
    // Goes through invalid and valid once more to show that the finished watch raises nothing
    // further.
    spy->verdict = false;
    eng.Step();
    spy->verdict = true;
    eng.Step();
    EXPECT_EQ(asks.values.size(), 3u) << "the first valid surface ends the watch";
}

TEST_F(GuesserTest, TryElsewhereValidSurfaceInTimeCancelsTheAsk) {
    auto* watch = object->AddComponent<TryElsewhereSurfaceGuesser>();
    watch->SetSurfaceGuesser(guesser);
    watch->SetLeaveAreaTimer(1.0f);
    zorvtest::BoolLog asks;
    watch->onAskTryElsewhere.Add(asks.listener());
    object->SetActive(true);
    HitAt({0, 0, 2});  // no inspectors: valid at once
    eng.Step();
    // One false comes from enabling and one from the valid surface, so listeners can hear the same
    // value twice in a row.
    EXPECT_EQ(asks.values, (std::vector<bool>{false, false}));
    // Two seconds, twice the timer, so an ask that had not been cancelled would have shown.
    eng.RunFrames(120);
    EXPECT_EQ(asks.values.size(), 2u);
    EXPECT_FALSE(watch->timer.IsRunning());
    // Enabling again starts a new watch.
    raycaster->ForceRegisterNoHit();
    // The hit was dropped first, or the new watch would end with a valid surface straight away.
    object->SetActive(false);
    object->SetActive(true);
    // About 1.17 s, past the 1 s timer. The third false is from enabling again and the true is the
    // new ask.
    eng.RunFrames(70);
    EXPECT_EQ(asks.values, (std::vector<bool>{false, false, false, true}));
}
