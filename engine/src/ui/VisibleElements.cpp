/*
 * Walks the UI canvases and returns a flat list of the controls, texts and images that show on the
 * screen, each with its path, text and pixel rectangle. ListVisibleElements updates the layout,
 * then starts one Lister walk per canvas in drawing order. The walk carries a clip rectangle in
 * canvas units down the tree, narrowed at enabled masks, and OnScreen turns what is left into
 * pixels. A control takes its caption from the texts below it, so those are not listed again.
 */
#include "engine/ui/VisibleElements.h"

#include "UILayout.h"
#include "UIRoles.h"
#include "UISystem.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

using detail::Intersect;
using detail::UILayout;

const char* UIElementKindName(UIElementKind kind) {
    switch (kind) {
        case UIElementKind::Text:
            return "text";
        case UIElementKind::Button:
            return "button";
        case UIElementKind::Input:
            return "input";
        case UIElementKind::Image:
            return "image";
        case UIElementKind::Toggle:
            return "toggle";
    }
    // Reached by a value that matches no case; without a default label a compiler can warn about a
    // kind left out above.
    return "image";
}

namespace {

// A name shared with earlier siblings gets their count, "Card[2]", so the path leads back to
// this object (FindObjectByPath); the first of a name stays plain.
std::string Segment(const GameObject* object) {
    const GameObject* parent = object->parentObject();
    if (!parent) return object->name;
    std::size_t earlier = 0;
    for (auto& k : parent->children()) {
        if (k.get() == object) break;
        if (k->name == object->name) ++earlier;
    }
    return earlier ? object->name + "[" + std::to_string(earlier) + "]" : object->name;
}

}  // namespace

std::string ObjectPath(const GameObject* object) {
    if (!object) return {};
    std::string path = Segment(object);
    // Ancestors are put in front one by one: for the second Card under Panel, "Card[1]" becomes
    // "Panel/Card[1]".
    for (const GameObject* p = object->parentObject(); p; p = p->parentObject())
        path = Segment(p) + "/" + path;
    return path;
}

namespace {

template <class T>
T* EnabledOn(const GameObject* g) {
    // Only asked of objects active in the hierarchy, so an enabled component is active too.
    return detail::UIComponentOn<T>(g, true);
}

struct Lister {
    const Canvas* root = nullptr;
    Rect screen;
    std::vector<VisibleElement>* out = nullptr;

    // The element's rectangle on the screen, clipped; empty when none of it shows.
    Rect OnScreen(const Rect& canvasRect, const Rect& clip, bool clipped) const {
        // The clip is in canvas units and the screen in pixels, so the mask cuts before the
        // conversion and the screen after it.
        Rect r = clipped ? Intersect(canvasRect, clip) : canvasRect;
        if (r.width <= 0 || r.height <= 0) return {};
        return Intersect(UILayout::CanvasToScreen(root, r), screen);
    }

    static bool Shows(const Text* t) { return !t->text().empty() && t->color.a > 0; }

    // The first visible text below a control that belongs to no other control.
    const Text* LabelOf(const GameObject* g, const Rect& clip, bool clipped, bool start) const {
        if (!g->activeInHierarchy()) return nullptr;
        // A nested control keeps its own caption; start lets the search past the control it began
        // at.
        if (!start && g->GetComponent<Selectable>()) return nullptr;
        const RectTransform* rt = RectOf(g);
        if (!rt) return nullptr;
        if (const Text* t = EnabledOn<Text>(g); t && Shows(t)) {
            const Rect r = OnScreen(UILayout::LastCanvasRect(rt), clip, clipped);
            if (r.width > 0 && r.height > 0) return t;
        }
        // Depth first: a child's whole subtree is searched before its next sibling.
        for (auto& k : g->children()) {
            if (const Text* t = LabelOf(k.get(), clip, clipped, false)) return t;
        }
        return nullptr;
    }

