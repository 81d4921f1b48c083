/*
 * Steps one engine's world frame by frame and ends it. Step delivers background results first,
 * runs as many fixed steps as the clock grants, then goes from updates to rendering. Changes to
 * the set of objects and scenes come last.
 */
#include "World.h"

#include <cassert>

namespace engine {

World* World::current_ = nullptr;

World& World::Get() {
    assert(current_ && "no engine is running");
    return *current_;
}

World::World(double frameDelta)
    : clock_(frameDelta), routines_(clock_), lifecycle_(hooks_, routines_, timers_, scenes_) {}

World::~World() {
    DestroyAll();
}

void World::Step() {
    clock_.BeginFrame();
    background_.Deliver(clock_.time());
    while (clock_.BeginFixedStep()) {
        hooks_.RunFixedUpdates();
        fixedPumps_.Run();
        clock_.EndFixedStep();
    }
    pumps_.Run();
    hooks_.RunStarts();
    hooks_.RunUpdates();
    timers_.Run(clock_.time());
    routines_.Run(false);
    hooks_.RunLateUpdates();
    if (renderHook_) renderHook_();
    routines_.Run(true);
    // Queued destruction comes after both routine passes and the render hook, before pending
    // scenes load.
    lifecycle_.ProcessDestroyQueue();
    scenes_.LoadPending(lifecycle_);
    hooks_.Compact();
}

void World::DestroyAll() {
    // No delivery may reach an object that is about to go.
    background_.Stop();
    lifecycle_.DestroyAllObjects();
    routines_.Clear();
    timers_.Clear();
}

}  // namespace engine
