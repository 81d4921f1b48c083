#pragma once
// Recognises one-finger swipes and logs them ("Swipe UP", "Swipe Down", "Swipe Left",
// "Swipe Right"): a movement longer than SWIPE_THRESHOLD pixels along its main axis, judged
// while the finger moves (unless detectSwipeOnlyAfterRelease) and when it lifts.
#include <optional>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace velmora {

class SwipeManager : public engine::Component {
  public:
    SwipeManager() = default;
    SwipeManager(const SwipeManager&) = default;

    enum class Direction { Up, Down, Left, Right };

    bool detectSwipeOnlyAfterRelease = false;
    float SWIPE_THRESHOLD = 20;  // pixels

    void Update() override;

    // The swipe from `down` to `up`, or none when the movement is at or below the threshold.
    [[nodiscard]] std::optional<Direction> Classify(engine::Vector2 down, engine::Vector2 up) const;

  private:
    void CheckSwipe();
    engine::Vector2 fingerDown_, fingerUp_;
};

}  // namespace velmora
