/*
 * Computes the rectangles of a RectTransform tree and converts between canvas units and screen
 * pixels. A change only sets flags: layoutDirty_ on the rectangle itself and childLayoutDirty_ on
 * its ancestors, as a trail leading to it. EnsureLayout starts at the top rectangle and follows
 * the flags down, parents before children, because a child is computed from its parent's size.
 * ApplyGroup hands children a driven rectangle that ComputeRect uses in place of their anchors,
 * with wanted sizes taken from GetSizes. The y axis points up, while groups fill from the top.
 */
#include "UILayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "UIRoles.h"
#include "UISystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/graphics/Camera.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine::detail {

namespace {

template <class T>
T* Enabled(const GameObject* g) {
    return UIComponentOn<T>(g, true);
}

float Finite(float v, float fallback = 0) {
    return std::isfinite(v) ? v : fallback;
}

// A child a layout group places: active, with a rectangle, not ignoring layout.
RectTransform* GroupChild(const GameObject* child) {
    // Tests the child's own active flag, so a group under a hidden parent still counts the same
    // children.
    if (!child->activeSelf()) return nullptr;
    RectTransform* rt = RectOf(child);
    if (!rt || !rt->enabled()) return nullptr;
    if (const LayoutElement* e = Enabled<LayoutElement>(child); e && e->ignoreLayout)
        return nullptr;
    return rt;
}

// 0 for the start of the axis (left, top), 0.5 centre, 1 end (right, bottom).
float AlignAlong(TextAnchor a, int axis) {
    // Relies on TextAnchor running row by row in threes: value 5 gives 5 % 3 = 2, so 1 (right),
    // and 5 / 3 = 1, so 0.5 (middle).
    const int i = static_cast<int>(a);
    return axis == 0 ? (i % 3) * 0.5f : (i / 3) * 0.5f;
}

struct GroupSizes {
    UILayout::Sizes s;
    float size = 0;  // the child's own size (sizeDelta) when the group does not control it
};

// A width hint below 0 means the width is not known. A child whose size the group does not control
// reports its own size as both minimum and preferred.
UILayout::Sizes ChildSizes(const RectTransform* c, int axis, bool control, bool force,
                           float widthHint) {
    UILayout::Sizes s;
    if (control) {
        s = UILayout::GetSizes(c, axis, widthHint);
    } else {
        const float own = c->sizeDelta()[axis];
        s = {own, own, 0};
    }
    // Forced expansion gives a child at least one share of the spare room; a larger flexible value
    // of its own is kept.
    if (force) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

// Along an axis of `length`: sizes of the children from their sizes (shared by flexibility
// when there is room, shrunk towards their minimums when not).
float Share(const UILayout::Sizes& s, float length, float totalMin, float totalPref,
            float totalFlex) {
    // With 300 to fill and preferred sizes 100 and 50, both with flexibility 1, the spare 150 is
    // split into 75 each: 175 and 125.
    if (length >= totalPref) {
        if (totalFlex <= 0) return s.preferred;
        return s.preferred + (length - totalPref) * s.flexible / totalFlex;
    }
    // Equal totals would make the division below 0 / 0.
    if (totalPref <= totalMin) return s.min;
    // When even the minimums do not fit, t is held at 0: children keep their minimum and run past
    // the end. With total minimum 40, total preferred 200 and length 120, t is 0.5, so a child of
    // 20 to 100 gets 60.
    const float t = std::clamp((length - totalMin) / (totalPref - totalMin), 0.0f, 1.0f);
    return s.min + (s.preferred - s.min) * t;
}

// Along the group's direction the children's sizes add up; across it the largest counts. The
// children's flexibility is not passed on, so a group that should itself stretch needs a
// LayoutElement for that.
UILayout::Sizes HVGroupSizes(const HorizontalOrVerticalLayoutGroup& g, const GameObject* obj,
                             int axis, float widthHint) {
    // True for heights in a column and for widths in a row.
    const bool alongAxis = (axis == 1) == g.vertical();
    const bool control = axis == 0 ? g.childControlWidth : g.childControlHeight;
    const bool force = axis == 0 ? g.childForceExpandWidth : g.childForceExpandHeight;
    const float pad = axis == 0 ? g.padding.horizontal() : g.padding.vertical();
    float childWidth = widthHint >= 0 ? widthHint - g.padding.horizontal() : -1;
    UILayout::Sizes out;
    int n = 0;
    for (auto& child : obj->children()) {
        RectTransform* c = GroupChild(child.get());
        if (!c) continue;
        float hint = -1;
        // Only a column can say in advance how wide its children will be, namely the full inner
        // width. In a row the split of the width is not known here, so heights are measured
        // without a hint.
        if (axis == 1 && g.vertical()) hint = childWidth;
        const UILayout::Sizes s = ChildSizes(c, axis, control, force, hint);
        if (alongAxis) {
            out.min += s.min;
            out.preferred += s.preferred;
        } else {
            out.min = std::max(out.min, s.min);
            out.preferred = std::max(out.preferred, s.preferred);
        }
        ++n;
    }
    // There is one gap fewer than children: three with spacing 10 add 20. Without children only
    // the padding remains.
    if (alongAxis && n > 1) {
        out.min += g.spacing * static_cast<float>(n - 1);
        out.preferred += g.spacing * static_cast<float>(n - 1);
    }
    out.min += pad;
    out.preferred += pad;
    return out;
}

int CountGroupChildren(const GameObject* obj) {
    int n = 0;
    for (auto& child : obj->children())
        n += GroupChild(child.get()) ? 1 : 0;
    return n;
}

// Columns and rows of a grid of n cells inside `width` (its own when < 0).
void GridShape(const GridLayoutGroup& g, int n, float width, int& cols, int& rows) {
    // At least 1, because the count is a divisor below.
    const int count = std::max(1, g.constraintCount);
    if (g.constraint == GridLayoutGroup::Constraint::FixedColumnCount) {
        cols = count;
        // Division rounded up: 7 cells in 3 columns take (7 + 2) / 3 = 3 rows.
        rows = (n + cols - 1) / cols;
    } else if (g.constraint == GridLayoutGroup::Constraint::FixedRowCount) {
        rows = count;
        cols = (n + rows - 1) / rows;
    } else {
        const float inner = width - g.padding.horizontal();
        const float step = g.cellSize.x + g.spacing.x;
        // One spacing is added because the last cell has no gap after it: an inner width of 320
        // with cells of 100 and spacing 10 gives 330 / 110 = 3 columns, where 320 / 110 would give
        // 2. With the width unknown the grid is made about square, so 7 cells get 3 columns.
        cols = step > 0 && width >= 0
                   ? std::max(1, static_cast<int>(std::floor((inner + g.spacing.x) / step)))
                   : std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))));
        rows = (n + cols - 1) / cols;
    }
    cols = std::max(cols, 1);
    rows = std::max(rows, 0);
}

