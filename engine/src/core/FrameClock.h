#pragma once
// The clock of one engine: frame time advancing by a fixed step per frame, the fixed-step time
// catching up with it, and the wall clock since the engine started. Private to the core; Time
// reads it.
#include <chrono>
#include <cstdint>

#include "HookGuard.h"

namespace engine::detail {

class FrameClock {
  public:
    explicit FrameClock(double frameDelta) : frameDelta_(frameDelta) {}

    // A new frame: one step of frame time.
    void BeginFrame() {
        ++frameCount_;
        deltaTime_ = static_cast<float>(frameDelta_);
        time_ += frameDelta_;
    }
    // Enters the next fixed step when the fixed time is behind the frame time; false when it has
    // caught up. Each true is followed by EndFixedStep.
    bool BeginFixedStep() {
        if (fixedTime_ + fixedDelta_ > time_ + kTimeEpsilon) return false;
        fixedTime_ += fixedDelta_;
        inFixedStep_ = true;
        return true;
    }
    void EndFixedStep() { inFixedStep_ = false; }
    void SetFrameDelta(double seconds) { frameDelta_ = seconds; }

    [[nodiscard]] double time() const { return time_; }
    // Inside a fixed step, the fixed step's length.
    [[nodiscard]] float deltaTime() const { return inFixedStep_ ? fixedDelta_ : deltaTime_; }
    [[nodiscard]] float fixedDelta() const { return fixedDelta_; }
    [[nodiscard]] double fixedTime() const { return fixedTime_; }
    [[nodiscard]] double frameDelta() const { return frameDelta_; }
    [[nodiscard]] uint64_t frameCount() const { return frameCount_; }
    [[nodiscard]] bool inFixedStep() const { return inFixedStep_; }
    [[nodiscard]] double realtimeSinceStart() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    }

  private:
    double time_ = 0;
    float deltaTime_ = 0;
    double fixedTime_ = 0;
    float fixedDelta_ = 0.02f;
    double frameDelta_;
    uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
    std::chrono::steady_clock::time_point wallStart_ = std::chrono::steady_clock::now();
};

}  // namespace engine::detail
