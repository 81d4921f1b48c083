#include "engine/core/Time.h"

#include "World.h"

namespace engine {

double Time::time() {
    return World::current ? World::current->time : 0;
}
float Time::deltaTime() {
    if (!World::current) return 0;
    return World::current->inFixedStep ? World::current->fixedDelta : World::current->deltaTime;
}
float Time::fixedDeltaTime() {
    return World::current ? World::current->fixedDelta : 0.02f;
}
double Time::fixedTime() {
    return World::current ? World::current->fixedTime : 0;
}
uint64_t Time::frameCount() {
    return World::current ? World::current->frameCount : 0;
}
bool Time::inFixedStep() {
    return World::current && World::current->inFixedStep;
}

double Time::realtimeSinceStartup() {
    if (!World::current) return 0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                         World::current->wallStart)
        .count();
}

}  // namespace engine