// The hint is used for the height alone; when the width is asked for, it is the very thing being
// worked out.
UILayout::Sizes GridSizes(const GridLayoutGroup& g, const GameObject* obj, int axis,
                          float widthHint) {
    const int n = CountGroupChildren(obj);
    int cols = 0, rows = 0;
    GridShape(g, n, axis == 1 ? widthHint : -1, cols, rows);
    // GridShape reports at least one column even without cells, which would add a cell's width to
    // an empty grid.
    if (n == 0) cols = rows = 0;
    UILayout::Sizes s;
    if (axis == 0) {
        // Columns beyond the number of cells take no width: 2 cells with 5 fixed columns are 2
        // cells wide.
        const int c = std::min(cols, std::max(n, 0));
        s.preferred = g.padding.horizontal() + c * g.cellSize.x + std::max(0, c - 1) * g.spacing.x;
        // Fixed columns cannot wrap, so their minimum is the full width. Otherwise the minimum is
        // one cell, or just the padding when empty.
        s.min = g.constraint == GridLayoutGroup::Constraint::FixedColumnCount
                    ? s.preferred
                    : g.padding.horizontal() + (n > 0 ? g.cellSize.x : 0);
    } else {
        s.preferred =
            g.padding.vertical() + rows * g.cellSize.y + std::max(0, rows - 1) * g.spacing.y;
        s.min = s.preferred;
    }
    return s;
}

}  // namespace

