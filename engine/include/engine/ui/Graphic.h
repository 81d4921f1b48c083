#pragma once
// Base of the UI elements that draw: a colour, and whether pointer rays stop at it.
//
// The pointer-over-UI test and the pointer routing consider a graphic when it is active and
// enabled, `raycastTarget` is set and the point lies inside its rectangle (and inside every
// RectMask2D above it). A fully transparent graphic still takes the pointer (an invisible
// button area is one); turn `raycastTarget` off for decoration.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
  public:
    Graphic() = default;
    Graphic(const Graphic&) = default;

    Color color = Color::white();
    bool raycastTarget = true;

    [[nodiscard]] RectTransform* rectTransform() const;
    // The nearest canvas above, or null when it is not in one (then it is neither drawn nor
    // hit).
    [[nodiscard]] Canvas* canvas() const;

    // The size it would like for its content in canvas units (its sprite, its text); (0, 0)
    // for a plain graphic. A text's height is for lines at most `width` wide (< 0: lines are
    // not wrapped). Layout groups and content-size fitters read it.
    [[nodiscard]] virtual Vector2 preferredSize(float /*width*/ = -1) const { return {}; }
};

}  // namespace engine
