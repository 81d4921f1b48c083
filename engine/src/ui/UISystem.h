#pragma once
// The UI of one engine, kept as its service: the enabled canvases and layout controllers, the
// pointers being routed, the selection, the counters. Private to engine/src/ui; EventSystem is
// its public face. Made on first use while an engine runs; it adds the frame pump that does
// the UI's per-frame work (EventSystem.h).
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

namespace engine {
class Canvas;
class Component;
class GameObject;
class Graphic;
class InputField;
class RectTransform;
class ScrollRect;
class Selectable;
}  // namespace engine

namespace engine::detail {

class UISystem {
  public:
    // The running engine's UI, made when missing; null without an engine.
    static UISystem* Get();
    // The running engine's UI when it exists.
    static UISystem* Find();

    UISystem();
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    void AddController(Component* c);
    void RemoveController(Component* c);
    void AddScrollRect(ScrollRect* s);
    void RemoveScrollRect(ScrollRect* s);
    [[nodiscard]] const std::vector<Canvas*>& canvases() const { return canvases_; }

    // The frame's work (EventSystem.h).
    void Frame();
    void UpdateLayout();

    // Enabled canvases that draw on their own, in drawing order.
    void SortCanvases(std::vector<Canvas*>& out) const;

    // Hit tests at a screen point: the topmost graphic, or all of them topmost first.
    Graphic* Raycast(Vector2 screen, std::vector<Graphic*>* all);

    struct Pointer {
        int finger = 0;
        Ref<Selectable> pressed;
        Ref<ScrollRect> dragTarget;
        bool dragging = false;
        bool overUI = false;
        bool ended = false;
        Vector2 pressPosition;
    };
    [[nodiscard]] const Pointer* FindPointer(int finger) const;
    [[nodiscard]] bool AnyPointerOverUI() const;

    void SetSelected(GameObject* object);
    [[nodiscard]] GameObject* selected() const { return selected_.get(); }
    void SetEditing(InputField* field) { editing_ = field; }
    [[nodiscard]] InputField* editing() const { return editing_.get(); }
    // A control was hidden: its presses and selection end.
    void Forget(Selectable* s);

    EventSystem::Stats stats;

  private:
    struct Controller {
        Component* component;
        std::array<float, 24> applied;
    };
    void RoutePointers();
    void CheckControllers();

    std::vector<Canvas*> canvases_;
    mutable std::vector<Canvas*> sorted_;  // reused by the hit tests
    std::vector<Controller> controllers_;
    std::vector<ScrollRect*> scrollRects_;
    std::vector<Pointer> pointers_;
    Ref<GameObject> selected_;
    Ref<InputField> editing_;
};

// Settings of a layout controller as numbers, to notice a change of its public fields.
void SnapshotController(const Component* c, std::array<float, 24>& out);

}  // namespace engine::detail
