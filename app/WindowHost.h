#pragma once
// `velmora run --window`: the desktop window around a run, and the synthetic events a test
// plays into it (`--window-events FILE`, docs/rendering.md).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Result.h"
#include "engine/window/DesktopWindow.h"

namespace velmora::cli {

struct TimedWindowEvent {
    long long frame = 0;  // counted from the first frame after the scenario
    engine::window::SyntheticEvent event;
};

// Reads an events file: {"events": [{"frame": N, KIND: VALUE, ...}, ...]}, each event one of
// "press"/"release": "left"|"right" with "at": [x, y]; "move": [x, y]; "keyDown"/"keyUp": NAME;
// "text": TEXT; "close": true.
engine::Result<std::vector<TimedWindowEvent>> LoadWindowEvents(const std::string& path);

class WindowHost {
  public:
    // Opens the window for the engine's screen, installs the OpenGL device on the window's
    // context (the window then shows its frames; without one, the main camera's clear colour)
    // and prints the controls once.
    static engine::Result<std::unique_ptr<WindowHost>> Open(engine::Engine& engine,
                                                            std::vector<TimedWindowEvent> events);
    // Removes the device while the window's context still exists.
    ~WindowHost();

    // From now on the events' frames count (called after the scenario, or before the first
    // frame without one).
    void StartEvents() { eventsStarted_ = true; }
    // Before a frame: the events due, then the window's events into the engine. False when the
    // window was closed (the app quits) or an event could not be put on the queue (`failure`).
    bool BeforeFrame(float deltaTime);
    // After a frame: shows it.
    void AfterFrame() { window_->Present(); }
    [[nodiscard]] const std::string& failure() const { return failure_; }

  private:
    WindowHost(engine::Engine& engine, std::unique_ptr<engine::window::DesktopWindow> window,
               std::vector<TimedWindowEvent> events)
        : engine_(engine), window_(std::move(window)), events_(std::move(events)) {}

    engine::Engine& engine_;
    std::unique_ptr<engine::window::DesktopWindow> window_;
    bool deviceInstalled_ = false;
    std::vector<TimedWindowEvent> events_;  // in frame order
    size_t next_ = 0;
    bool eventsStarted_ = false;
    long long frame_ = 0;  // frames since the events started
    std::string failure_;
};

}  // namespace velmora::cli