// Rectangles that merely touch count as apart. The result then has size 0, never a negative one,
// which callers test for.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Covers the masks on the ancestors, not one on the object itself. `clip` is written only when the
// result is true. It reads stored rectangles, so the layout must be current before the call.
bool MasksAbove(const GameObject* g, Rect& clip) {
    bool clipped = false;
    for (const GameObject* p = g->parentObject(); p; p = p->parentObject()) {
        if (!UIComponentOn<RectMask2D>(p, true)) continue;
        const RectTransform* rt = RectOf(p);
        if (!rt) continue;
        const Rect r = UILayout::LastCanvasRect(rt);
        clip = clipped ? Intersect(clip, r) : r;
        clipped = true;
    }
    return clipped;
}

// Looks at the direct parent and no further: a plain object in between cuts the chain, and the
// rectangle below it becomes the top of its own tree.
RectTransform* UILayout::ParentRect(const RectTransform* rt) {
    const GameObject* g = rt->gameObject();
    const GameObject* p = g ? g->parentObject() : nullptr;
    return p ? RectOf(p) : nullptr;
}

// The const is cast away because const getters such as rect() start a layout that writes into the
// tree.
RectTransform* UILayout::TopRect(const RectTransform* rt) {
    auto* top = const_cast<RectTransform*>(rt);
    while (RectTransform* p = ParentRect(top))
        top = p;
    return top;
}

Canvas* UILayout::CanvasOn(const GameObject* g) {
    return g ? Enabled<Canvas>(g) : nullptr;
}

void UILayout::MarkDirty(RectTransform* rt) {
    rt->layoutDirty_ = true;
    // The walk stops at the first ancestor already marked, which makes repeated changes cheap.
    // That relies on a marked rectangle having its whole chain above marked too; a break in the
    // trail would hide changes from LayoutTree.
    for (RectTransform* p = ParentRect(rt); p && !p->childLayoutDirty_; p = ParentRect(p))
        p->childLayoutDirty_ = true;
}

// Leaves the rectangle's own layoutDirty_ alone: what changed is how its children are placed.
void UILayout::MarkChildrenDirty(RectTransform* rt) {
    if (rt->childLayoutDirty_) return;
    rt->childLayoutDirty_ = true;
    for (RectTransform* p = ParentRect(rt); p && !p->childLayoutDirty_; p = ParentRect(p))
        p->childLayoutDirty_ = true;
}

// The count lets layout skip component lookups on rectangles without controllers. Both marks are
// needed, since a fitter changes this rectangle and a group changes its children.
void UILayout::CountController(RectTransform* rt, int delta) {
    rt->controllers_ = std::max(0, rt->controllers_ + delta);
    MarkDirty(rt);
    MarkChildrenDirty(rt);
}

// Returns the stored result without running a layout, for callers that have already updated it.
Rect UILayout::LastCanvasRect(const RectTransform* rt) {
    return {rt->canvasMin_.x, rt->canvasMin_.y, rt->rect_.width, rt->rect_.height};
}

// Lays out the whole tree rather than this branch, since a rectangle depends on its ancestors and,
// through groups, on its siblings. On an unchanged tree this costs the walk to the top and a few
// comparisons.
void UILayout::EnsureLayout(const RectTransform* rt) {
    if (!rt->gameObject()) return;
    LayoutTree(TopRect(rt));
}

// A zero, negative or non-finite factor becomes 1, so callers can divide by the result.
float UILayout::ScaleOf(const Canvas* root) {
    const float s = root ? root->scaleFactor : 1;
    return std::isfinite(s) && s > 0 ? s : 1;
}

