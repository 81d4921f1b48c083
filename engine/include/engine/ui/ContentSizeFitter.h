#pragma once
// Sizes its own rectangle to its content: the minimum or preferred size of the object as a
// layout group would see it (its own layout group's children, or its graphic). Typical use:
// the content of a scroll view with a vertical layout group and verticalFit PreferredSize, so
// the list is as tall as its cards.
#include <cstdint>

#include "engine/core/Component.h"

namespace engine {

class ContentSizeFitter : public Component {
  public:
    enum class FitMode : std::int32_t { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
