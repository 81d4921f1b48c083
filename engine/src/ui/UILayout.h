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

    // The rectangle of the element's parent object, or null (then the element is a top).
    [[nodiscard]] static RectTransform* ParentRect(const RectTransform* rt);
    // The topmost rectangle of the element's tree (its root canvas's, when it is in one).
    [[nodiscard]] static RectTransform* TopRect(const RectTransform* rt);
    // The enabled canvas on this object, or null.
    [[nodiscard]] static Canvas* CanvasOn(const GameObject* g);

    // Own values changed: marks it and tells its ancestors.
    static void MarkDirty(RectTransform* rt);
    // The set or order of the children changed: the groups above must run again.
    static void MarkChildrenDirty(RectTransform* rt);
    // A layout group or fitter on the element was enabled (+1) or disabled (-1).
    static void CountController(RectTransform* rt, int delta);
    // Brings the layout of the element's tree up to date.
    static void EnsureLayout(const RectTransform* rt);
    // Lays out the tree below `top` when something in it changed; returns whether it did.
    static bool LayoutTree(RectTransform* top);

    // The top's size in canvas units (screen-space root canvas: the screen over the scale
    // factor; otherwise its sizeDelta).
    [[nodiscard]] static Vector2 RootSize(const RectTransform* top);
    // Pixels per canvas unit of a screen-space root canvas (1 when unset or not a number).
    [[nodiscard]] static float ScaleOf(const Canvas* root);

    // Canvas space (the root canvas's units from its lower-left) to screen pixels and back.
    // World space goes through the canvas's camera; false when the point is behind the camera
    // or the ray misses the canvas plane.
    [[nodiscard]] static Rect CanvasToScreen(const Canvas* root, const Rect& canvasRect);
    [[nodiscard]] static bool ScreenToCanvas(const Canvas* root, Vector2 screen, Vector2& out);

    // The canvas rectangle of the last layout, without bringing it up to date (the hit tests
    // update once, then read many).
    [[nodiscard]] static Rect LastCanvasRect(const RectTransform* rt);

    // What a layout group sees of the element along axis 0 (width) or 1 (height); the
    // height of a wrapping text depends on the width it gets (widthHint, < 0: its own).
    [[nodiscard]] static Sizes GetSizes(const RectTransform* rt, int axis, float widthHint);

  private:
    static void LayoutChildren(RectTransform* node, bool nodeChanged);
    static bool ComputeRect(RectTransform* c, const RectTransform* parent);
    static void ApplyGroup(RectTransform* node);
};

[[nodiscard]] inline bool Contains(const Rect& r, Vector2 p) {
    return r.width > 0 && r.height > 0 && p.x >= r.x && p.x <= r.xMax() && p.y >= r.y &&
           p.y <= r.yMax();
}
[[nodiscard]] Rect Intersect(const Rect& a, const Rect& b);
// The intersection of the enabled masks above `g` as last laid out, in `clip`; false when no
// mask is above it (an overriding nested canvas is clipped by these and not by its parent's).
bool MasksAbove(const GameObject* g, Rect& clip);

}  // namespace engine::detail
