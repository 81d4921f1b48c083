#pragma once
// Clips what is below it to its rectangle: parts outside are not drawn, not hit by the pointer
// and not listed as visible. A scroll view's viewport has one.
#include "engine/core/Component.h"

namespace engine {

class RectMask2D : public Component {
  public:
};

}  // namespace engine
