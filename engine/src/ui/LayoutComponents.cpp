/*
 * Connects layout components to the UI as they are enabled and disabled, and moves the content of
 * a scroll view. Enabling raises a controller count on the object's RectTransform and registers
 * the component with UISystem; disabling undoes both. Scrolling compares the content and the view
 * as canvas rectangles, turns the wanted change into a delta and adds it to the content's anchored
 * position. ScrollBy then clamps the result before it tells the listeners.
 */
#include <algorithm>
#include <cmath>

#include "UILayout.h"
#include "UISystem.h"
#include "engine/core/GameObject.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

namespace engine {

using detail::UILayout;
using detail::UISystem;

namespace {
// A layout controller joined or left: its rectangle and its children are laid out again, and
// the UI watches its fields.
void Joined(Component* c) {
    if (RectTransform* rt = RectOf(c->gameObject())) UILayout::CountController(rt, +1);
    if (UISystem* ui = UISystem::Get()) ui->AddController(c);
}
// Mirrors Joined step for step, so the count on the rectangle returns to what it was. A missing
// rectangle or a missing UISystem skips just its own half.
void Left(Component* c) {
    if (RectTransform* rt = RectOf(c->gameObject())) UILayout::CountController(rt, -1);
    if (UISystem* ui = UISystem::Find()) ui->RemoveController(c);
}
}  // namespace

void LayoutGroup::OnEnable() {
    Joined(this);
}
void LayoutGroup::OnDisable() {
    Left(this);
}
void ContentSizeFitter::OnEnable() {
    Joined(this);
}
void ContentSizeFitter::OnDisable() {
    Left(this);
}
void AspectRatioFitter::OnEnable() {
    Joined(this);
}
void AspectRatioFitter::OnDisable() {
    Left(this);
}

// A layout element changes what its parent's group sees, not its own rectangle's controllers.
void LayoutElement::OnEnable() {
    if (RectTransform* rt = RectOf(gameObject())) rt->MarkLayoutDirty();
    if (UISystem* ui = UISystem::Get()) ui->AddController(this);
}
void LayoutElement::OnDisable() {
    if (RectTransform* rt = RectOf(gameObject())) rt->MarkLayoutDirty();
    if (UISystem* ui = UISystem::Find()) ui->RemoveController(this);
}

// --- ScrollRect

RectTransform* ScrollRect::viewRect() const {
    // With no viewport set, the component's own rectangle is the view.
    if (RectTransform* v = viewport.get()) return v;
    return RectOf(gameObject());
}

namespace {
// Per axis: how far the content reaches past the view (0 when it fits).
Vector2 Hidden(const Rect& content, const Rect& view) {
    // A content 300 wide in a view 200 wide hides 100; one 150 wide hides 0, not -50.
    return {std::max(0.0f, content.width - view.width),
            std::max(0.0f, content.height - view.height)};
}
}  // namespace

// On each axis 0 means the left or bottom edges of content and view meet, 1 the right or top
// edges. With the view at x 50 and 200 wide, and the content at x 20 and 300 wide, x is (50 - 20)
// / 100 = 0.3. An axis that fits is skipped, which also avoids dividing by zero.
Vector2 ScrollRect::normalizedPosition() const {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v) return {};
    const Rect cr = c->canvasRect(), vr = v->canvasRect();
    const Vector2 hidden = Hidden(cr, vr);
    Vector2 out;
    if (hidden.x > 0) out.x = std::clamp((vr.x - cr.x) / hidden.x, 0.0f, 1.0f);
    if (hidden.y > 0) out.y = std::clamp((vr.y - cr.y) / hidden.y, 0.0f, 1.0f);
    return out;
}

