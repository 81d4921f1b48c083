#pragma once
// The picture a video surface shows while no decoder exists: a dark frame with the play time as
// "mm:ss.mmm" in the middle and, when the length is known, a bar along the bottom filled to the
// part played (docs/video.md). The frame builder puts it on every renderer whose object holds
// an enabled `VideoPlayer` or an `ApplyToMesh` naming that renderer.
#include <memory>
#include <string>

#include "engine/graphics/Texture2D.h"

namespace engine::render {

inline constexpr int kVideoPlaceholderWidth = 256;
inline constexpr int kVideoPlaceholderHeight = 144;

// Draws the placeholder for `ms` of `lengthMs` (0: unknown) into `texture`, a texture of the
// placeholder's size (any other is left alone), and calls Apply() so a device uploads it again.
void DrawVideoPlaceholder(Texture2D& texture, double ms, double lengthMs);

}  // namespace engine::render
