/*
 * Drives a scripted raycaster, built on an inactive object, through its repeating timer, its
 * forced hits, its filter chain and three geometric filters. A test sets `rawHits` as what the
 * next cast returns, then either activates the object and runs frames so that the timer does the
 * cycle, or calls `FilterNewRaycastHits` or `FilterRawHits` to do it at once. The `found` log
 * keeps the values raised by `onFindHit` in order, and a successful enabling puts a false there
 * before any cast.
 */
#include <gtest/gtest.h>

#include "ZorvFixtures.h"
#include "engine/core/Log.h"
#include "support/MathExpect.h"
#include "zorv/Errors.h"
#include "zorv/RepeatingRaycasters/DistanceFilter.h"
#include "zorv/RepeatingRaycasters/ExcludeHitsOutsideBias.h"
#include "zorv/RepeatingRaycasters/HeightFilter.h"

using namespace engine;
using namespace ZORV::RepeatingRaycasters;
using testsupport::Near;
using zorvtest::PosesAt;
using zorvtest::ScriptedRaycaster;

namespace {

// A filter that records its calls and applies a scripted edit.
struct RecordingFilter : IFilterHits {
    std::string id;
    // Not owned, and dereferenced on each call, so it must be set before the filter runs. `edit`
    // may stay empty, and the hits then pass through unchanged.
    std::vector<std::string>* calls = nullptr;
    std::function<void(HitList&)> edit;
    void FilterHits(HitList& hits) override {
        calls->push_back(id);
        if (edit) edit(hits);
    }
};

class RaycasterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        object = GameObject::Create("raycaster");
        // Built inactive so the tests decide when raycasting starts.
        object->SetActive(false);
        // The filter tests measure from this eye point, 1.5 above the ground, and repeat it as
        // their own `eye` or 1.5 constants.
        object->transform()->SetPosition({0, 1.5f, 0});
        raycaster = object->AddComponent<ScriptedRaycaster>();
        raycaster->cam = object->AddComponent<Camera>();
        // Attached before the first activation, so the false raised by enabling is recorded too.
        raycaster->onFindHit.Add(found.listener());
    }
    // Runs frames until `seconds` of frame time have passed.
    void RunSeconds(double seconds) {
        // Counts at 60 frames per second and rounds to the nearest frame: 0.45 s gives 27 frames,
        // 1.02 s gives 61. Changing the frame delta in a test would make these durations wrong.
        int frames = static_cast<int>(seconds * 60 + 0.5);
        eng.RunFrames(frames);
    }
    Engine eng;
    GameObject* object = nullptr;
    ScriptedRaycaster* raycaster = nullptr;
    zorvtest::BoolLog found;
};

}  // namespace

TEST_F(RaycasterTest, EnablingStartsOneTimerAtTheCheckRateAndDisablingStopsIt) {
    raycaster->rawHits = PosesAt({{0, 0, 2}});
    object->SetActive(true);
    EXPECT_TRUE(raycaster->isRaycasting());
    EXPECT_FLOAT_EQ(raycaster->repeatTime, 0.5f);
    // Enabling reports false at once, although no cast has been made yet.
    EXPECT_EQ(found.values, std::vector<bool>{false});
    RunSeconds(0.45);
    EXPECT_EQ(raycaster->raycasts, 0) << "the first cycle comes after repeatTime";
    // The clock is now at 0.55 s, just past the first cycle at 0.5 s.
    RunSeconds(0.1);
    EXPECT_EQ(raycaster->raycasts, 1);
    EXPECT_TRUE(raycaster->hasHit());
    RunSeconds(1.0);
    // At 1.55 s the cycles at 0.5, 1.0 and 1.5 s have run.
    EXPECT_EQ(raycaster->raycasts, 3);

    object->SetActive(false);
    EXPECT_FALSE(raycaster->isRaycasting());
    EXPECT_EQ(raycaster->stops, 1);
    // This runs to 2.55 s, so a timer left alive would have cast at 2.0 and 2.5 s.
    RunSeconds(1.0);
    EXPECT_EQ(raycaster->raycasts, 3);
}