// The reverse of normalizedPosition: the content's wanted minimum is the view's minimum less the
// hidden part times the position. For a view at x 50 with 100 hidden, 0.5 wants the content at x
// 0, so content at 20 moves by -20. A non-finite value or an axis that fits leaves that axis where
// it is.
void ScrollRect::SetNormalizedPosition(Vector2 position) {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v) return;
    const Rect cr = c->canvasRect(), vr = v->canvasRect();
    const Vector2 hidden = Hidden(cr, vr);
    Vector2 delta;
    if (hidden.x > 0 && std::isfinite(position.x))
        delta.x = (vr.x - std::clamp(position.x, 0.0f, 1.0f) * hidden.x) - cr.x;
    if (hidden.y > 0 && std::isfinite(position.y))
        delta.y = (vr.y - std::clamp(position.y, 0.0f, 1.0f) * hidden.y) - cr.y;
    if (delta == Vector2()) return;
    c->SetAnchoredPosition(c->anchoredPosition() + delta);
    onValueChanged.Invoke(normalizedPosition());
}

// The other axis is read back clamped to 0..1, so content lying beyond its range there is pulled
// to the edge as well.
void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    SetNormalizedPosition({x, normalizedPosition().y});
}
void ScrollRect::SetVerticalNormalizedPosition(float y) {
    SetNormalizedPosition({normalizedPosition().x, y});
}

void ScrollRect::ScrollBy(Vector2 delta) {
    RectTransform* c = content.get();
    if (!c || !std::isfinite(delta.x) || !std::isfinite(delta.y)) return;
    // Locked axes are cleared before the zero test, so a purely vertical movement in a horizontal
    // view neither dirties the layout nor calls the listeners.
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    if (delta == Vector2()) return;
    c->SetAnchoredPosition(c->anchoredPosition() + delta);
    Clamp();
    onValueChanged.Invoke(normalizedPosition());
}

// Returns true when it moved the content. It calls no listeners itself; ScrollBy does that after
// it.
bool ScrollRect::Clamp() {
    if (movementType != MovementType::Clamped) return false;
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v || !isActiveAndEnabled()) return false;
    const Rect cr = c->canvasRect(), vr = v->canvasRect();
    Vector2 delta;
    const float cmin[2] = {cr.x, cr.y}, csize[2] = {cr.width, cr.height};
    const float vmin[2] = {vr.x, vr.y}, vsize[2] = {vr.width, vr.height};
    for (int i = 0; i < 2; ++i) {
        float want = cmin[i];
        if (csize[i] > vsize[i]) {
            // The lower bound is where the far edges meet, the upper where the near edges meet.
            // The test above keeps the bounds in the order std::clamp needs. A view from 0 to 200
            // with content 300 long allows -100 to 0, so content at 30 goes back to 0.
            want = std::clamp(cmin[i], vmin[i] + vsize[i] - csize[i], vmin[i]);
        } else {
            // A content smaller than the view sits where its pivot says.
            want = vmin[i] + (vsize[i] - csize[i]) * c->pivot()[i];
        }
        delta[i] = want - cmin[i];
    }
    // Differences this small are rounding; acting on them would dirty the layout again for
    // nothing.
    if (std::abs(delta.x) < 1e-4f && std::abs(delta.y) < 1e-4f) return false;
    c->SetAnchoredPosition(c->anchoredPosition() + delta);
    return true;
}

void ScrollRect::OnBeginDrag(const PointerEventData&) {
    dragging_ = true;
}
void ScrollRect::OnDrag(const PointerEventData&, Vector2 deltaPixels) {
    const Canvas* root = nullptr;
    if (RectTransform* rt = RectOf(gameObject())) root = rt->rootCanvas();
    // The drag arrives in pixels while anchored positions are in canvas units: at scale 2, 10
    // pixels move the content by 5.
    const float s = root ? UILayout::ScaleOf(root) : 1;
    ScrollBy(deltaPixels / s);
}
void ScrollRect::OnEndDrag(const PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnEnable() {
    if (UISystem* ui = UISystem::Get()) ui->AddScrollRect(this);
}
void ScrollRect::OnDisable() {
    // A component disabled in the middle of a drag must not come back still marked as dragging.
    dragging_ = false;
    if (UISystem* ui = UISystem::Find()) ui->RemoveScrollRect(this);
}

}  // namespace engine
