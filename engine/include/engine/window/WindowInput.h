#pragma once
// A desktop's mouse and keyboard turned into what a phone in a room would report: the left
// button is one finger, the right button (or the left with Ctrl held) is two fingers mirrored
// around the screen centre, so dragging away from the centre spreads them (a pinch) and
// circling it turns them; the keyboard walks the simulated AR device through its room, turns
// the device between portrait and landscape, and types into the on-screen keyboard while it is
// open. Knows nothing of the window system: the window hands it plain events.
//
//   WindowInput input;
//   input.SetWindowSize(360, 640);            // window pixels; the screen is engine::Screen
//   input.PointerDown(PointerButton::Left, false, {180, 320});
//   input.Frame(Time::deltaTime());           // once a frame, before the engine steps
#include <array>
#include <string>

#include "engine/math/Vector2.h"

namespace engine::window {

enum class PointerButton { Left, Right };

// The keys the window acts on; everything else is ignored.
enum class Key {
    Forward,   // W
    Left,      // A
    Back,      // S
    Right,     // D
    Down,      // Q
    Up,        // E
    LookLeft,  // arrow keys
    LookRight,
    LookUp,
    LookDown,
    Turn,  // O: portrait <-> landscape
    Escape,
    Return,
    Backspace,
    Tab,
    Space,
    Count
};

class WindowInput {
  public:
    // Metres per second the device walks and climbs, degrees per second it turns.
    static constexpr float kWalkSpeed = 1.5f;
    static constexpr float kTurnSpeed = 90.0f;
    // The device looks at most this far up or down (degrees), so it never turns over.
    static constexpr float kMaxPitch = 85.0f;

    // The window's size in its own pixels (y down from the top-left); the engine's screen may
    // be larger when the window was shrunk to fit the desktop.
    void SetWindowSize(int width, int height);
    // A window point on the engine's screen (pixels, y up from the lower-left), inside it.
    [[nodiscard]] Vector2 ToScreen(Vector2 windowPoint) const;

    void PointerDown(PointerButton button, bool ctrl, Vector2 windowPoint);
    void PointerMove(Vector2 windowPoint);
    void PointerUp(PointerButton button, Vector2 windowPoint);
    // The window lost the pointer (focus gone, window hidden): the fingers are cancelled.
    void PointerLost();

    void KeyDown(Key key);
    void KeyUp(Key key);
    // Text typed on the desktop keyboard (UTF-8); reaches the on-screen keyboard when open.
    void Text(const std::string& text);
    // The window lost the keyboard: every key counts as released.
    void KeysLost();

    // Once a frame before the engine steps: walks and turns the simulated device of the
    // running AR session by the keys held over `deltaTime` seconds.
    void Frame(float deltaTime);

    [[nodiscard]] bool fingersDown() const { return fingers_ > 0; }

  private:
    [[nodiscard]] Vector2 Mirror(Vector2 screenPoint) const;
    [[nodiscard]] bool Typing() const;

    int windowWidth_ = 0, windowHeight_ = 0;
    int fingers_ = 0;  // 0, 1, or 2 while a two-finger press is held
    PointerButton heldButton_ = PointerButton::Left;
    std::array<bool, static_cast<size_t>(Key::Count)> held_{};
};

// The controls, one line per group of keys, for the window to print once at start.
[[nodiscard]] std::string ControlsHelp();

}  // namespace engine::window
