/*
 * Runs the UI each frame: changed layout settings are noticed, canvases are laid out, touches
 * become presses, clicks and drags, and the field being edited reads the keyboard. Canvases,
 * layout controllers and scroll views are registered in lists held by one UISystem, a service of
 * the current engine that is created on first need. Hit testing first brings the layout up to
 * date, then walks canvases front to back and their elements last drawn first. The static
 * EventSystem calls at the end read this same state or pass requests to it.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "UILayout.h"
#include "UIRoles.h"
#include "UISystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

namespace engine::detail {

namespace {

int Depth(const GameObject* g) {
    int d = 0;
    for (; g->parentObject(); g = g->parentObject())
        ++d;
    return d;
}

// Whether `a` comes before `b` in a depth-first walk of the hierarchy.
bool BeforeInHierarchy(const GameObject* a, const GameObject* b) {
    if (a == b) return false;
    int da = Depth(a), db = Depth(b);
    const GameObject* x = a;
    const GameObject* y = b;
    // Lifts the deeper object to the depth of the other; after this x and y are on one level and
    // can climb in step.
    while (da > db) {
        x = x->parentObject();
        --da;
    }
    while (db > da) {
        y = y->parentObject();
        --db;
    }
    // Meeting here means that one object lies above the other, so the shallower one is first.
    if (x == y) return Depth(a) < Depth(b);  // an ancestor comes first
    // Stops at the two branches below the nearest common parent. Objects under different roots
    // stop at the roots, whose parents are both null, and the roots' sibling indices decide.
    while (x->parentObject() != y->parentObject()) {
        x = x->parentObject();
        y = y->parentObject();
    }
    return x->transform()->GetSiblingIndex() < y->transform()->GetSiblingIndex();
}

// Other nested canvases are drawn and hit as part of the canvas above them.
bool DrawsOnItsOwn(const Canvas* c) {
    return c->isRootCanvas() || c->overrideSorting;
}

template <class T>
T* EnabledOn(const GameObject* g) {
    return UIComponentOn<T>(g, true);
}

// Walks a canvas's elements last drawn first; the clip is the masks' intersection.
struct HitWalk {
    // In the root canvas's coordinates, as set by Raycast, and compared with rectangles in the
    // same space.
    Vector2 point;
    // Null asks for the topmost hit alone and lets the walk stop early; otherwise hits are
    // appended front to back.
    std::vector<Graphic*>* all = nullptr;
    Graphic* first = nullptr;

    // Returns true only when the walk may stop, so while collecting it returns false even after
    // hits. The start flag skips the canvas test for the object the walk begins at, because an
    // overriding canvas would otherwise reject itself.
    bool Visit(const GameObject* g, Rect clip, bool clipped, bool start) {
        if (!g->activeInHierarchy()) return false;
        if (!start) {
            if (const Canvas* c = UIComponentOn<Canvas>(g)) {
                // A disabled canvas hides its part; an overriding one is hit in its own turn.
                if (!c->enabled() || c->overrideSorting) return false;
            }
        }
        const RectTransform* rt = RectOf(g);
        if (!rt) return false;
        const Rect r = UILayout::LastCanvasRect(rt);
        if (EnabledOn<RectMask2D>(g)) {
            clip = clipped ? Intersect(clip, r) : r;
            clipped = true;
            // A mask cuts off its whole subtree here. Without a mask, children are still visited
            // when the point is outside r, since they may reach beyond their parent.
            if (!Contains(clip, point)) return false;
        }
        // Children are drawn over their parent and later siblings over earlier ones, so they are
        // tested first and in reverse.
        const auto& kids = g->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            if (Visit(it->get(), clip, clipped, false) && !all) return true;
        }
        for (auto& comp : g->components()) {
            if (!(RolesOf(comp.get()) & kRoleGraphic)) continue;
            auto* gr = static_cast<Graphic*>(comp.get());
            // An element that ignores raycasts still lets its children be hit, as they were
            // visited above.
            if (!gr->isActiveAndEnabled() || !gr->raycastTarget) continue;
            if (!Contains(r, point) || (clipped && !Contains(clip, point))) continue;
            if (!first) first = gr;
            if (!all) return true;
            all->push_back(gr);
            // One object adds at most one graphic to the list.
            break;
        }
        return false;
    }
};

// Climbs from the graphic to the nearest control, so a touch on a button's label counts for the
// button.
Selectable* ControlOf(const Graphic* g) {
    for (const GameObject* o = g->gameObject(); o; o = o->parentObject()) {
        if (auto* s = UIComponentOn<Selectable>(o)) return s;
    }
    return nullptr;
}

}  // namespace

// Never creates the system, which suits queries and clean-up; Get creates it for callers that need
// it to exist.
UISystem* UISystem::Find() {
    return Engine::HasCurrent() ? Engine::Current().services().Find<UISystem>() : nullptr;
}

UISystem* UISystem::Get() {
    if (!Engine::HasCurrent()) return nullptr;
    Engine& e = Engine::Current();
    if (UISystem* ui = e.services().Find<UISystem>()) return ui;
    UISystem& ui = e.services().Emplace<UISystem>();
    UISystem* self = &ui;
    // Registered just once, along with the creation, so Frame isn't pumped twice per frame.
    e.AddFramePump([self] { self->Frame(); });
    return self;
}

UISystem::UISystem() {
    pointers_.reserve(8);
    canvases_.reserve(16);
    sorted_.reserve(16);
}

void UISystem::AddCanvas(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}
void UISystem::RemoveCanvas(Canvas* c) {
    std::erase(canvases_, c);
}
void UISystem::AddController(Component* c) {
    Controller k{c, {}};
    // The starting values are stored at once, so the first CheckControllers reports only later
    // changes.
    SnapshotController(c, k.applied);
    controllers_.push_back(k);
}
void UISystem::RemoveController(Component* c) {
    std::erase_if(controllers_, [c](const Controller& k) { return k.component == c; });
}
void UISystem::AddScrollRect(ScrollRect* s) {
    if (std::find(scrollRects_.begin(), scrollRects_.end(), s) == scrollRects_.end())
        scrollRects_.push_back(s);
}
void UISystem::RemoveScrollRect(ScrollRect* s) {
    std::erase(scrollRects_, s);
}

void SnapshotController(const Component* c, std::array<float, 24>& out) {
    // Unused slots stay 0 and compare equal, whatever kind of component it is.
    out.fill(0);
    size_t i = 0;
    auto put = [&](float v) {
        // Values past the array's end are dropped, and changes to them would go unnoticed. A grid
        // group needs 5 + 8 = 13 of the 24 slots.
        if (i < out.size()) out[i++] = v;
    };
    // By role, not dynamic_cast: this runs for every layout controller each frame.
    const std::uint32_t roles = RolesOf(c);
    // Not part of the chain below: a horizontal, vertical or grid group stores these shared fields
    // and then its own.
    if (roles & kRoleLayoutGroup) {
        const auto* g = static_cast<const LayoutGroup*>(c);
        put(static_cast<float>(g->padding.left));
        put(static_cast<float>(g->padding.right));
        put(static_cast<float>(g->padding.top));
        put(static_cast<float>(g->padding.bottom));
        put(static_cast<float>(g->childAlignment));
    }
    if (roles & kRoleHVGroup) {
        const auto* hv = static_cast<const HorizontalOrVerticalLayoutGroup*>(c);
        put(hv->spacing);
        put(hv->childControlWidth);
        put(hv->childControlHeight);
        put(hv->childForceExpandWidth);
        put(hv->childForceExpandHeight);
        put(hv->reverseArrangement);
    } else if (roles & kRoleGridGroup) {
        const auto* gr = static_cast<const GridLayoutGroup*>(c);
        put(gr->cellSize.x);
        put(gr->cellSize.y);
        put(gr->spacing.x);
        put(gr->spacing.y);
        put(static_cast<float>(gr->startCorner));
        put(static_cast<float>(gr->startAxis));
        put(static_cast<float>(gr->constraint));
        put(static_cast<float>(gr->constraintCount));
    } else if (roles & kRoleLayoutElement) {
        const auto* e = static_cast<const LayoutElement*>(c);
        put(e->ignoreLayout);
        put(e->minWidth);
        put(e->minHeight);
        put(e->preferredWidth);
        put(e->preferredHeight);
        put(e->flexibleWidth);
        put(e->flexibleHeight);
    } else if (roles & kRoleSizeFitter) {
        const auto* f = static_cast<const ContentSizeFitter*>(c);
        put(static_cast<float>(f->horizontalFit));
        put(static_cast<float>(f->verticalFit));
    } else if (roles & kRoleAspectFitter) {
        const auto* a = static_cast<const AspectRatioFitter*>(c);
        put(static_cast<float>(a->aspectMode));
        put(a->aspectRatio);
    }
}

// Finds changes to plain fields, which have no setter to mark the layout dirty, by comparing them
// with the values last seen.
void UISystem::CheckControllers() {
    std::array<float, 24> now;
    for (Controller& k : controllers_) {
        SnapshotController(k.component, now);
        // Compared as bits: a NaN field that stays NaN is no change.
        if (std::equal(now.begin(), now.end(), k.applied.begin(),
                       [](float a, float b) { return a == b || (a != a && b != b); }))
            continue;
        k.applied = now;
        if (RectTransform* rt = RectOf(k.component->gameObject())) {
            // Both are marked, because settings such as padding can affect the object's own size
            // and the placing of its children.
            UILayout::MarkDirty(rt);
            UILayout::MarkChildrenDirty(rt);
        }
    }
}

void UISystem::UpdateLayout() {
    // Scalers run before any layout, so a changed screen size has reached scaleFactor when the
    // trees are laid out.
    for (Canvas* c : canvases_) {
        if (!c->isRootCanvas()) continue;
        if (auto* s = UIComponentOn<CanvasScaler>(c->gameObject())) s->Apply();
    }
    auto layoutAll = [this] {
        for (Canvas* c : canvases_) {
            if (!c->isRootCanvas()) continue;
            if (RectTransform* rt = c->rectTransform()) UILayout::LayoutTree(rt);
        }
    };
    layoutAll();
    // Scroll views keep their content in view; a clamp that moved one lays out once more.
    bool moved = false;
    // Clamp stands first in the "or" so that it runs for each scroll view, even after one has
    // moved.
    for (ScrollRect* s : scrollRects_)
        moved = s->Clamp() || moved;
    if (moved) layoutAll();
}

void UISystem::SortCanvases(std::vector<Canvas*>& out) const {
    out.clear();
    for (Canvas* c : canvases_) {
        if (c->isActiveAndEnabled() && DrawsOnItsOwn(c)) out.push_back(c);
    }
    // Back to front: overlay canvases come last, then the sorting order decides, then the
    // hierarchy. An overlay canvas with order 0 therefore lies in front of a world-space one with
    // order 100.
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        const int ga = a->effectiveRenderMode() == RenderMode::ScreenSpaceOverlay ? 1 : 0;
        const int gb = b->effectiveRenderMode() == RenderMode::ScreenSpaceOverlay ? 1 : 0;
        if (ga != gb) return ga < gb;
        const int sa = a->effectiveSortingOrder(), sb = b->effectiveSortingOrder();
        if (sa != sb) return sa < sb;
        return BeforeInHierarchy(a->gameObject(), b->gameObject());
    });
}

Graphic* UISystem::Raycast(Vector2 screen, std::vector<Graphic*>* all) {
    ++stats.raycasts;
    // Hits are tested against laid-out rectangles, so changes made earlier in the same frame must
    // be applied first.
    UpdateLayout();
    SortCanvases(sorted_);
    HitWalk walk;
    walk.all = all;
    for (auto it = sorted_.rbegin(); it != sorted_.rend(); ++it) {
        const Canvas* c = *it;
        const Canvas* root = c->rootCanvas();
        if (!UILayout::ScreenToCanvas(root, screen, walk.point)) continue;
        Rect clip;
        // The walk starts at this canvas and doesn't pass the masks above a nested one, so their
        // clip is gathered here.
        const bool clipped = !c->isRootCanvas() && MasksAbove(c->gameObject(), clip);
        if (clipped && !Contains(clip, walk.point)) continue;
        if (walk.Visit(c->gameObject(), clip, clipped, true) && !all) return walk.first;
        if (walk.first && !all) return walk.first;
    }
    return walk.first;
}

const UISystem::Pointer* UISystem::FindPointer(int finger) const {
    for (const Pointer& p : pointers_) {
        if (p.finger == finger) return &p;
    }
    return nullptr;
}

bool UISystem::AnyPointerOverUI() const {
    return std::any_of(pointers_.begin(), pointers_.end(),
                       [](const Pointer& p) { return p.overUI; });
}

void UISystem::SetSelected(GameObject* object) {
    GameObject* old = selected_.get();
    // Selecting the same object again calls no hooks, which also stops hooks that select from
    // within a hook from looping.
    if (old == object) return;
    // Set before the hooks run, so they already see the new selection.
    selected_ = object;
    if (old) {
        for (auto* s : old->GetComponents<Selectable>())
            s->OnDeselect();
    }
    // A deselect hook may have selected something else.
    if (object && selected_.get() == object) {
        for (auto* s : object->GetComponents<Selectable>())
            s->OnSelect();
    }
}

void UISystem::Forget(Selectable* s) {
    for (Pointer& p : pointers_) {
        if (p.pressed.get() == s) p.pressed = nullptr;
    }
    // Cleared without OnDeselect, as the control is being disabled and does its own clean-up.
    if (selected_.get() == s->gameObject()) selected_ = nullptr;
}

void UISystem::RoutePointers() {
    // Ended pointers are kept until the next call, so questions about the finger still get an
    // answer in the frame of its release.
    std::erase_if(pointers_, [](const Pointer& p) { return p.ended; });
    const int n = Input::touchCount();
    for (int i = 0; i < n; ++i) {
        const Touch t = Input::GetTouch(i);
        Pointer* p = nullptr;
        for (Pointer& q : pointers_) {
            if (q.finger == t.fingerId) p = &q;
        }
        if (!p) {
            if (t.phase != TouchPhase::Began) continue;  // began before the UI existed
            pointers_.push_back({});
            // Taken after the push, because growing the vector can move its elements.
            p = &pointers_.back();
            p->finger = t.fingerId;
        }
        PointerEventData e{t.fingerId, t.position, t.pressPosition};
        switch (t.phase) {
            case TouchPhase::Began: {
                Graphic* hit = Raycast(t.position, nullptr);
                p->overUI = hit != nullptr;
                p->pressPosition = t.position;
                p->dragging = false;
                Selectable* control = hit ? ControlOf(hit) : nullptr;
                if (control && !control->IsInteractable()) control = nullptr;
                // Touching empty space or a disabled control passes null, which deselects and so
                // ends a running text edit.
                SetSelected(control ? control->gameObject() : nullptr);
                // Selecting may hide it (an edit that ended closes a menu).
                if (control && control->IsInteractable()) {
                    p->pressed = control;
                    control->OnPointerDown(e);
                }
                // Found even when a control was pressed, so a drag that starts on a button can
                // still scroll the list around it.
                ScrollRect* scroll = nullptr;
                for (const GameObject* o = hit ? hit->gameObject() : nullptr; o && !scroll;
                     o = o->parentObject()) {
                    if (auto* s = UIComponentOn<ScrollRect>(o); s && s->isActiveAndEnabled())
                        scroll = s;
                }
                p->dragTarget = scroll;
                break;
            }
            case TouchPhase::Moved: {
                p->overUI = Raycast(t.position, nullptr) != nullptr;
                ScrollRect* scroll = p->dragTarget.get();
                // The distance is measured from the press, not from the last move, so slow drags
                // add up to the threshold as well.
                if (scroll && !p->dragging &&
                    Vector2::Distance(t.position, p->pressPosition) > EventSystem::kDragThreshold) {
                    p->dragging = true;
                    // The scroll view takes over the touch: the control gets a cancel instead of a
                    // release, and lifting the finger later clicks nothing.
                    if (Selectable* s = p->pressed.get()) s->OnPointerCancel(e);
                    p->pressed = nullptr;
                    scroll->OnBeginDrag(e);
                }
                if (p->dragging && scroll) scroll->OnDrag(e, t.deltaPosition);
                break;
            }
            case TouchPhase::Stationary:
                break;
            case TouchPhase::Ended: {
                Graphic* hit = Raycast(t.position, nullptr);
                p->overUI = hit != nullptr;
                if (Selectable* s = p->pressed.get()) {
                    // Cleared before the hooks, so code they call no longer sees this control as
                    // pressed.
                    p->pressed = nullptr;
                    s->OnPointerUp(e);
                    Selectable* under = hit ? ControlOf(hit) : nullptr;
                    // A click needs the release over the control that was pressed. Interactability
                    // is tested again, since OnPointerUp or something earlier in the touch may
                    // have changed it.
                    if (under == s && s->IsInteractable()) {
                        ++stats.clicks;
                        s->OnPointerClick(e);
                    }
                }
                if (ScrollRect* scroll = p->dragTarget.get(); scroll && p->dragging)
                    scroll->OnEndDrag(e);
                p->dragging = false;
                p->ended = true;
                break;
            }
            case TouchPhase::Canceled: {
                // The press is taken back without a click, and a running drag is still ended so
                // that the scroll view isn't left dragging.
                if (Selectable* s = p->pressed.get()) s->OnPointerCancel(e);
                p->pressed = nullptr;
                if (ScrollRect* scroll = p->dragTarget.get(); scroll && p->dragging)
                    scroll->OnEndDrag(e);
                p->dragging = false;
                p->ended = true;
                break;
            }
        }
    }
}

void UISystem::Frame() {
    // The order matters: changed settings mark layouts dirty, layout then applies them, and
    // touches meet the new rectangles. The keyboard comes last because a touch may have started or
    // ended the edit.
    CheckControllers();
    UpdateLayout();
    RoutePointers();
    if (InputField* f = editing_.get()) f->ProcessKeyboard();
}

}  // namespace engine::detail

namespace engine {

using detail::UISystem;

bool EventSystem::IsPointerOverUI() {
    const UISystem* ui = UISystem::Find();
    return ui && ui->AnyPointerOverUI();
}

bool EventSystem::IsPointerOverUI(int fingerId) {
    const UISystem* ui = UISystem::Find();
    const UISystem::Pointer* p = ui ? ui->FindPointer(fingerId) : nullptr;
    // A finger that isn't being tracked counts as not over the UI.
    return p && p->overUI;
}

bool EventSystem::IsPointOverUI(Vector2 screenPoint) {
    return RaycastTopmost(screenPoint) != nullptr;
}

void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<Graphic*>& out) {
    // Emptied even when there is no UI, so the caller never reads old hits.
    out.clear();
    if (UISystem* ui = UISystem::Find()) ui->Raycast(screenPoint, &out);
}

Graphic* EventSystem::RaycastTopmost(Vector2 screenPoint) {
    UISystem* ui = UISystem::Find();
    return ui ? ui->Raycast(screenPoint, nullptr) : nullptr;
}

Selectable* EventSystem::ControlAt(Vector2 screenPoint) {
    Graphic* g = RaycastTopmost(screenPoint);
    return g ? detail::ControlOf(g) : nullptr;
}

GameObject* EventSystem::currentSelectedGameObject() {
    const UISystem* ui = UISystem::Find();
    return ui ? ui->selected() : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    // Get, unlike in the queries around it: a selection needs a UISystem to hold it.
    if (UISystem* ui = UISystem::Get()) ui->SetSelected(object);
}

Selectable* EventSystem::pressedControl(int fingerId) {
    const UISystem* ui = UISystem::Find();
    const UISystem::Pointer* p = ui ? ui->FindPointer(fingerId) : nullptr;
    // Null also once a drag has taken the touch over from the control.
    return p ? p->pressed.get() : nullptr;
}

void EventSystem::UpdateLayout() {
    if (UISystem* ui = UISystem::Find()) ui->UpdateLayout();
}

EventSystem::Stats EventSystem::stats() {
    const UISystem* ui = UISystem::Find();
    return ui ? ui->stats : Stats{};
}

void EventSystem::SortedCanvases(std::vector<Canvas*>& out) {
    out.clear();
    if (const UISystem* ui = UISystem::Find()) ui->SortCanvases(out);
}

}  // namespace engine
