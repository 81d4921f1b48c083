/*
 * Holds the anchors, position, size and pivot of a UI rectangle and hands out the rectangles laid
 * out from them. Setters store a value and mark the layout dirty; rect() and canvasRect() have
 * UILayout bring the tree up to date before they read the stored result. Several changes in a row
 * therefore share one layout pass, unless something reads a rectangle in between. Screen
 * rectangles and world corners are converted from the canvas rectangle.
 */
#include "engine/ui/RectTransform.h"

#include "UILayout.h"
#include "UIRoles.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

using detail::UILayout;

// Copies the settings but not the layout state. A copied controller count, for one, would be
// raised again when the copy's own layout components are enabled.
RectTransform::RectTransform(const RectTransform& other)
    : Component(other),
      anchorMin_(other.anchorMin_),
      anchorMax_(other.anchorMax_),
      anchoredPosition_(other.anchoredPosition_),
      sizeDelta_(other.sizeDelta_),
      pivot_(other.pivot_) {}

// Here and in the other setters an unchanged value returns early, so code that writes the same
// value repeatedly causes no layout.
void RectTransform::SetAnchorMin(Vector2 v) {
    if (anchorMin_ == v) return;
    anchorMin_ = v;
    MarkLayoutDirty();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    if (anchorMax_ == v) return;
    anchorMax_ = v;
    MarkLayoutDirty();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    if (anchorMin_ == min && anchorMax_ == max) return;
    anchorMin_ = min;
    anchorMax_ = max;
    MarkLayoutDirty();
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}
// The reverse of offsetMin and offsetMax: from -40 and 60 at pivot 0.5 come size 100 and position
// -40 + 50 = 10. Both fields are set before the layout is marked.
void RectTransform::SetOffsets(Vector2 min, Vector2 max) {
    const Vector2 size = max - min;
    const Vector2 pos = min + Vector2::Scale(size, pivot_);
    if (size == sizeDelta_ && pos == anchoredPosition_) return;
    sizeDelta_ = size;
    anchoredPosition_ = pos;
    MarkLayoutDirty();
}
// The opposite corner is passed on unchanged, so moving one corner resizes the rectangle.
void RectTransform::SetOffsetMin(Vector2 v) {
    SetOffsets(v, offsetMax());
}
void RectTransform::SetOffsetMax(Vector2 v) {
    SetOffsets(offsetMin(), v);
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    if (anchoredPosition_ == v) return;
    anchoredPosition_ = v;
    MarkLayoutDirty();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    if (sizeDelta_ == v) return;
    sizeDelta_ = v;
    MarkLayoutDirty();
}
void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    const int i = axis == RectAxis::Horizontal ? 0 : 1;
    float parentSize = 0;
    if (RectTransform* p = UILayout::ParentRect(this)) parentSize = p->rect().size()[i];
    Vector2 d = sizeDelta_;
    d[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(d);
}

// Position and size delta stay as they are, so a new pivot shifts the rectangle itself.
void RectTransform::SetPivot(Vector2 v) {
    if (pivot_ == v) return;
    pivot_ = v;
    MarkLayoutDirty();
}

void RectTransform::Stretch() {
    SetAnchors({0, 0}, {1, 1});
    SetOffsets({0, 0}, {0, 0});
}

int RectTransform::GetSiblingIndex() const {
    return transform()->GetSiblingIndex();
}
void RectTransform::SetSiblingIndex(int index) {
    transform()->SetSiblingIndex(index);
}
void RectTransform::SetAsFirstSibling() {
    transform()->SetAsFirstSibling();
}
void RectTransform::SetAsLastSibling() {
    transform()->SetAsLastSibling();
}

Rect RectTransform::rect() const {
    UILayout::EnsureLayout(this);
    return rect_;
}

// The position counts from the canvas's lower-left corner, whereas rect() has its origin at the
// pivot.
Rect RectTransform::canvasRect() const {
    UILayout::EnsureLayout(this);
    return {canvasMin_.x, canvasMin_.y, rect_.width, rect_.height};
}

Rect RectTransform::screenRect() const {
    const Rect r = canvasRect();
    const RectTransform* top = UILayout::TopRect(this);
    const Canvas* root = UILayout::CanvasOn(top->gameObject());
    if (!root) return r;  // outside every canvas: canvas units are pixels
    return UILayout::CanvasToScreen(root, r);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = canvasRect();
    const RectTransform* top = UILayout::TopRect(this);
    const Canvas* root = UILayout::CanvasOn(top->gameObject());
    // Corners run from the lower left to upper left, upper right and lower right.
    const Vector2 c[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    std::array<Vector3, 4> out;
    if (root && root->renderMode == RenderMode::WorldSpace) {
        // Canvas units from the lower-left to the canvas object's local space (its pivot).
        const Rect tr = top->rect_;
        // rect_ of the top starts at minus pivot times size, so adding it moves the origin to the
        // pivot: on a canvas 800 wide with pivot 0.5, canvas x 0 becomes local x -400.
        for (int i = 0; i < 4; ++i)
            out[static_cast<size_t>(i)] =
                top->transform()->TransformPoint({c[i].x + tr.x, c[i].y + tr.y, 0});
        return out;
    }
    // Screen space: the world is the screen in pixels.
    const float s = root ? UILayout::ScaleOf(root) : 1;
    for (int i = 0; i < 4; ++i)
        out[static_cast<size_t>(i)] = {c[i].x * s, c[i].y * s, 0};
    return out;
}

Canvas* RectTransform::canvas() const {
    return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr;
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* c = canvas();
    return c ? c->rootCanvas() : nullptr;
}

void RectTransform::MarkLayoutDirty() {
    UILayout::MarkDirty(this);
}

void RectTransform::OnEnable() {
    // A group above counts its active children again.
    UILayout::MarkDirty(this);
}
void RectTransform::OnDisable() {
    UILayout::MarkDirty(this);
}
void RectTransform::OnTransformParentChanged() {
    UILayout::MarkDirty(this);
}
// This rectangle does not depend on its child list unless a controller sits on it, so the mark
// goes on the layout of the children.
void RectTransform::OnTransformChildrenChanged() {
    UILayout::MarkChildrenDirty(this);
}

RectTransform* RectOf(const GameObject* object) {
    return detail::UIComponentOn<RectTransform>(object);
}

GameObject* CreateUIObject(std::string name, Transform* parent) {
    GameObject* g = GameObject::Create(std::move(name), parent);
    g->AddComponent<RectTransform>();
    return g;
}

}  // namespace engine
