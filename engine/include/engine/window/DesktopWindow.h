#pragma once
// The desktop window of `velmora run --window`: an SDL2 window with an OpenGL 3.3 core context,
// its mouse and keyboard fed to the engine through WindowInput, and closing it quits the app as
// on a device. Only the host links this target.
//
//   auto window = DesktopWindow::Open({.title = "Velmora"});
//   while (!Application::isQuitting()) {
//       window->PumpEvents(); engine.Step(); window->Present();
//   }
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Result.h"
#include "engine/math/Vector2.h"
#include "engine/window/WindowInput.h"

namespace engine::window {

struct WindowOptions {
    std::string title = "Velmora";
};

// An event as the window system would deliver it, for tests that drive the window: it goes
// through the window's own event queue and is read like any other. Points are window pixels
// (y down from the top-left); keys are the window system's key names ("W", "Left", "O",
// "Left Ctrl").
struct SyntheticEvent {
    enum class Kind { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp, Text, Close };
    Kind kind = Kind::PointerMove;
    PointerButton button = PointerButton::Left;
    Vector2 at;
    std::string key;
    std::string text;
};

class DesktopWindow {
  public:
    // Opens a window for the engine's screen (engine::Screen), shrunk to fit the desktop when
    // the screen is larger, keeping its shape. Needs a running engine.
    static Result<std::unique_ptr<DesktopWindow>> Open(const WindowOptions& options);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Takes the events that arrived into the engine's input and walks the device by the keys
    // held (call once a frame, before the engine steps). A closed window quits the app
    // (Application::Quit); false from then on.
    bool PumpEvents(float deltaTime);
    // Shows the frame: the presenter's picture, or without one the main camera's clear colour
    // over the whole window; then swaps.
    void Present();
    // What draws the window's frame, with the window's context current: given the drawable's
    // size in pixels, it fills the default framebuffer (the OpenGL device copies its own
    // framebuffer there). The host connects it; the window makes no GL call of its own then.
    void SetPresenter(std::function<void(int drawableWidth, int drawableHeight)> presenter);
    // A GL entry point of the window's context (for a device that loads its own).
    [[nodiscard]] void* GetProcAddress(const char* name) const;
    // Puts `event` on the window's queue; fails for a key name the window system does not know.
    Result<void> Push(const SyntheticEvent& event);

    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;
    // The OpenGL version of the context ("3.3 (Core Profile) Mesa ...").
    [[nodiscard]] const std::string& glVersion() const;
    // The window system SDL drives ("x11", "wayland", ...).
    [[nodiscard]] const std::string& videoDriver() const;

  private:
    struct Impl;
    explicit DesktopWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::window