TEST_F(RaycasterTest, StartingTwiceLeavesOneTimerAndSaysFalseEachTime) {
    object->SetActive(true);
    raycaster->ForceRegisterHit(Vector3{1, 0, 1});
    // A second start first stops the running timer, which accounts for the one stop, and then
    // begins again from a cleared state.
    raycaster->StartRaycasting();
    EXPECT_EQ(raycaster->starts, 2);
    EXPECT_EQ(raycaster->stops, 1);
    EXPECT_FALSE(raycaster->hasHit());
    // Restarting clears the pose as well, unlike `ForceRegisterNoHit`, which leaves the last pose
    // readable.
    EXPECT_EQ(raycaster->hit(), Pose());
    EXPECT_EQ(found.values, (std::vector<bool>{false, true, false}));
    raycaster->rawHits = PosesAt({{0, 0, 2}});
    // 61 frames cover the cycles at 0.5 and 1.0 s, with a frame to spare for a timer that fires
    // late.
    RunSeconds(1.02);
    EXPECT_EQ(raycaster->raycasts, 2) << "two timers would have cast four times";
}

TEST_F(RaycasterTest, StartingWhileDisabledLogsAndStaysIdle) {
    object->SetActive(true);
    raycaster->SetEnabled(false);
    // Created after the component is switched off, so only messages from the direct start are
    // captured.
    LogCapture log;
    raycaster->StartRaycasting();
    EXPECT_TRUE(
        log.Contains("RepeatingRaycaster is trying to StartRaycasting but is currently disabled."));
    EXPECT_FALSE(raycaster->isRaycasting());
}

TEST_F(RaycasterTest, ZeroOrNegativeChecksPerSecondIsRejected) {
    for (int bad : {0, -2}) {
        // The rate is checked when raycasting starts, so the bad value must be in place before the
        // activation below.
        raycaster->checksPerSecond = bad;
        LogCapture log;
        object->SetActive(true);
        EXPECT_FALSE(raycaster->isRaycasting()) << bad;
        EXPECT_TRUE(log.ContainsSubstring("checksPerSecond must be at least 1")) << bad;
        // Back to inactive, so that the next value meets a fresh activation.
        object->SetActive(false);
    }
    // A rejected start does not even raise the initial false.
    EXPECT_TRUE(found.values.empty());
}

TEST_F(RaycasterTest, ListenersHearOnlyTransitions) {
    object->SetActive(true);
    // Drops the false from enabling, leaving only what the cycles below raise.
    found.values.clear();
    raycaster->rawHits = PosesAt({{0, 0, 2}});
    // Runs a whole cycle directly, with no frames and so no timer involved.
    raycaster->FilterNewRaycastHits();
    raycaster->rawHits = PosesAt({{0, 0, 3}});
    raycaster->FilterNewRaycastHits();
    EXPECT_EQ(found.values, std::vector<bool>{true});
    // The second cycle raised no event but still replaced the pose, so listeners that need the
    // position must read it themselves.
    EXPECT_TRUE(Near(raycaster->hit().position, {0, 0, 3}));
    // A missing list and an empty one both mean no hit. The first turns the state to false and the
    // second finds it false already, so one event is raised.
    raycaster->rawHits = std::nullopt;
    raycaster->FilterNewRaycastHits();
    raycaster->rawHits = std::vector<Pose>{};
    raycaster->FilterNewRaycastHits();
    EXPECT_EQ(found.values, (std::vector<bool>{true, false}));
    EXPECT_TRUE(Near(raycaster->hit().position, {0, 0, 3})) << "the last hit stays readable";
}

TEST_F(RaycasterTest, ForceRegisterForms) {
    struct Case {
        std::function<void()> call;
        Pose expected;
    };
    // A rotation other than identity, so an overload that dropped its rotation would fail the
    // comparison.
    const Quaternion yaw = Quaternion::Euler(0, 30, 0);
    const Case cases[] = {
        {[&] {
             // A position alone gets the identity rotation; in the next case a rotation alone gets
             // the zero position.
             raycaster->ForceRegisterHit(Vector3{1, 2, 3});
         },
         Pose({1, 2, 3}, Quaternion::identity())},
        {[&] { raycaster->ForceRegisterHit(yaw); }, Pose({0, 0, 0}, yaw)},
        {[&] {
             raycaster->ForceRegisterHit(Vector3{4, 5, 6}, yaw);
         },
         Pose({4, 5, 6}, yaw)},
        {[&] {
             raycaster->ForceRegisterHit(Pose({7, 8, 9}, yaw));
         },
         Pose({7, 8, 9}, yaw)},
    };
    for (const auto& c : cases) {
        c.call();
        EXPECT_TRUE(raycaster->hasHit());
        EXPECT_EQ(raycaster->hit(), c.expected);
        // Losing the hit changes only the flag, and the pose from the forced hit stays.
        raycaster->ForceRegisterNoHit();
        EXPECT_FALSE(raycaster->hasHit());
        EXPECT_EQ(raycaster->hit(), c.expected);
    }
    // The log starts with true because the object is never activated here; forcing hits works all
    // the same. Four cases give four true and false pairs.
    EXPECT_EQ(found.values,
              (std::vector<bool>{true, false, true, false, true, false, true, false}));
}

