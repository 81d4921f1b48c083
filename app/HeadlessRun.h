#pragma once
// One headless run of the app: engine, scenes, frame loop paced like a device, state output.
#include <optional>
#include <string>

#include "engine/math/Rect.h"

namespace velmora::cli {

struct RunOptions {
    std::string dataRoot;
    std::string minVersionUrl;
    std::string api;     // production API base URL
    std::string devApi;  // development API base URL
    std::string logFile;
    std::string stateFile;
    std::string scriptFile;
    std::string deepLink;  // the link the app is launched by ("" none)
    int frames = 600;
    bool fast = false;
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::optional<engine::Rect> safeArea;  // pixels; the whole screen when absent
};

// Returns the process exit status.
int RunHeadless(const RunOptions& options);

}  // namespace velmora::cli
