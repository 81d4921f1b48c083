#pragma once
// Root of a user interface; how it is drawn is its render mode.
//
// A canvas with no canvas above it is a root canvas: its rectangle is the screen, in canvas
// units of 1 / scaleFactor pixels (overlay and camera modes), or its own RectTransform's size
// placed by its Transform (world space). A canvas below another one is nested: laid out as a
// child of its parent's rectangle and drawn in its parent's order, unless `overrideSorting`
// gives it its own place by `sortingOrder`.
//
// Drawing order (docs/ui.md): camera and world-space canvases first, then overlay canvases;
// within each, lower sortingOrder first, then the order of the hierarchy; inside a canvas,
// depth first in child order. Hit tests go the other way: the last drawn is hit first.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Rect.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

class Camera;
class RectTransform;

namespace detail {
class UILayout;
}

enum class RenderMode : std::int32_t {
    ScreenSpaceOverlay = 0,
    ScreenSpaceCamera = 1,
    WorldSpace = 2
};

class Canvas : public Component {
  public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    float planeDistance = 100;
    // Nested canvases only: sort by this canvas's own sortingOrder.
    bool overrideSorting = false;
    // Camera mode: the camera it is shown in; world space: the camera whose pointer rays hit
    // it. Null: the main camera.
    Ref<Camera> worldCamera;
    // Pixels per canvas unit of a screen-space root canvas; a CanvasScaler sets it. World-space
    // canvases ignore it (their Transform scales them).
    float scaleFactor = 1;

    [[nodiscard]] bool isRootCanvas() const;
    // The topmost canvas of this one's tree (itself for a root canvas).
    [[nodiscard]] Canvas* rootCanvas() const;
    // The render mode that applies: the root canvas's.
    [[nodiscard]] RenderMode effectiveRenderMode() const;
    // The order this canvas sorts by: its own for a root or override canvas, else its parent's.
    [[nodiscard]] int effectiveSortingOrder() const;
    // The screen area it covers in pixels (the whole screen for screen-space canvases).
    [[nodiscard]] Rect pixelRect() const;
    [[nodiscard]] RectTransform* rectTransform() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Fields(serialize::FieldList<Canvas>& f);

  private:
    friend class detail::UILayout;
    // What the last layout of this root canvas used; a difference makes the next one full.
    float appliedScale_ = 0;
    int appliedWidth_ = -1;
    int appliedHeight_ = -1;
    RenderMode appliedMode_ = RenderMode::ScreenSpaceOverlay;
};

}  // namespace engine
