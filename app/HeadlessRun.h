#pragma once
// One headless run of the app: engine, scenes, frame loop paced like a device, state output.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/math/Rect.h"

namespace velmora::cli {

class Scenario;

struct RunOptions {
    std::string dataRoot;
    std::string minVersionUrl;
    std::string api;     // production API base URL
    std::string devApi;  // development API base URL
    std::string logFile;
    std::string stateFile;
    std::string scriptFile;
    std::string deepLink;  // the link the app is launched by ("" none)
    int frames = 600;      // below 0: until the app quits (a window run until it is closed)
    bool fast = false;
    // Show the run in a desktop window (docs/rendering.md), driven by its mouse and keyboard and
    // by the synthetic events of `windowEventsFile` when given.
    bool window = false;
    std::string windowEventsFile;
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::optional<engine::Rect> safeArea;  // pixels; the whole screen when absent
    // A scenario loaded already, run when `scriptFile` is empty.
    std::shared_ptr<Scenario> scenario;
    // Called after every frame, while the app is still up (an observer such as the demo's
    // story).
    std::function<void()> afterFrame;
    bool logToStderr = true;  // log lines to standard error (always to `logFile` when given)
    // After the last frame, frames go on while web requests are in flight, for at most this
    // many real seconds, so what the run sent last (an activity event) arrives.
    double settleSeconds = 0;
};

// Returns the process exit status.
int RunHeadless(const RunOptions& options);

}  // namespace velmora::cli
