#pragma once
// The clock of the running engine. Simulated time advances by a fixed step per frame in
// headless runs; tests drive it frame by frame.
#include <cstdint>

namespace engine {

class Time {
  public:
    [[nodiscard]] static double time();      // seconds of frame time since start
    [[nodiscard]] static float deltaTime();  // seconds the current frame covers
    [[nodiscard]] static float fixedDeltaTime();
    [[nodiscard]] static double fixedTime();
    [[nodiscard]] static uint64_t frameCount();  // frames started so far; 0 before the first
    [[nodiscard]] static double realtimeSinceStartup();  // wall clock
    [[nodiscard]] static bool inFixedStep();
};

}  // namespace engine
