#pragma once
// Pointer and key input of one engine: touches (position, movement, phase), the mouse button
// and the mouse position, a few keys. On a device the platform feeds it; headless runs, the
// scenario runner and tests feed it through the Simulate* calls.
//
// Fed events take effect at the start of the next frame, in the order given. One finger
// changes phase at most once a frame: a press and a release given together last two frames
// (Began, then Ended), so every press is seen by the frame's updates and by the UI. Moves given
// together merge into one. A touch that ended or was cancelled is gone the frame after.
//
// The primary pointer is finger 0: the mouse button 0 is held exactly while it is down and the
// mouse position follows it (as a phone reports its first finger as the mouse).
//
//   Input::SimulateTouchBegin(0, {540, 960});
//   engine.Step();                 // touch 0 Began; GetMouseButtonDown(0)
//   Input::SimulateTouchEnd(0, {540, 960});
//   engine.Step();                 // touch 0 Ended; GetMouseButtonUp(0)
#include <cstdint>

#include "engine/math/Vector2.h"

namespace engine {

enum class TouchPhase : std::int32_t { Began, Moved, Stationary, Ended, Canceled };

// Screen pixels, x right and y up from the lower-left corner of the screen.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;  // movement since the last frame
    Vector2 pressPosition;  // where the finger went down
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode : std::int32_t { None, Escape, Return, Backspace, Tab, Space };

class Input {
  public:
    // Touches of this frame, in the order their fingers went down.
    [[nodiscard]] static int touchCount();
    // The touch at `index` (0..touchCount()-1); a default touch for any other index.
    [[nodiscard]] static Touch GetTouch(int index);
    // The touch of `fingerId` this frame, or null.
    [[nodiscard]] static const Touch* FindTouch(int fingerId);

    [[nodiscard]] static Vector2 mousePosition();
    // Button 0 only (the primary pointer); false for other buttons.
    [[nodiscard]] static bool GetMouseButton(int button);
    [[nodiscard]] static bool GetMouseButtonDown(int button);
    [[nodiscard]] static bool GetMouseButtonUp(int button);

    [[nodiscard]] static bool GetKey(KeyCode key);
    [[nodiscard]] static bool GetKeyDown(KeyCode key);
    [[nodiscard]] static bool GetKeyUp(KeyCode key);

    // Feeding. A begin for a finger already down, or a move or end for one that is not, is
    // ignored with a warning when it would take effect.
    static void SimulateTouchBegin(int fingerId, Vector2 position);
    static void SimulateTouchMove(int fingerId, Vector2 position);
    static void SimulateTouchEnd(int fingerId, Vector2 position);
    static void SimulateTouchCancel(int fingerId);
    // The mouse position without a press (a desktop pointer hovering).
    static void SimulateMouseMove(Vector2 position);
    static void SimulateKeyDown(KeyCode key);
    static void SimulateKeyUp(KeyCode key);
    // Events fed but not applied yet (waiting for a later frame).
    [[nodiscard]] static int pendingEventCount();
};

}  // namespace engine
