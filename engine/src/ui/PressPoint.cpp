#include "engine/ui/PressPoint.h"

#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/VisibleElements.h"

namespace engine {

GameObject* FindObjectByPath(std::string_view path) {
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    GameObject* root = nullptr;
    for (GameObject* r : detail::AllActiveRootObjects()) {
        if (r->name == first) {
            root = r;
            break;
        }
    }
    if (!root) return nullptr;
    if (slash == std::string_view::npos) return root;
    Transform* t = root->transform()->Find(path.substr(slash + 1));
    return t ? t->gameObject() : nullptr;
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
    for (const GameObject* o = object; o && !control; o = o->parentObject())
        control = o->GetComponent<Selectable>();
    if (!control) return Fail(quoted + " is not a button, toggle or input field");
    const Rect r = rt->screenRect();
    const Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    if (!(r.width > 0 && r.height > 0) || centre.x < 0 || centre.y < 0 ||
        centre.x > static_cast<float>(Screen::width()) ||
        centre.y > static_cast<float>(Screen::height()))
        return Fail(quoted + " is hidden (its centre is not on the screen)");
    if (!control->IsInteractable()) return Fail(quoted + " is not interactable");
    if (EventSystem::ControlAt(centre) != control) {
        const Graphic* top = EventSystem::RaycastTopmost(centre);
        if (!top)
            return Fail(quoted + " takes no press at its centre (nothing there takes the pointer)");
        return Fail(quoted + " is covered by \"" + ObjectPath(top->gameObject()) + "\"");
    }
    return centre;
}

}  // namespace engine
