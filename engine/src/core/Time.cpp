/*
 * Reads the clock of the running world on each call and keeps no time of its own, so without a
 * world the values are zero or false, except the fixed step.
 */
#include "engine/core/Time.h"

#include "World.h"

namespace engine {

namespace {
const detail::FrameClock* Clock() {
    World* w = World::Running();
    return w ? &w->clock() : nullptr;
}
}  // namespace

double Time::time() {
    auto* c = Clock();
    return c ? c->time() : 0;
}
float Time::deltaTime() {
    auto* c = Clock();
    return c ? c->deltaTime() : 0;
}
float Time::fixedDeltaTime() {
    auto* c = Clock();
    // The fallback is 0.02 rather than zero, so code may still divide by the step.
    return c ? c->fixedDelta() : 0.02f;
}
double Time::fixedTime() {
    auto* c = Clock();
    return c ? c->fixedTime() : 0;
}
uint64_t Time::frameCount() {
    auto* c = Clock();
    return c ? c->frameCount() : 0;
}
bool Time::inFixedStep() {
    auto* c = Clock();
    return c && c->inFixedStep();
}
double Time::realtimeSinceStartup() {
    auto* c = Clock();
    return c ? c->realtimeSinceStart() : 0;
}

}  // namespace engine
