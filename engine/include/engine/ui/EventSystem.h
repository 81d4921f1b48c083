#pragma once
// The UI's per-frame work and its pointer routing (docs/ui.md, "Pointer routing").
//
// Once a frame, before the updates (an engine frame pump, added when the first canvas is
// enabled), the event system:
//   1. applies canvas scalers and brings dirty layouts up to date (nothing when nothing
//      changed);
//   2. for every touch of the frame (engine/core/Input.h): finds the topmost graphic under it
//      that takes the pointer; on Began presses the nearest interactable Selectable at or
//      above it (and selects it: a press elsewhere deselects, ending an edit); on Moved past
//      the drag threshold inside a ScrollRect starts a drag, cancelling the press; on Ended
//      releases the pressed control and clicks it when the release is over the same control
//      and it is still interactable; on Canceled cancels the press;
//   3. feeds the keyboard's text to the input field being edited.
//
// IsPointerOverUI answers for the frame's pointers: world input (colliders, the AR view)
// should act only when it is false.
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vector2.h"

namespace engine {

class Canvas;
class Graphic;
class Selectable;

class EventSystem {
  public:
    // Pixels a press may move before a scroll view takes it as a drag.
    static constexpr float kDragThreshold = 10;

    // Whether a pointer of this frame lies over an active, enabled graphic that takes the
    // pointer (raycastTarget) in an enabled canvas. Without an argument: any pointer; with
    // one, that finger. False when no pointer is down.
    [[nodiscard]] static bool IsPointerOverUI();
    [[nodiscard]] static bool IsPointerOverUI(int fingerId);
    // The same question for any screen point (pixels), answered now.
    [[nodiscard]] static bool IsPointOverUI(Vector2 screenPoint);

    // The graphics that take the pointer at a screen point, topmost first (the layout is
    // brought up to date first). `out` is cleared.
    static void RaycastAll(Vector2 screenPoint, std::vector<Graphic*>& out);
    [[nodiscard]] static Graphic* RaycastTopmost(Vector2 screenPoint);
    // The control a press at this point would reach: the nearest Selectable at or above the
    // topmost graphic (interactable or not), or null.
    [[nodiscard]] static Selectable* ControlAt(Vector2 screenPoint);

    // The selected object (the control last pressed, or set here); null when none.
    [[nodiscard]] static GameObject* currentSelectedGameObject();
    static void SetSelectedGameObject(GameObject* object);
    // The control finger `fingerId` pressed and still holds, or null.
    [[nodiscard]] static Selectable* pressedControl(int fingerId);

    // Brings every canvas's layout up to date now (the frame does it; queries do it lazily).
    static void UpdateLayout();

    // What the UI did, for tests and benchmarks.
    struct Stats {
        std::uint64_t layoutPasses = 0;   // root canvases laid out (any part of them)
        std::uint64_t rectsComputed = 0;  // element rectangles computed
        std::uint64_t raycasts = 0;       // hit tests
        std::uint64_t clicks = 0;         // clicks delivered
    };
    [[nodiscard]] static Stats stats();

    // The enabled canvases in drawing order that draw on their own (root canvases and
    // overriding nested ones); `out` is cleared.
    static void SortedCanvases(std::vector<Canvas*>& out);
};

}  // namespace engine
