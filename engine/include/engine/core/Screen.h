#pragma once
// Screen and device state. On a device these come from the platform; headless runs and tests
// set them through the Simulate* calls.
#include <string>

#include "engine/math/Rect.h"

namespace engine {

enum class ScreenOrientation {
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    AutoRotation
};

enum class DeviceOrientation {
    Unknown,
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    FaceUp,
    FaceDown
};

[[nodiscard]] const char* DeviceOrientationName(DeviceOrientation o);
// Accepts the names above in any letter case; false for anything else.
bool ParseDeviceOrientation(const std::string& name, DeviceOrientation& out);

struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Screen {
  public:
    [[nodiscard]] static int width();
    [[nodiscard]] static int height();
    [[nodiscard]] static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation o);
    static bool autorotateToPortrait;
    static bool autorotateToPortraitUpsideDown;
    static bool autorotateToLandscapeLeft;
    static bool autorotateToLandscapeRight;
    static int sleepTimeout;

    // The part of the screen not covered by notches, rounded corners or system bars, in
    // pixels from the lower-left corner. The whole screen unless the host set one.
    [[nodiscard]] static Rect safeArea();
    // The host's safe area; it should lie within the screen (the host checks). Cleared by
    // ClearSafeArea, after which the safe area follows the screen size again.
    static void SimulateSafeArea(const Rect& area);
    static void ClearSafeArea();

    static void SimulateSize(int width, int height);
};

class Device {
  public:
    [[nodiscard]] static DeviceOrientation orientation();
    [[nodiscard]] static const std::string& model();
    static void SimulateOrientation(DeviceOrientation o);
    static void SimulateModel(std::string model);
};

}  // namespace engine
