#pragma once
// The rectangle of a UI element: a component beside the object's Transform (the Transform
// keeps the parent and the child order; the rectangle is computed from the parent's
// rectangle). UI elements are axis-aligned; the Transform's local position, rotation and scale
// of a UI element are not used (a world-space canvas's own Transform places the canvas).
//
// Coordinates are canvas units, x right and y up. A child's corners, measured from the
// lower-left corner of the parent's rectangle (size P):
//   min = anchorMin * P + offsetMin
//   max = anchorMax * P + offsetMax
// anchoredPosition is the pivot's position relative to the anchor point
// lerp(anchorMin, anchorMax, pivot); sizeDelta = offsetMax - offsetMin, so
//   offsetMin = anchoredPosition - sizeDelta * pivot
//   offsetMax = anchoredPosition + sizeDelta * (1 - pivot)
//
//   GameObject* g = CreateUIObject("Button", parentTransform);
//   RectTransform* r = RectOf(g);
//   r->SetAnchors({0.5f, 0}, {0.5f, 0});   // bottom centre of the parent
//   r->SetSizeDelta({300, 80});
//   r->SetAnchoredPosition({0, 120});
//   Rect px = r->screenRect();              // where it is on the screen, in pixels
//
// Layout is computed when something changed (docs/ui.md, "Layout"): the setters mark the
// element dirty; the results (rect, canvasRect, screenRect) bring the layout up to date first.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Canvas;

namespace detail {
class UILayout;
}

enum class RectAxis { Horizontal = 0, Vertical = 1 };

class RectTransform final : public Component {
  public:
    RectTransform() = default;
    // A copy keeps the authored values; its results are computed afresh.
    RectTransform(const RectTransform& other);

    [[nodiscard]] Vector2 anchorMin() const { return anchorMin_; }
    [[nodiscard]] Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);

    [[nodiscard]] Vector2 offsetMin() const;
    [[nodiscard]] Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    void SetOffsets(Vector2 min, Vector2 max);

    [[nodiscard]] Vector2 anchoredPosition() const { return anchoredPosition_; }
    [[nodiscard]] Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    // Keeps the anchors and the pivot's place; sets the size along one axis.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);

    // Relative to the element's own rectangle: (0,0) lower-left, (1,1) upper-right.
    [[nodiscard]] Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 v);

    // Fills the parent: anchors (0,0)-(1,1), offsets 0.
    void Stretch();

    // Sibling order is the Transform's child order, which is the drawing order: a later
    // sibling is drawn above (and hit before) an earlier one.
    [[nodiscard]] int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling();
    void SetAsLastSibling();
    // The last sibling: drawn on top of its siblings.
    void BringToFront() { SetAsLastSibling(); }

    // Results, with the layout brought up to date first.
    // In the element's own space, relative to its pivot: x = -pivot.x * width.
    [[nodiscard]] Rect rect() const;
    [[nodiscard]] Vector2 size() const { return rect().size(); }
    // In the units of its root canvas, from the root canvas's lower-left corner.
    [[nodiscard]] Rect canvasRect() const;
    // On the screen in pixels, from its lower-left corner. For a world-space canvas the
    // bounding box of the projected corners (empty when behind the camera).
    [[nodiscard]] Rect screenRect() const;
    // World positions of the corners: lower-left, upper-left, upper-right, lower-right.
    [[nodiscard]] std::array<Vector3, 4> GetWorldCorners() const;

    // The nearest canvas at or above this element, and the root of its canvas tree.
    [[nodiscard]] Canvas* canvas() const;
    [[nodiscard]] Canvas* rootCanvas() const;

    // Marks this element's layout (and what depends on it) to be computed again; for a
    // change the element cannot see (a layout source of a custom component).
    void MarkLayoutDirty();

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnTransformChildrenChanged() override;

  private:
    friend class detail::UILayout;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100, 100};
    Vector2 pivot_{0.5f, 0.5f};

    // Results of the last layout (engine/src/ui/UILayout.cpp).
    Rect rect_;                     // relative to the pivot
    Vector2 canvasMin_;             // lower-left corner in root canvas units
    bool layoutDirty_ = true;       // own values changed
    bool childLayoutDirty_ = true;  // something below changed
    bool driven_ = false;           // placed by a layout group of its parent
    Rect drivenRect_;               // the group's placement, from the parent's lower-left
    int controllers_ = 0;           // enabled layout groups and content-size fitters on it
};

// The object's rectangle, or null.
[[nodiscard]] RectTransform* RectOf(const GameObject* object);
[[nodiscard]] inline RectTransform* RectOf(const Component* c) {
    return c ? RectOf(c->gameObject()) : nullptr;
}

// A new object with a RectTransform, in the active scene or under `parent`.
GameObject* CreateUIObject(std::string name, Transform* parent = nullptr);

}  // namespace engine
