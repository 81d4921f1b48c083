#pragma once
// One headless run of the app: engine, scenes, frame loop paced like a device, state output.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"
#include "engine/math/Rect.h"

namespace engine::render {
class RenderDevice;
}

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
    // A development build: the statistics overlay shows over the app (docs/rendering.md).
    bool devBuild = false;
    // What the device cameras see ("" the AR room's view) and the answer to the camera
    // permission prompt (docs/camera.md).
    std::string cameraImage;
    bool cameraPermission = true;
    // A scenario loaded already, run when `scriptFile` is empty.
    std::shared_ptr<Scenario> scenario;
    // Called after every frame, while the app is still up (an observer such as the demo's
    // story).
    std::function<void()> afterFrame;
    bool logToStderr = true;  // log lines to standard error (always to `logFile` when given)
    // After the last frame, frames go on while web requests are in flight, for at most this
    // many real seconds, so what the run sent last (an activity event) arrives.
    double settleSeconds = 0;
    // Written after the last frame, before shutdown: the last frame drawn, as PNG.
    std::string screenshotFile;
    // Makes the device that draws the frames when a run needs pictures (a screenshot file, a
    // scenario with screenshot steps); null: the null device, whose picture is the main
    // camera's clear colour. A run that needs no pictures installs none and builds no frames.
    std::function<std::unique_ptr<engine::render::RenderDevice>()> makeRenderDevice;
    // Draws only the frames pictures are taken of (each screenshot step runs one frame more, the
    // one it writes): a run that keeps a few pictures of many frames pays for those alone. A
    // window draws every frame all the same.
    bool drawPictureFramesOnly = false;
};

// Writes the last frame the installed render device drew to `path` as PNG. Fails without a
// device, when it has no picture, or when the file cannot be written.
engine::Result<void> WriteScreenshot(const std::string& path);

// What the state file holds, as of now (docs/host.md, docs/scenario.md).
nlohmann::ordered_json CurrentState();

// Returns the process exit status.
int RunHeadless(const RunOptions& options);

}  // namespace velmora::cli
