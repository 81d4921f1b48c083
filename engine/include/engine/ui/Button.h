#pragma once
// A button: a click (press and release over it while it is interactable) raises onClick.
//
//   Button* b = g->AddComponent<Button>();
//   b->onClick.Add([this] { OnButton_Continue(); });
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
  public:
    Button() = default;
    Button(const Button&) = default;

    Event<> onClick;

    void OnPointerClick(const PointerEventData& e) override;
    // Clicks it from code: onClick when interactable; returns whether it was.
    bool Press();
};

}  // namespace engine
