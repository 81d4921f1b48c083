#pragma once
// Layout of the UI: rectangles from anchors and offsets, layout groups, fitters; computed for
// what changed since the last layout (docs/ui.md, "Layout"). Private to engine/src/ui.
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {
class Canvas;
class GameObject;
class RectTransform;
}  // namespace engine

namespace engine::detail {

class UILayout {
  public:
    struct Sizes {
        float min = 0, preferred = 0, flexible = 0;
    };

    [[nodiscard]] static RectTransform* ParentRect(const RectTransform* rt);
    // The topmost rectangle of the element's tree (its root canvas's, when it is in one).
    [[nodiscard]] static RectTransform* TopRect(const RectTransform* rt);
    [[nodiscard]] static Canvas* CanvasOn(const GameObject* g);

    // Own values changed: marks it and tells its ancestors (and the controllers among them).
    static void MarkDirty(RectTransform* rt);
    // Brings the layout of the element's tree up to date.
    static void EnsureLayout(const RectTransform* rt);
    // Lays out the tree below `top` when something in it changed; returns whether it did.
    static bool LayoutTree(RectTransform* top);

    // The root canvas's size in canvas units (screen-space: the screen over the scale factor).
    [[nodiscard]] static Vector2 RootSize(const RectTransform* top);
    // Pixels per canvas unit of a screen-space root canvas (1 when unset or not a number).
    [[nodiscard]] static float ScaleOf(const Canvas* root);

    // Canvas-space (the root canvas's units from its lower-left) to screen pixels and back.
    // For world space through the canvas's camera; false when the point is behind the camera
    // or the ray misses the canvas plane.
    [[nodiscard]] static Rect CanvasToScreen(const Canvas* root, const Rect& canvasRect);
    [[nodiscard]] static bool ScreenToCanvas(const Canvas* root, Vector2 screen, Vector2& out);

    [[nodiscard]] static Sizes GetSizes(const RectTransform* rt, int axis, float widthHint);

  private:
    static void Visit(RectTransform* node, bool nodeChanged);
    static bool ComputeRect(RectTransform* c, const RectTransform* parent);
    static void ApplyGroup(RectTransform* node);
};

[[nodiscard]] inline bool Contains(const Rect& r, Vector2 p) {
    return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax() && r.width > 0 &&
           r.height > 0;
}
[[nodiscard]] Rect Intersect(const Rect& a, const Rect& b);

}  // namespace engine::detail