    // clip and clipped are passed by value, so a mask narrows its own subtree and not its
    // siblings; clip means nothing while clipped is false.
    void Visit(const GameObject* g, Rect clip, bool clipped, bool start, bool inControl) {
        if (!g->activeInHierarchy()) return;
        if (!start) {
            if (const Canvas* c = g->GetComponent<Canvas>()) {
                // A disabled canvas hides its subtree. One that overrides sorting is walked from
                // ListVisibleElements instead, so entering it here would list it twice.
                if (!c->enabled() || c->overrideSorting) return;
            }
        }
        const RectTransform* rt = RectOf(g);
        if (!rt) return;
        const Rect r = UILayout::LastCanvasRect(rt);
        const Rect shown = OnScreen(r, clip, clipped);
        const bool onScreen = shown.width > 0 && shown.height > 0;

        bool control = false;
        if (const Selectable* s = EnabledOn<Selectable>(g)) {
            // Set even when the control is off the screen, so its texts and images are not listed
            // as loose ones.
            control = true;
            if (onScreen) {
                VisibleElement e;
                e.object = const_cast<GameObject*>(g);
                e.path = ObjectPath(g);
                e.interactable = s->IsInteractable();
                e.screenRect = shown;
                if (const auto* f = dynamic_cast<const InputField*>(s)) {
                    e.kind = UIElementKind::Input;
                    e.hasText = true;
                    e.text = f->displayedText();
                    // An empty field reports its placeholder's text; the cast gives null when
                    // there is no placeholder or it is not a Text.
                    if (e.text.empty()) {
                        if (const auto* p = dynamic_cast<const Text*>(f->placeholder.get()))
                            e.text = p->text();
                    }
                } else {
                    const auto* t = dynamic_cast<const Toggle*>(s);
                    // An enabled Selectable that is neither an input field nor a toggle counts as
                    // a button.
                    e.kind = t ? UIElementKind::Toggle : UIElementKind::Button;
                    e.isOn = t && t->isOn();
                    if (const Text* label = LabelOf(g, clip, clipped, true)) {
                        e.hasText = true;
                        e.text = label->text();
                    }
                }
                out->push_back(std::move(e));
            }
        } else if (!inControl && onScreen) {
            // One entry per object: a text that shows wins over an image on the same object.
            if (const Text* t = EnabledOn<Text>(g); t && Shows(t)) {
                out->push_back({const_cast<GameObject*>(g), ObjectPath(g), UIElementKind::Text,
                                true, t->text(), false, false, shown});
            } else if (const Image* im = EnabledOn<Image>(g)) {
                const Rect d = im->drawnRect();
                if (im->color.a > 0 && d.width > 0 && d.height > 0)
                    out->push_back({const_cast<GameObject*>(g),
                                    ObjectPath(g),
                                    UIElementKind::Image,
                                    false,
                                    {},
                                    false,
                                    false,
                                    shown});
            }
        }
        // Done after the object's own entry, so a mask cuts only what is below it: a mask from x 0
        // to 100 leaves 80 to 100 of a child spanning 80 to 140.
        if (EnabledOn<RectMask2D>(g)) {
            clip = clipped ? Intersect(clip, r) : r;
            clipped = true;
            if (clip.width <= 0 || clip.height <= 0) return;
        }
        // Children are visited even when this object is off the screen, since they may lie outside
        // its rectangle. Controls inside a control still get their own entries.
        for (auto& k : g->children())
            Visit(k.get(), clip, clipped, false, inControl || control);
    }
};

}  // namespace

// The layout is brought up to date once; every rectangle after it is read as laid out.
std::vector<VisibleElement> ListVisibleElements() {
    std::vector<VisibleElement> out;
    detail::UISystem* ui = detail::UISystem::Find();
    if (!ui) return out;
    ui->UpdateLayout();
    std::vector<Canvas*> canvases;
    ui->SortCanvases(canvases);
    Lister l;
    l.screen = {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    l.out = &out;
    for (const Canvas* c : canvases) {
        // Rectangles are in the root canvas's units, so a nested canvas is converted through its
        // root.
        l.root = c->rootCanvas();
        Rect clip;
        const bool clipped = detail::MasksAbove(c->gameObject(), clip);
        l.Visit(c->gameObject(), clip, clipped, true, false);
    }
    return out;
}

}  // namespace engine
