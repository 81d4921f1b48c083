/*
 * Turns finger movements into one of four swipe directions and logs it. Update goes through the
 * current touches, keeps the point where a finger went down and its latest point, and CheckSwipe
 * hands that pair to Classify. All fingers share the one pair, so a second finger's Began restarts
 * the measurement.
 */
#include "menus/SwipeManager.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Log.h"

namespace velmora {

std::optional<SwipeManager::Direction> SwipeManager::Classify(engine::Vector2 down,
                                                              engine::Vector2 up) const {
    const float dx = up.x - down.x, dy = up.y - down.y;
    if (std::abs(dy) > SWIPE_THRESHOLD && std::abs(dy) > std::abs(dx))
        return dy > 0 ? Direction::Up : Direction::Down;
    if (std::abs(dx) > SWIPE_THRESHOLD && std::abs(dx) > std::abs(dy))
        return dx > 0 ? Direction::Right : Direction::Left;
    // Reached by short movements and also by exact diagonals: dx = 200 with dy = 200 fails both
    // strict comparisons, however long the swipe is.
    return std::nullopt;
}

void SwipeManager::CheckSwipe() {
    auto direction = Classify(fingerDown_, fingerUp_);
    // Leaves fingerDown_ where it is, so small Moved steps add up until they pass the threshold.
    if (!direction) return;
    switch (*direction) {
        case Direction::Up:
            engine::Log::Info("Swipe UP");
            break;
        case Direction::Down:
            engine::Log::Info("Swipe Down");
            break;
        case Direction::Left:
            engine::Log::Info("Swipe Left");
            break;
        case Direction::Right:
            engine::Log::Info("Swipe Right");
            break;
    }
    // The next swipe of the same finger is measured from here.
    fingerDown_ = fingerUp_;
}

void SwipeManager::Update() {
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        const engine::Touch touch = engine::Input::GetTouch(i);
        switch (touch.phase) {
            case engine::TouchPhase::Began:
                // Setting both points makes a tap without movement measure dx = dy = 0, which
                // gives no direction.
                fingerDown_ = fingerUp_ = touch.position;
                break;
            case engine::TouchPhase::Moved:
                if (!detectSwipeOnlyAfterRelease) {
                    fingerUp_ = touch.position;
                    CheckSwipe();
                }
                break;
            case engine::TouchPhase::Ended:
                fingerUp_ = touch.position;
                CheckSwipe();
                break;
            default:
                break;
        }
    }
}

}  // namespace velmora
