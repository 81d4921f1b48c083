#pragma once
#include "engine/core/Event.h"

namespace ZORV::NavigationGuidance {

// Where a navigation target lies relative to a good view of it.
enum class NavigationError : int {
    none = 0,
    right = 1,
    left = 2,
    down = 3,
    up = 4,
    turnAround = 5,
    tooClose = 6,
    tooFar = 7,
};

constexpr int kNavigationErrorCount = 8;

// The member's name ("none", "right", ...), or empty for a number outside the enumeration.
[[nodiscard]] const char* NavigationErrorName(NavigationError error);

using OnNavigationErrorEvent = engine::Event<NavigationError>;

}  // namespace ZORV::NavigationGuidance
