#pragma once
// Keeps a picture's proportions: sets the image's aspect-ratio fitter to the width over the
// height of the picture it shows (channel banners).
#include "engine/core/Component.h"
#include "engine/ui/Image.h"

namespace velmora {

class AspectRatioAdjuster : public engine::Component {
  public:
    AspectRatioAdjuster() = default;
    AspectRatioAdjuster(const AspectRatioAdjuster&) = default;

    // Nothing without a picture or a fitter, or for a picture without height.
    static void AdjustImage(engine::Image* image);
};

}  // namespace velmora
