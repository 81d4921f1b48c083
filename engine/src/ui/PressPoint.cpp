/*
 * Resolves a slash-separated path to a game object, and works out the screen point at which a
 * press reaches an object's control or the reason why none does. PressPointOf walks up the parents
 * for disabled canvases, for the nearest Selectable and for masks that cut the rectangle down. It
 * then asks EventSystem which control really is at the centre of what remains. The first failed
 * check decides the message.
 */
#include "engine/ui/PressPoint.h"

#include "UILayout.h"
#include "UIRoles.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/VisibleElements.h"

namespace engine {

namespace {

// "Name[N]": the N-th child (from 0) of that name, unless a child bears that very name.
GameObject* ChildBySegment(const GameObject* parent, std::string_view part) {
    // Exact names go first, so a child really called "Slot[2]" can still be reached.
    for (auto& k : parent->children()) {
        if (k->name == part) return k.get();
    }
    const auto open = part.rfind('[');
    if (open == std::string_view::npos || open == 0 || part.back() != ']') return nullptr;
    // For "Item[12]" the bracket is at 4 and the length is 8, so 8 - 4 - 2 = 2 digits are taken
    // from position 5.
    const std::string_view digits = part.substr(open + 1, part.size() - open - 2);
    // Digits alone, and at most six of them, keep std::stoul from throwing on bad or oversized
    // numbers.
    if (digits.empty() || digits.size() > 6 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
        return nullptr;
    std::size_t wanted = std::stoul(std::string(digits));
    const std::string_view name = part.substr(0, open);
    for (auto& k : parent->children()) {
        // The counter drops only on a matching name, because && stops before it otherwise.
        // "Item[1]" passes over the first Item and returns the second.
        if (k->name == name && wanted-- == 0) return k.get();
    }
    return nullptr;
}

}  // namespace

GameObject* FindObjectByPath(std::string_view path) {
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    GameObject* cur = nullptr;
    // The first segment is matched by exact name among the active roots; the "[N]" form works from
    // the second segment on.
    for (GameObject* r : detail::AllActiveRootObjects()) {
        if (r->name == first) {
            cur = r;
            break;
        }
    }
    if (!cur || slash == std::string_view::npos) return cur;
    path = path.substr(slash + 1);
    // A trailing slash leaves an empty rest and ends the loop, so "A/B/" gives the same object as
    // "A/B".
    while (cur && !path.empty()) {
        const auto next = path.find('/');
        cur = ChildBySegment(cur, path.substr(0, next));
        if (next == std::string_view::npos) break;
        path = path.substr(next + 1);
    }
    return cur;
}

Result<Vector2> PressPointOf(const GameObject* object, const std::string& name) {
    const std::string quoted = "\"" + name + "\"";
    if (!object) return Fail("there is no object " + quoted);
    if (!object->activeInHierarchy()) return Fail(quoted + " is hidden");
    const RectTransform* rt = RectOf(object);
    if (!rt || !rt->canvas()) return Fail(quoted + " is not a UI element on a canvas");
    for (const GameObject* o = object; o; o = o->parentObject()) {
        if (const auto* c = o->GetComponent<Canvas>(); c && !c->enabled())
            return Fail(quoted + " is hidden (its canvas is disabled)");
    }
    const Selectable* control = nullptr;
    // The search starts at the object itself, so a label inside a button resolves to that button.
    for (const GameObject* o = object; o && !control; o = o->parentObject())
        control = o->GetComponent<Selectable>();
    if (!control) return Fail(quoted + " is not a button, toggle or input field");
    Rect r = rt->screenRect();
    // Inside a scroll view only the part its mask lets through takes a press: a card half
    // scrolled out is pressed in the middle of what shows of it.
    for (const GameObject* p = object->parentObject(); p; p = p->parentObject()) {
        const RectTransform* mask = RectOf(p);
        if (!mask || !detail::UIComponentOn<RectMask2D>(p, true)) continue;
        r = detail::Intersect(r, mask->screenRect());
        // Written as a negated test so that a NaN size fails too.
        if (!(r.width > 0 && r.height > 0))
            return Fail(quoted + " is hidden (outside the view of \"" + ObjectPath(p) +
                        "\"; scroll it into view)");
    }
    // For a card from y 80 to 120 under a mask that ends at y 100, 80 to 100 remains and the press
    // lands at y 90.
    const Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    if (!(r.width > 0 && r.height > 0) || centre.x < 0 || centre.y < 0 ||
        centre.x > static_cast<float>(Screen::width()) ||
        centre.y > static_cast<float>(Screen::height()))
        return Fail(quoted + " is hidden (its centre is not on the screen)");
    if (!control->IsInteractable()) return Fail(quoted + " is not interactable");
    // The comparison is with the control, not the object, so a hit that resolves to the same
    // button counts even when a child graphic takes it.
    if (EventSystem::ControlAt(centre) != control) {
        const Graphic* top = EventSystem::RaycastTopmost(centre);
        if (!top)
            return Fail(quoted + " takes no press at its centre (nothing there takes the pointer)");
        return Fail(quoted + " is covered by \"" + ObjectPath(top->gameObject()) + "\"");
    }
    return centre;
}

}  // namespace engine
