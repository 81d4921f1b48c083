#pragma once
// Keeps its rectangle at aspectRatio (width / height):
//   WidthControlsHeight  height = width / ratio
//   HeightControlsWidth  width = height * ratio
//   FitInParent          the largest rectangle of that ratio inside the parent, centred
//   EnvelopeParent       the smallest one that covers the parent, centred
// A ratio of 0 or less (or not a number) leaves the rectangle as it is.
#include <cstdint>

#include "engine/core/Component.h"

namespace engine {

class AspectRatioFitter : public Component {
  public:
    enum class AspectMode : std::int32_t {
        None = 0,
        WidthControlsHeight = 1,
        HeightControlsWidth = 2,
        FitInParent = 3,
        EnvelopeParent = 4
    };

    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
