#pragma once
// Sets its canvas's scaleFactor from the screen size, so a UI authored for one resolution
// fills others. The menus are authored at 640 x 1136 canvas units.
//
// ScaleWithScreenSize, MatchWidthOrHeight (the default here):
//   scale = 2 ^ lerp(log2(screenW / refW), log2(screenH / refH), matchWidthOrHeight)
// so 0 keeps the reference width across the screen, 1 the reference height. Expand takes
// min(screenW / refW, screenH / refH) (the whole reference area fits), Shrink the max.
// ConstantPixelSize uses `scaleFactor` as it is.
//
// The canvas follows changes of the screen size and of these fields at the next frame (or
// the next layout query).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace engine {

class Canvas;

enum class ScaleMode : std::int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class ScreenMatchMode : std::int32_t { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class CanvasScaler : public Component {
  public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{640, 1136};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // clamped to 0..1
    float scaleFactor = 1;         // ConstantPixelSize
    float referencePixelsPerUnit = 100;

    // The scale factor for a screen of this many pixels (1 for an empty screen or reference).
    [[nodiscard]] float ComputeScaleFactor(Vector2 screenSize) const;
    // Sets the canvas's scaleFactor for the current screen; the UI does it every frame.
    void Apply();

    void OnEnable() override;
};

}  // namespace engine