// A screen 1920 pixels wide at scale 2 makes a canvas 960 units wide. World-space canvases and
// trees without a canvas take their size delta as it stands.
Vector2 UILayout::RootSize(const RectTransform* top) {
    const Canvas* c = CanvasOn(top->gameObject());
    if (!c || c->renderMode == RenderMode::WorldSpace) return top->sizeDelta_;
    const float s = ScaleOf(c);
    return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

bool UILayout::LayoutTree(RectTransform* top) {
    Canvas* c = CanvasOn(top->gameObject());
    bool full = top->layoutDirty_;
    if (c) {
        const float s = ScaleOf(c);
        // A resized window or a changed scale sets no dirty flag, so they are noticed by comparing
        // with the values last applied.
        if (c->appliedScale_ != s || c->appliedWidth_ != Screen::width() ||
            c->appliedHeight_ != Screen::height() || c->appliedMode_ != c->renderMode) {
            c->appliedScale_ = s;
            c->appliedWidth_ = Screen::width();
            c->appliedHeight_ = Screen::height();
            c->appliedMode_ = c->renderMode;
            full = true;
        }
    }
    if (!full && !top->childLayoutDirty_) return false;
    if (UISystem* ui = UISystem::Find()) ++ui->stats.layoutPasses;
    bool changed = false;
    if (full) {
        const Vector2 size = RootSize(top);
        // The origin is the pivot: a width of 800 with pivot 0.5 starts at x -400.
        const Rect r{-top->pivot_.x * size.x, -top->pivot_.y * size.y, size.x, size.y};
        changed = r != top->rect_ || top->canvasMin_ != Vector2();
        changed = changed || top->layoutDirty_;
        top->rect_ = r;
        top->canvasMin_ = {};
        top->layoutDirty_ = false;
        if (UISystem* ui = UISystem::Find()) ++ui->stats.rectsComputed;
    }
    // A full pass counts as a change even if the top came out the same, so its direct children are
    // recomputed.
    LayoutChildren(top, changed || full);
    return true;
}

// Expects the node's own rectangle to be final. The group runs first, because the loop over the
// children then turns its driven rectangles into real ones.
void UILayout::LayoutChildren(RectTransform* node, bool nodeChanged) {
    GameObject* g = node->gameObject();
    bool grouped = false;
    // A change further down is reason enough to run the group again, since a child's content can
    // alter the size it asks for.
    if (node->controllers_ > 0 && (nodeChanged || node->childLayoutDirty_)) {
        if (Enabled<LayoutGroup>(g)) {
            ApplyGroup(node);
            grouped = true;
        }
    }
    if (!grouped && (nodeChanged || node->childLayoutDirty_)) {
        // No group here (any more): the children follow their own anchors.
        for (auto& child : g->children()) {
            if (RectTransform* c = RectOf(child.get()); c && c->driven_) {
                c->driven_ = false;
                c->layoutDirty_ = true;
            }
        }
    }
    for (auto& child : g->children()) {
        RectTransform* c = RectOf(child.get());
        if (!c) continue;
        bool cChanged = false;
        // A rectangle with a controller may take its size from its content, so a change below it
        // calls for a new size even though its own flag is clear.
        const bool fitted = c->controllers_ > 0 && c->childLayoutDirty_;
        if (nodeChanged || c->layoutDirty_ || grouped || fitted) {
            // ComputeRect stands first so that || cannot skip it. The dirty flag counts as a
            // change as well, and is read here before the next line clears it.
            cChanged = ComputeRect(c, node) || c->layoutDirty_;
            c->layoutDirty_ = false;
        }
        // Branches that neither changed nor hold a marked rectangle are not entered, which keeps a
        // small change cheap in a large tree.
        if (cChanged || c->childLayoutDirty_) LayoutChildren(c, cChanged);
    }
    // Cleared last, because the tests above still read it.
    node->childLayoutDirty_ = false;
}

// Needs the parent's rectangle to be computed already. The result says whether the size, pivot
// offset or canvas position differs from before, and so whether the children must follow.
bool UILayout::ComputeRect(RectTransform* c, const RectTransform* parent) {
    if (UISystem* ui = UISystem::Find()) ++ui->stats.rectsComputed;
    const Vector2 P = parent->rect_.size();
    Vector2 min, size;
    if (c->driven_) {
        // A driven rectangle is measured from the parent's lower-left corner and replaces anchors
        // and offsets entirely.
        min = {c->drivenRect_.x, c->drivenRect_.y};
        size = c->drivenRect_.size();
    } else {
        // In a parent 400 wide with both anchors at 0.5, position 10, size 100 and pivot 0.5, the
        // minimum is 200 - 40 = 160 and the maximum 200 + 60 = 260.
        min = Vector2::Scale(c->anchorMin_, P) + c->offsetMin();
        const Vector2 max = Vector2::Scale(c->anchorMax_, P) + c->offsetMax();
        size = max - min;
    }
    if (c->controllers_ > 0) {
        const GameObject* g = c->gameObject();
        // Taken before the fitters change the size, so the rectangle can grow or shrink around
        // this point.
        const Vector2 pivotAt = min + Vector2::Scale(size, c->pivot_);
        bool centred = false;
        // In a driven child the group has already decided the size, so the content fitter stays
        // out of it.
        if (const ContentSizeFitter* f = Enabled<ContentSizeFitter>(g); f && !c->driven_) {
            using Fit = ContentSizeFitter::FitMode;
            if (f->horizontalFit != Fit::Unconstrained) {
                const Sizes s = GetSizes(c, 0, -1);
                size.x = f->horizontalFit == Fit::MinSize ? s.min : s.preferred;
            }
            if (f->verticalFit != Fit::Unconstrained) {
                // Width comes first because the height of wrapped text depends on it; size.x here
                // is already the fitted width.
                const Sizes s = GetSizes(c, 1, size.x);
                size.y = f->verticalFit == Fit::MinSize ? s.min : s.preferred;
            }
        }
        if (const AspectRatioFitter* a = Enabled<AspectRatioFitter>(g)) {
            const float ratio = a->aspectRatio;
            using Mode = AspectRatioFitter::AspectMode;
            if (std::isfinite(ratio) && ratio > 0) {
                switch (a->aspectMode) {
                    case Mode::None:
                        break;
                    case Mode::WidthControlsHeight:
                        size.y = size.x / ratio;
                        break;
                    case Mode::HeightControlsWidth:
                        size.x = size.y * ratio;
                        break;
                    case Mode::FitInParent:
                    case Mode::EnvelopeParent: {
                        const bool fit = a->aspectMode == Mode::FitInParent;
                        // Starts from the parent's full width and switches to its full height when
                        // that misses. In a parent of 400 by 200 at ratio 1 the first try is 400
                        // by 400: too tall for FitInParent, which takes 200 by 200, while
                        // EnvelopeParent keeps it because it covers the parent.
                        Vector2 s{P.x, P.x / ratio};
                        if (fit ? s.y > P.y : s.y < P.y) s = {P.y * ratio, P.y};
                        size = s;
                        centred = true;
                        break;
                    }
                }
            }
        }
        // Fitted sizes keep the pivot where the anchors put it; a fit to the parent centres.
        min = centred ? (P - size) * 0.5f : pivotAt - Vector2::Scale(size, c->pivot_);
    }
    // A NaN left in place would differ from itself in the comparison below and be reported as a
    // change on each pass, besides spreading to the children.
    size = {Finite(size.x), Finite(size.y)};
    min = {Finite(min.x), Finite(min.y)};
    const Rect r{-c->pivot_.x * size.x, -c->pivot_.y * size.y, size.x, size.y};
    // Canvas positions add up from parent to child, so a parent that moved makes its children's
    // stored positions stale.
    const Vector2 cm = parent->canvasMin_ + min;
    const bool changed = r != c->rect_ || cm != c->canvasMin_;
    c->rect_ = r;
    c->canvasMin_ = cm;
    return changed;
}

// Takes the first source that applies: a layout group, then a graphic, then the rectangle's own
// size delta. A LayoutElement then overrides single values. Nested groups are measured through
// ChildSizes, which calls back here for the children they control.
UILayout::Sizes UILayout::GetSizes(const RectTransform* rt, int axis, float widthHint) {
    const GameObject* g = rt->gameObject();
    Sizes s;
    bool found = false;
    if (rt->controllers_ > 0) {
        if (const auto* hv = Enabled<HorizontalOrVerticalLayoutGroup>(g)) {
            s = HVGroupSizes(*hv, g, axis, widthHint);
            found = true;
        } else if (const auto* grid = Enabled<GridLayoutGroup>(g)) {
            s = GridSizes(*grid, g, axis, widthHint);
            found = true;
        }
    }
    if (!found) {
        const Graphic* gr = Enabled<Graphic>(g);
        // An image without a sprite is a plain rectangle: its own size is what it wants.
        if (gr && (RolesOf(gr) & kRoleImage) && !static_cast<const Image*>(gr)->activeSprite())
            gr = nullptr;
        if (gr) {
            // The width matters to the height alone, so it is withheld when the width itself is
            // being asked for.
            const Vector2 p = gr->preferredSize(axis == 1 ? widthHint : -1);
            // The minimum is 0, so a tight group may shrink a graphic to nothing unless a
            // LayoutElement sets a minimum.
            s = {0, p[axis], 0};
            found = true;
        }
    }
    if (!found) {
        const float own = rt->sizeDelta_[axis];
        s = {own, own, 0};
    }
    if (const LayoutElement* e = Enabled<LayoutElement>(g)) {
        const float mn = axis == 0 ? e->minWidth : e->minHeight;
        const float pr = axis == 0 ? e->preferredWidth : e->preferredHeight;
        const float fl = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        // A negative value means not set and keeps what was found above; 0 is a real setting.
        if (mn >= 0) s.min = mn;
        if (pr >= 0) s.preferred = pr;
        if (fl >= 0) s.flexible = fl;
    }
    // A minimum of 80 with a preferred size of 50 gives 80 for both. Share interpolates from
    // minimum to preferred and needs them in this order.
    s.preferred = std::max(s.preferred, s.min);
    return s;
}

// Decides where the children go but writes only their driven rectangles and flags; LayoutChildren
// calls ComputeRect on them afterwards. The node's own rectangle must be current, since the room
// is measured from it.
void UILayout::ApplyGroup(RectTransform* node) {
    GameObject* g = node->gameObject();
    const Vector2 size = node->rect_.size();
    if (const auto* hv = Enabled<HorizontalOrVerticalLayoutGroup>(g)) {
        // Index 0 is x and 1 is y in the arrays below, so one piece of code serves rows and
        // columns.
        const int along = hv->vertical() ? 1 : 0;
        const int across = 1 - along;
        const RectOffset& pad = hv->padding;
        const float inner[2] = {size.x - pad.horizontal(), size.y - pad.vertical()};
        const bool control[2] = {hv->childControlWidth, hv->childControlHeight};
        const bool force[2] = {hv->childForceExpandWidth, hv->childForceExpandHeight};
        // Each child's sizes once: widths before heights (a text's height follows its width).
        struct Plan {
            RectTransform* c;
            Sizes along;
            float width;  // the width a vertical group gives it
        };
        // ApplyGroup never runs inside itself (sizes come from GetSizes), so one buffer
        // serves every group and stops growing once the largest group was laid out.
        static std::vector<Plan> plan;
        // The buffer is static and still holds the entries of the group laid out before.
        plan.clear();
        float totalMin = 0, totalPref = 0, totalFlex = 0;
        for (auto& child : g->children()) {
            RectTransform* c = GroupChild(child.get());
            if (!c) continue;
            const Sizes w = ChildSizes(c, 0, control[0], force[0], -1);
            // For a controlled width in a column, a forced or flexible child takes the full inner
            // width and others their preferred one. The height is then measured at that width. A
            // row uses Share for its widths instead.
            const float width = control[0] ? ((force[0] || w.flexible > 0) ? inner[0] : w.preferred)
                                           : c->sizeDelta_.x;
            const Sizes s = along == 1 ? ChildSizes(c, 1, control[1], force[1], width) : w;
            plan.push_back({c, s, width});
            totalMin += s.min;
            totalPref += s.preferred;
            totalFlex += s.flexible;
        }
        const int n = static_cast<int>(plan.size());
        const float gaps = hv->spacing * static_cast<float>(std::max(0, n - 1));
        const float avail = inner[along] - gaps;
        // Needs the totals of the loop above to be complete, because a child's share depends on
        // its siblings.
        auto alongSize = [&](const Plan& p) {
            return control[along] ? Share(p.along, avail, totalMin, totalPref, totalFlex)
                                  : p.along.preferred;
        };
        float used = 0;
        for (const Plan& p : plan)
            used += alongSize(p);
        // Held at 0 so that children too long for the group start at its leading edge instead of
        // before it. With 300 available, 200 used and centre alignment, the cursor starts at 50.
        const float leftover = std::max(0.0f, avail - used);
        float cursor = leftover * AlignAlong(hv->childAlignment, along);
        // Children in order, or from the end.
        for (int k = 0; k < n; ++k) {
            // With three children in reverse, k = 0 picks entry 2, so the last child takes the
            // first place.
            const Plan& p = plan[static_cast<size_t>(hv->reverseArrangement ? n - 1 - k : k)];
            RectTransform* c = p.c;
            float sz[2];
            sz[along] = alongSize(p);
            if (along == 1) {
                sz[0] = p.width;
            } else if (control[1]) {
                // A height across a row may depend on the width the row gave.
                const Sizes h = ChildSizes(c, 1, true, force[1], sz[0]);
                sz[1] = (force[1] || h.flexible > 0) ? inner[1] : h.preferred;
            } else {
                sz[1] = c->sizeDelta_.y;
            }
            // A child larger than the group makes this negative, except at the start of the axis,
            // where it stays 0; centred, it overhangs both sides equally.
            const float acrossPos =
                (inner[across] - sz[across]) * AlignAlong(hv->childAlignment, across);
            Rect r;
            if (along == 1) {
                // From the top down.
                const float top = size.y - pad.top - cursor;
                // In a group 300 high with top padding 10 and the cursor at 50, the child's top is
                // at 240; a height of 40 puts its lower edge at y 200.
                r = {pad.left + acrossPos, top - sz[1], sz[0], sz[1]};
            } else {
                const float x = pad.left + cursor;
                const float yTop = size.y - pad.top - acrossPos;
                r = {x, yTop - sz[1], sz[0], sz[1]};
            }
            cursor += sz[along] + hv->spacing;
            // An unchanged rectangle is not marked, so a branch that stayed the same is not laid
            // out again. The mark goes directly on the child, as the pass is on its way down to
            // it.
            if (!c->driven_ || c->drivenRect_ != r) c->layoutDirty_ = true;
            c->driven_ = true;
            c->drivenRect_ = r;
        }
    } else if (const auto* grid = Enabled<GridLayoutGroup>(g)) {
        const int n = CountGroupChildren(g);
        int cols = 0, rows = 0;
        GridShape(*grid, n, size.x, cols, rows);
        const bool byRow = grid->startAxis == GridLayoutGroup::Axis::Horizontal;
        // The row count follows from the columns when filling by rows, and back.
        if (!byRow && grid->constraint == GridLayoutGroup::Constraint::Flexible) {
            // Filling by columns, the height decides the rows: 210 inside the padding with cells
            // of 100 and spacing 10 gives 220 / 110 = 2 rows, and 5 cells then need 3 columns.
            const float step = grid->cellSize.y + grid->spacing.y;
            const float inner = size.y - grid->padding.vertical();
            rows = step > 0
                       ? std::max(1, static_cast<int>(std::floor((inner + grid->spacing.y) / step)))
                       : 1;
            cols = (n + rows - 1) / rows;
        }
        // Only the cells really present along the filling direction count, so 2 cells in a grid of
        // 5 columns are aligned as a block 2 wide.
        const int usedCols = byRow ? std::min(cols, n) : cols;
        const int usedRows = byRow ? rows : std::min(rows, n);
        const Vector2 cell = grid->cellSize;
        const float blockW = usedCols * cell.x + std::max(0, usedCols - 1) * grid->spacing.x;
        const float blockH = usedRows * cell.y + std::max(0, usedRows - 1) * grid->spacing.y;
        const float innerW = size.x - grid->padding.horizontal();
        const float innerH = size.y - grid->padding.vertical();
        const float x0 =
            grid->padding.left + (innerW - blockW) * AlignAlong(grid->childAlignment, 0);
        const float yTop =
            size.y - grid->padding.top - (innerH - blockH) * AlignAlong(grid->childAlignment, 1);
        const bool right = grid->startCorner == GridLayoutGroup::Corner::UpperRight ||
                           grid->startCorner == GridLayoutGroup::Corner::LowerRight;
        const bool lower = grid->startCorner == GridLayoutGroup::Corner::LowerLeft ||
                           grid->startCorner == GridLayoutGroup::Corner::LowerRight;
        int i = 0;
        for (auto& child : g->children()) {
            RectTransform* c = GroupChild(child.get());
            if (!c) continue;
            // By rows with 3 columns, cell 5 lands in column 2 of row 1; by columns with 2 rows,
            // cell 3 lands in column 1 of row 1.
            int col = byRow ? i % std::max(1, cols) : i / std::max(1, rows);
            int row = byRow ? i / std::max(1, cols) : i % std::max(1, rows);
            // Mirrors within the used block, so with 3 used columns the first cell goes to column
            // 2, at the right edge of the aligned block.
            if (right) col = usedCols - 1 - col;
            if (lower) row = usedRows - 1 - row;
            const Rect r{x0 + col * (cell.x + grid->spacing.x),
                         yTop - row * (cell.y + grid->spacing.y) - cell.y, cell.x, cell.y};
            if (!c->driven_ || c->drivenRect_ != r) c->layoutDirty_ = true;
            c->driven_ = true;
            c->drivenRect_ = r;
            ++i;
        }
    }
    // Children the group does not place (inactive, ignoring layout) follow their anchors.
    for (auto& child : g->children()) {
        RectTransform* c = RectOf(child.get());
        if (c && c->driven_ && !GroupChild(child.get())) {
            c->driven_ = false;
            c->layoutDirty_ = true;
        }
    }
}

// Screen-space canvases need just the scale. A world-space canvas may be turned, so its four
// corners are projected and the upright box around them is returned. With no camera or no top
// rectangle the result is empty.
Rect UILayout::CanvasToScreen(const Canvas* root, const Rect& r) {
    if (root->renderMode != RenderMode::WorldSpace) {
        const float s = ScaleOf(root);
        return {r.x * s, r.y * s, r.width * s, r.height * s};
    }
    const Camera* cam = root->worldCamera ? root->worldCamera.get() : Camera::main();
    const RectTransform* top = root->rectTransform();
    if (!cam || !top) return {};
    const Rect tr = top->rect_;
    const Vector2 c[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const Vector2& p : c) {
        // The top's rectangle starts at minus its pivot part, so adding it turns canvas units into
        // the canvas object's local space.
        const Vector3 w = top->transform()->TransformPoint({p.x + tr.x, p.y + tr.y, 0});
        const Vector3 s = cam->WorldToScreenPoint(w);
        // A corner on or behind the camera plane has no usable projection, so one such corner
        // makes the whole rectangle empty.
        if (!(s.z > 0)) return {};
        lo = Vector2::Min(lo, {s.x, s.y});
        hi = Vector2::Max(hi, {s.x, s.y});
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// The way back from screen to canvas units. `out` is written only when the result is true, so
// callers must check it.
bool UILayout::ScreenToCanvas(const Canvas* root, Vector2 screen, Vector2& out) {
    if (root->renderMode != RenderMode::WorldSpace) {
        out = screen / ScaleOf(root);
        return true;
    }
    const Camera* cam = root->worldCamera ? root->worldCamera.get() : Camera::main();
    const RectTransform* top = root->rectTransform();
    if (!cam || !top) return false;
    const Transform* t = top->transform();
    const Ray ray = cam->ScreenPointToRay({screen.x, screen.y, 0});
    // The canvas is treated as an endless plane through its position; points outside its rectangle
    // still convert. A ray that does not meet the plane gives false.
    const Plane plane(t->forward(), t->position());
    float enter = 0;
    if (!plane.Raycast(ray, enter)) return false;
    const Vector3 local = t->InverseTransformPoint(ray.GetPoint(enter));
    const Rect tr = top->rect_;
    // Takes off the pivot shift that CanvasToScreen adds: local x -400 on a canvas whose rectangle
    // starts at -400 is canvas x 0.
    out = {local.x - tr.x, local.y - tr.y};
    return true;
}

}  // namespace engine::detail
