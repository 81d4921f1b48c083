#pragma once
// Application services: URLs, quitting, focus, frame-rate target, low-memory notice, paths.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class Application {
  public:
    // Recorded (a headless run has no browser); the host prints them into its state output.
    static void OpenURL(const std::string& url);
    [[nodiscard]] static const std::vector<std::string>& openedUrls();

    // Asks the frame loop to stop after the current frame; quit hooks run then.
    static void Quit();
    [[nodiscard]] static bool isQuitting();

    [[nodiscard]] static bool isFocused();
    static void SimulateFocus(bool focused);  // runs OnApplicationFocus hooks

    static int targetFrameRate;

    [[nodiscard]] static const std::string& persistentDataPath();  // the data root
    [[nodiscard]] static std::string temporaryCachePath();         // under the data root

    static Event<>& lowMemory();
    [[nodiscard]] static const char* platform();  // "linux" on this build
};

// Memory housekeeping the app asks for between scenes.
class Resources {
  public:
    struct AsyncOperation {
        bool isDone = false;
        [[nodiscard]] bool IsDone() const { return isDone; }
    };
    // Releases engine assets nothing references any more.
    static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
    [[nodiscard]] static int unloadCount();
};

class GC {
  public:
    static void Collect();
    [[nodiscard]] static int collectCount();
};

}  // namespace engine