TEST_F(RaycasterTest, FilterChainRunsInOrderAndStopsWhenEmpty) {
    std::vector<std::string> calls;
    RecordingFilter a, b, c;
    a.id = "a", b.id = "b", c.id = "c";
    // The three filters share one log, so it shows the order between them as well as the calls.
    a.calls = b.calls = c.calls = &calls;
    raycaster->RegisterFilter(&a);
    raycaster->RegisterFilter(&b);
    raycaster->RegisterFilter(&a);  // duplicate: ignored
    raycaster->RegisterFilter(nullptr);
    raycaster->RegisterFilter(&c);
    raycaster->rawHits = PosesAt({{0, 0, 1}, {0, 0, 2}});
    // After the swap the hit at z = 2 stands first, and the first hit left by the chain is the one
    // returned.
    b.edit = [](HitList& hits) { std::swap((*hits)[0], (*hits)[1]); };
    auto first = raycaster->FilterRawHits();
    ASSERT_TRUE(first);
    EXPECT_TRUE(Near(first->position, {0, 0, 2}));
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));

    // The first filter empties the list: later ones are not called and there is no hit.
    calls.clear();
    // Gives the cycle a hit to lose, so the checks below can tell a cleared flag from a kept pose.
    raycaster->ForceRegisterHit(Vector3{9, 9, 9});
    // `b` still swaps elements 0 and 1, so calling it with the emptied list would index out of
    // range. Stopping the chain here is what prevents that.
    a.edit = [](HitList& hits) { hits->clear(); };
    raycaster->FilterNewRaycastHits();
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
    EXPECT_FALSE(raycaster->hasHit());
    EXPECT_TRUE(Near(raycaster->hit().position, {9, 9, 9}));

    // A filter may drop the list altogether.
    calls.clear();
    a.edit = [](HitList& hits) { hits.reset(); };
    EXPECT_FALSE(raycaster->FilterRawHits());
    EXPECT_EQ(calls, std::vector<std::string>{"a"});

    // No raw hits: no filter is asked.
    calls.clear();
    raycaster->rawHits = std::nullopt;
    EXPECT_FALSE(raycaster->FilterRawHits());
    EXPECT_TRUE(calls.empty());

    // The next list has a single hit, and the swap would read a second one.
    b.edit = nullptr;
    raycaster->UnregisterFilter(&a);
    raycaster->UnregisterFilter(&a);  // not in the list: ignored
    raycaster->rawHits = PosesAt({{0, 0, 1}});
    (void)raycaster->FilterRawHits();
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "c"}));
}

TEST_F(RaycasterTest, FilterComponentsRegisterInCreationOrderAndLeaveWhenDestroyed) {
    auto* height = object->AddComponent<HeightFilter>();
    auto* distance = object->AddComponent<DistanceFilter>();
    // The filters reach the chain through this activation, as no test code registers them.
    object->SetActive(true);
    ASSERT_EQ(raycaster->filters->size(), 2u);
    EXPECT_EQ((*raycaster->filters)[0].get(), height);
    EXPECT_EQ((*raycaster->filters)[1].get(), distance);
    EXPECT_EQ(height->raycaster(), raycaster);
    Destroy(height);
    // The list is examined after one step, which lets the destruction take effect.
    eng.Step();
    ASSERT_EQ(raycaster->filters->size(), 1u);
    EXPECT_EQ((*raycaster->filters)[0].get(), distance);
}

