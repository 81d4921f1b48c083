/*
 * Drives coroutine routines and named timers on a component, stepping a real engine by hand and
 * checking in which frame each piece of work happened. A test sets up an engine and a host, starts
 * a routine or timer, advances with Step or RunFrames, then looks at what the callbacks wrote
 * through pointers or references to its locals. The frame count is 0 until the first step, which
 * is frame 1, so anything recorded as 0 ran inside StartRoutine itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

struct Host : Component {};

// Leaves count + 1 entries: one before each wait and one after the last. The vector is written
// across frames, so it must outlive the routine.
Routine Record(std::vector<uint64_t>* frames, int count) {
    for (int i = 0; i < count; ++i) {
        frames->push_back(Time::frameCount());
        co_await NextFrame{};
    }
    frames->push_back(Time::frameCount());
}

}  // namespace

TEST(Routines, RunAtOnceUntilFirstWaitThenOncePerFrame) {
    Engine eng;
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    std::vector<uint64_t> frames;
    auto handle = h->StartRoutine(Record(&frames, 2));
    EXPECT_EQ(frames, (std::vector<uint64_t>{0}));
    // Frames 1 and 2 resume the two waits; frame 3 must add nothing, as the body has ended.
    eng.RunFrames(3);
    EXPECT_EQ(frames, (std::vector<uint64_t>{0, 1, 2}));
    EXPECT_FALSE(handle.IsRunning());
}

TEST(Routines, SecondsWaitResumesInTheFrameItsTimeHasCome) {
    Engine eng;  // 60 frames per simulated second
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    uint64_t resumedAt = 0;
    // State goes in as parameters, not captures: parameters are copied into the coroutine frame,
    // while this closure is a temporary that is gone by the first resume.
    h->StartRoutine([](uint64_t* out) -> Routine {
        co_await WaitForSeconds{0.5};
        *out = Time::frameCount();
    }(&resumedAt));
    // 0.5 s at 60 frames per second is frame 30; the ten extra frames let a late resume show its
    // own number.
    eng.RunFrames(40);
    EXPECT_EQ(resumedAt, 30u);
}

TEST(Routines, NestedRoutineStartsAtOnceAndCallerResumesWhenItEnds) {
    Engine eng;
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    std::vector<std::string> log;
    auto inner = [](std::vector<std::string>* l) -> Routine {
        l->push_back("inner-start");
        co_await NextFrame{};
        l->push_back("inner-end");
    };
    h->StartRoutine([](std::vector<std::string>* l, auto innerFn) -> Routine {
        l->push_back("outer-start");
        co_await innerFn(l);
        l->push_back("outer-end@" + std::to_string(Time::frameCount()));
    }(&log, inner));
    EXPECT_EQ(log, (std::vector<std::string>{"outer-start", "inner-start"}));
    // One step must finish both routines: the inner one ends in frame 1 and the outer resumes in
    // that same frame, not in frame 2.
    eng.Step();
    EXPECT_EQ(log.back(), "outer-end@1");
}

TEST(Routines, EndOfFrameWaitResumesAfterLateUpdateOfTheSameFrame) {
    struct Late : Component {
        std::vector<std::string>* log;
        void LateUpdate() override { log->push_back("late"); }
    };
    Engine eng;
    std::vector<std::string> log;
    auto* g = GameObject::Create("h");
    // LateUpdate dereferences this pointer, so it is set before the first step.
    g->AddComponent<Late>()->log = &log;
    auto* h = g->AddComponent<Host>();
    h->StartRoutine([](std::vector<std::string>* l) -> Routine {
        co_await WaitForEndOfFrame{};
        l->push_back("eof");
    }(&log));
    eng.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"late", "eof"}));
}

TEST(Routines, PredicateWaitsAndDeactivationStopsButDisablingDoesNot) {
    Engine eng;
    auto* g = GameObject::Create("h");
    auto* h = g->AddComponent<Host>();
    bool flag = false;
    int after = 0;
    auto a = h->StartRoutine([](bool* f, int* n) -> Routine {
        co_await WaitUntil{[f] { return *f; }};
        ++*n;
    }(&flag, &after));
    h->SetEnabled(false);
    eng.Step();
    flag = true;
    eng.Step();
    EXPECT_EQ(after, 1);  // a disabled host still runs its routines

    auto b = h->StartRoutine([](int* n) -> Routine {
        co_await WaitForSeconds{1};
        ++*n;
    }(&after));
    EXPECT_TRUE(b.IsRunning());
    g->SetActive(false);
    EXPECT_FALSE(b.IsRunning());
    g->SetActive(true);
    // Twice the 60 frames the wait needed: had reactivation revived the routine, the count would
    // be 2.
    eng.RunFrames(120);
    EXPECT_EQ(after, 1);
}

TEST(Routines, StartOnInactiveObjectFailsWithErrorAndDestroyedHostStopsRoutines) {
    Engine eng;
    LogCapture log;
    auto* g = GameObject::Create("h");
    auto* h = g->AddComponent<Host>();
    g->SetActive(false);
    auto r = h->StartRoutine([]() -> Routine { co_await NextFrame{}; }());
    EXPECT_FALSE(r.IsRunning());
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    g->SetActive(true);
    int ticks = 0;
    auto s = h->StartRoutine([](int* t) -> Routine {
        // The loop has no exit of its own, so only the host's destruction can end this routine.
        while (true) {
            ++*t;
            co_await NextFrame{};
        }
    }(&ticks));
    Destroy(g);
    eng.RunFrames(3);
    EXPECT_FALSE(s.IsRunning());
    EXPECT_EQ(ticks, 2);  // the start, and the frame in which destruction was requested
}

TEST(Routines, RoutineMayStopItselfByDeactivatingItsObject) {
    Engine eng;
    auto* g = GameObject::Create("h");
    auto* h = g->AddComponent<Host>();
    int reached = 0;
    auto r = h->StartRoutine([](GameObject* obj, int* n) -> Routine {
        co_await NextFrame{};
        obj->SetActive(false);
        ++*n;  // runs on to its next wait
        co_await NextFrame{};
        ++*n;
    }(g, &reached));
    eng.RunFrames(3);
    EXPECT_EQ(reached, 1);
    EXPECT_FALSE(r.IsRunning());
}

TEST(Routines, WaitConditionThatDeactivatesItsOwnObjectEndsTheRoutineThere) {
    Engine eng;
    auto* g = GameObject::Create("h");
    auto* h = g->AddComponent<Host>();
    std::vector<uint64_t> frames;  // keeps the wait's captures alive on the heap
    int after = 0;
    auto r = h->StartRoutine([](GameObject* obj, int* n, std::vector<uint64_t>* seen) -> Routine {
        // First asked in frame 1, not at the start, which would have recorded 0. Its true result
        // must not resume the body, because the routine was stopped during the call.
        co_await WaitUntil{[obj, seen] {
            seen->push_back(Time::frameCount());
            obj->SetActive(false);  // stops this very routine while its condition runs
            return true;
        }};
        ++*n;
    }(g, &after, &frames));
    eng.RunFrames(3);
    EXPECT_EQ(frames, (std::vector<uint64_t>{1}));
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(r.IsRunning());
}

TEST(Routines, FailureInsideNestedRoutineEndsTheChainWithAnErrorLine) {
    Engine eng;
    LogCapture log;
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    auto r = h->StartRoutine([]() -> Routine {
        co_await []() -> Routine {
            co_await NextFrame{};
            // Thrown after a wait, so it surfaces while the engine steps, not inside StartRoutine,
            // and passes through the outer routine, which doesn't catch it.
            throw std::runtime_error("inner broke");
        }();
    }());
    eng.RunFrames(2);
    EXPECT_FALSE(r.IsRunning());
    EXPECT_TRUE(log.Contains("Routine failed: inner broke"));
}

TEST(Timers, RepeatFirstAfterDelayThenEveryIntervalAndCancelByName) {
    Engine eng;
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    std::vector<uint64_t> fired;
    h->InvokeRepeating(
        "tick", [&] { fired.push_back(Time::frameCount()); }, 0.5, 0.25);
    EXPECT_TRUE(h->IsInvoking("tick"));
    // The 0.5 s delay gives frame 30, then 0.25 s adds 15 each time: 45 and 60. The next would be
    // 75, which the later 30 frames would reach if cancelling failed.
    eng.RunFrames(61);
    EXPECT_EQ(fired, (std::vector<uint64_t>{30, 45, 60}));
    h->CancelInvoke("tick");
    EXPECT_FALSE(h->IsInvoking("tick"));
    eng.RunFrames(30);
    EXPECT_EQ(fired.size(), 3u);
}

TEST(Timers, DestroyedHostCancelsItsTimersAndZeroIntervalIsRefused) {
    Engine eng;
    LogCapture log;
    auto* g = GameObject::Create("h");
    auto* h = g->AddComponent<Host>();
    int n = 0;
    h->InvokeRepeating(
        "bad", [&] { ++n; }, 0, 0);
    EXPECT_FALSE(h->IsInvoking("bad"));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    // First due around frame 6, well after the destruction requested below takes effect.
    h->InvokeRepeating(
        "t", [&] { ++n; }, 0.1, 0.1);
    Destroy(g);
    eng.RunFrames(30);
    EXPECT_EQ(n, 0);
}
