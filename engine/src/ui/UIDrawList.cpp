/*
 * Lists what each canvas draws, with rectangles and clips in screen pixels. The layout is updated
 * first and the canvases are sorted; then a Walker goes through each canvas depth first, a
 * parent's graphic before those of its children. Clips are passed down by value, so a mask narrows
 * its own branch and leaves its siblings alone.
 */
#include "engine/ui/UIDrawList.h"

#include "UILayout.h"
#include "UIRoles.h"
#include "UISystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

using detail::Intersect;
using detail::UILayout;

namespace {

struct Walker {
    const Canvas* root = nullptr;
    UIDrawnCanvas* out = nullptr;

    // Visibility is judged by the element's rectangle, not by the part its picture fills. The clip
    // is stored beside the full rectangle, which is not cut down here.
    void Add(const Graphic* g, const Rect& canvasRect, const Rect& drawnCanvas, const Rect& clip,
             bool clipped) {
        if (clipped) {
            const Rect shown = Intersect(canvasRect, clip);
            if (shown.width <= 0 || shown.height <= 0) return;
        }
        UIDrawnGraphic d;
        d.graphic = g;
        d.screenRect = UILayout::CanvasToScreen(root, canvasRect);
        d.drawnScreenRect = UILayout::CanvasToScreen(root, drawnCanvas);
        d.clipped = clipped;
        if (clipped) d.clipRect = UILayout::CanvasToScreen(root, clip);
        out->graphics.push_back(d);
    }

    // `start` marks the canvas the walk begins on; without it a canvas with its own sorting would
    // turn itself away at the test below.
    void Visit(const GameObject* g, Rect clip, bool clipped, bool start) {
        if (!g->activeInHierarchy()) return;
        if (!start) {
            // A nested canvas that sorts on its own is drawn in its own place.
            if (const Canvas* c = g->GetComponent<Canvas>()) {
                if (!c->enabled() || c->overrideSorting) return;
            }
        }
        const RectTransform* rt = RectOf(g);
        // An object without a rectangle ends its branch: its children are not visited either.
        if (!rt) return;
        const Rect r = UILayout::LastCanvasRect(rt);
        // An enabled Image wins over a Text on the same object, even when it is fully transparent.
        // A graphic that is not drawn does not stop the walk to its children.
        if (const Image* im = detail::UIComponentOn<Image>(g, true)) {
            const Rect own = rt->rect();
            const Rect d = im->drawnRect();
            if (im->color.a > 0 && d.width > 0 && d.height > 0) {
                // drawnRect is in the element's own space; the canvas rectangle is the same
                // rectangle moved to the canvas's origin.
                const Rect dc{r.x + (d.x - own.x), r.y + (d.y - own.y), d.width, d.height};
                Add(im, r, dc, clip, clipped);
            }
        } else if (const Text* t = detail::UIComponentOn<Text>(g, true)) {
            if (t->color.a > 0 && !t->text().empty()) Add(t, r, r, clip, clipped);
        }
        // The mask takes effect after the object's own graphic was added, so it clips the children
        // but not its own picture. An empty clip ends the branch, as nothing below could show.
        if (detail::UIComponentOn<RectMask2D>(g, true)) {
            clip = clipped ? Intersect(clip, r) : r;
            clipped = true;
            if (clip.width <= 0 || clip.height <= 0) return;
        }
        for (auto& k : g->children())
            Visit(k.get(), clip, clipped, false);
    }
};

}  // namespace

void ListUIDrawList(std::vector<UIDrawnCanvas>& out) {
    // Cleared before the lookup, so the caller gets an empty list when there is no UISystem.
    out.clear();
    detail::UISystem* ui = detail::UISystem::Find();
    if (!ui) return;
    ui->UpdateLayout();
    std::vector<Canvas*> canvases;
    ui->SortCanvases(canvases);
    for (const Canvas* c : canvases) {
        UIDrawnCanvas dc;
        dc.canvas = c;
        dc.scale = UILayout::ScaleOf(c->rootCanvas());
        Walker w;
        w.root = c->rootCanvas();
        w.out = &dc;
        Rect clip;
        // The walk starts at the canvas and would miss masks on objects above a nested one, so
        // their clip is gathered here.
        const bool clipped = detail::MasksAbove(c->gameObject(), clip);
        w.Visit(c->gameObject(), clip, clipped, true);
        out.push_back(std::move(dc));
    }
}

}  // namespace engine