TEST_F(RaycasterTest, DistanceFilterEndsAreInclusive) {
    auto* filter = object->AddComponent<DistanceFilter>();
    object->SetActive(true);
    const Vector3 eye{0, 1.5f, 0};
    struct Case {
        float distance;
        bool kept;
    };
    // The kept range is 0.2 to 7. Each hit differs from the eye only in z, so its distance is the
    // number listed.
    const Case cases[] = {{0.1f, false}, {0.2f, true}, {3, true}, {7, true}, {7.01f, false}};
    for (const auto& c : cases) {
        HitList hits = PosesAt({eye + Vector3{0, 0, c.distance}});
        filter->FilterHits(hits);
        EXPECT_EQ(hits->size(), c.kept ? 1u : 0u) << c.distance;
    }
    // Order of the kept hits is preserved, removals re-examine the same index.
    HitList hits =
        PosesAt({eye + Vector3{0, 0, 0.1f}, eye + Vector3{0, 0, 0.15f}, eye + Vector3{0, 0, 2},
                 eye + Vector3{0, 0, 9}, eye + Vector3{0, 0, 1}});
    // Removing 0.1 moves 0.15 into index 0, where a loop that advanced regardless would skip it
    // and leave it in. The hits at 2 and 1 stay in that order, as the filter does not sort by
    // distance.
    filter->FilterHits(hits);
    ASSERT_EQ(hits->size(), 2u);
    EXPECT_TRUE(Near((*hits)[0].position, eye + Vector3{0, 0, 2}));
    EXPECT_TRUE(Near((*hits)[1].position, eye + Vector3{0, 0, 1}));
}

TEST_F(RaycasterTest, HeightFilterEndsAreExclusive) {
    auto* filter = object->AddComponent<HeightFilter>();
    object->SetActive(true);
    struct Case {
        float below;
        bool kept;
    };
    // `below` is the drop under the eye, kept when it lies between 0.25 and 5, and a negative drop
    // is a hit above the eye. The limits give y = 1.25 and y = -3.5, exact in binary, so rounding
    // cannot push them inside.
    const Case cases[] = {{0.25f, false}, {0.26f, true}, {1.5f, true},  {4.99f, true},
                          {5, false},     {0, false},    {-0.5f, false}};
    for (const auto& c : cases) {
        HitList hits = PosesAt({{2, 1.5f - c.below, 2}});
        filter->FilterHits(hits);
        EXPECT_EQ(hits->size(), c.kept ? 1u : 0u) << c.below;
    }
}

TEST_F(RaycasterTest, BiasFilterKeepsTheHitClosestToTheBiasDistance) {
    auto* filter = object->AddComponent<ExcludeHitsOutsideBias>();
    object->SetActive(true);
    const Vector3 eye{0, 1.5f, 0};
    auto at = [&](float d) { return eye + Vector3{0, 0, d}; };
    struct Case {
        float bias;
        std::vector<float> distances;
        float kept;
    };
    const Case cases[] = {
        {3.6f, {1, 3, 4}, 4},  // |3.6 - 4| = 0.4 beats |3.6 - 3| = 0.6
        {3.6f, {4, 3, 1}, 4},  // already first
        {3.5f, {1, 3, 4}, 3},  // a tie (0.5 each): the first of them stays
        {3.6f, {5}, 5},        // a single hit is left alone
    };
    for (const auto& c : cases) {
        // The component is reused for all cases, so the bias has to be set again for each.
        filter->biasDistance = c.bias;
        std::vector<Vector3> points;
        for (float d : c.distances)
            points.push_back(at(d));
        HitList hits = PosesAt(points);
        filter->FilterHits(hits);
        ASSERT_EQ(hits->size(), 1u);
        EXPECT_TRUE(Near((*hits)[0].position, at(c.kept))) << c.bias << " " << c.kept;
    }
    // With no list at all the filter must return without reading or creating one.
    HitList none;
    filter->FilterHits(none);
    EXPECT_FALSE(none);
}

TEST_F(RaycasterTest, ACycleThatFailsOnTheTimerIsLoggedAndRecordsNothing) {
    // A filter that cannot measure (no origin) raises out of the cycle.
    object->AddComponent<DistanceFilter>();
    object->SetActive(true);
    // A known earlier hit, which the failing cycles below must leave alone.
    raycaster->ForceRegisterHit(Vector3{1, 1, 1});
    // Takes the origin away only after activation, so the raycaster and its filter are already
    // running.
    raycaster->cam = nullptr;
    raycaster->rawHits = PosesAt({{0, 0, 2}});
    // Called directly, the cycle lets the exception through; from the timer the same exception
    // ends up in the log.
    EXPECT_THROW(raycaster->FilterNewRaycastHits(), ZORV::NullReferenceException);
    LogCapture log;
    // 33 frames reach the cycle at 0.5 s but not the one at 1.0 s, hence exactly one error.
    RunSeconds(0.55);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(raycaster->hasHit());
    EXPECT_TRUE(Near(raycaster->hit().position, {1, 1, 1}));
    EXPECT_TRUE(raycaster->isRaycasting()) << "later cycles still run";
}
