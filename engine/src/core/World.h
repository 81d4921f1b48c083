#pragma once
// One engine's world: the pieces that hold its objects and their time (clock, scenes, hook
// lists, routines, timers, frame pumps, background work, activation and destruction), and the order
// in which a frame steps them. Private to the core; the static engine calls reach the running world
// through World::Running() (null without an engine) or World::Get().
#include <functional>

#include "BackgroundQueue.h"
#include "FrameClock.h"
#include "FramePumps.h"
#include "HookLists.h"
#include "Lifecycle.h"
#include "RoutineScheduler.h"
#include "SceneSet.h"
#include "TimerQueue.h"

namespace engine {

class World {
  public:
    explicit World(double frameDelta);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    [[nodiscard]] static World* Running() { return current_; }
    [[nodiscard]] static World& Get();

    // One frame (docs/engine-lifecycle.md, "Frame order").
    void Step();
    // Every object now, then every routine and timer (the engine's end).
    void DestroyAll();

    // Runs after the late updates (Engine::SetFrameRenderHook).
    void SetRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }

    [[nodiscard]] detail::FrameClock& clock() { return clock_; }
    [[nodiscard]] detail::FramePumps& pumps() { return pumps_; }
    [[nodiscard]] detail::FramePumps& fixedPumps() { return fixedPumps_; }
    [[nodiscard]] detail::SceneSet& scenes() { return scenes_; }
    [[nodiscard]] detail::Lifecycle& lifecycle() { return lifecycle_; }
    [[nodiscard]] detail::RoutineScheduler& routines() { return routines_; }
    [[nodiscard]] detail::TimerQueue& timers() { return timers_; }
    [[nodiscard]] detail::BackgroundQueue& background() { return background_; }

  private:
    friend class Engine;  // makes its world the running one
    static World* current_;

    detail::FrameClock clock_;
    detail::FramePumps pumps_;
    detail::FramePumps fixedPumps_;  // after each fixed step's updates
    detail::HookLists hooks_;
    detail::RoutineScheduler routines_;
    detail::TimerQueue timers_;
    detail::SceneSet scenes_;
    detail::Lifecycle lifecycle_;
    std::function<void()> renderHook_;
    // Last: its workers stop first when the world goes.
    detail::BackgroundQueue background_;
};

}  // namespace engine
