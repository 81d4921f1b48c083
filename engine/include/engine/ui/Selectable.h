#pragma once
// Base of the UI controls a user presses: button, toggle, input field. The event system sends
// a control the pointer presses and releases that land on it, or on a graphic below it that
// has no control of its own (a button's label and icon): the nearest Selectable at or above
// the graphic that was hit takes them.
//
// A control takes presses only while it is interactable: `interactable` set, its component
// enabled and its object active in the hierarchy.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"

namespace engine {

class Graphic;

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;       // screen pixels, now
    Vector2 pressPosition;  // where the press began
};

class Selectable : public Component {
  public:
    Selectable() = default;
    Selectable(const Selectable&) = default;

    bool interactable = true;
    // The graphic that shows this control (its background); optional.
    Ref<Graphic> targetGraphic;

    [[nodiscard]] bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    // A pointer is down on this control (pressed here and not released or cancelled).
    [[nodiscard]] bool isPressed() const { return pressCount_ > 0; }

    // The event system's calls. Overrides call the base first.
    virtual void OnPointerDown(const PointerEventData& e);
    virtual void OnPointerUp(const PointerEventData& e);
    // A release over the control that was pressed, while it is interactable.
    virtual void OnPointerClick(const PointerEventData& /*e*/) {}
    // The press left this control without a click (a drag began, the pointer was
    // cancelled, the control was hidden).
    virtual void OnPointerCancel(const PointerEventData& e);
    // Became or stopped being the selected object (EventSystem::currentSelected).
    virtual void OnSelect() {}
    virtual void OnDeselect() {}

    void OnDisable() override;

  private:
    int pressCount_ = 0;
};

}  // namespace engine
