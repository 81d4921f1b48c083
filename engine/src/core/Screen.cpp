/*
 * Keeps the simulated screen and device values of an engine in its service container and exposes
 * them through static calls. AddScreenState must place the state there before the setters are
 * used. Getters go through Find and fall back to a neutral value when there is no engine or no
 * state; setters go through Get, which requires both. The name table at the end serves conversion
 * in both directions.
 */
#include "engine/core/Screen.h"

#include <algorithm>
#include <cassert>
#include <cctype>

#include "CoreServices.h"

namespace engine {

// These settings are plain statics outside ScreenState, so they are shared by all engines in the
// process and are not reset with one.
bool Screen::autorotateToPortrait = true;
bool Screen::autorotateToPortraitUpsideDown = true;
bool Screen::autorotateToLandscapeLeft = true;
bool Screen::autorotateToLandscapeRight = true;
int Screen::sleepTimeout = SleepTimeout::SystemSetting;

namespace {

// The screen and device of one engine.
struct ScreenState {
    int width = 0;
    int height = 0;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    DeviceOrientation deviceOrientation = DeviceOrientation::Portrait;
    std::string model;
    bool hasSafeArea = false;
    Rect safeArea;
};

// Null both when no engine is current and when the current one has no screen state.
ScreenState* Find() {
    return Engine::HasCurrent() ? Engine::Current().services().Find<ScreenState>() : nullptr;
}

ScreenState& Get() {
    ScreenState* s = Find();
    assert(s && "no engine is running");
    return *s;
}

}  // namespace

// Only size and model come from the options; orientation and safe area start with the defaults of
// ScreenState.
void detail::AddScreenState(Services& services, const EngineOptions& options) {
    auto& s = services.Emplace<ScreenState>();
    s.width = options.screenWidth;
    s.height = options.screenHeight;
    s.model = options.deviceModel;
}

int Screen::width() {
    const ScreenState* s = Find();
    return s ? s->width : 0;
}
int Screen::height() {
    const ScreenState* s = Find();
    return s ? s->height : 0;
}
ScreenOrientation Screen::orientation() {
    const ScreenState* s = Find();
    return s ? s->orientation : ScreenOrientation::Portrait;
}
void Screen::SetOrientation(ScreenOrientation o) {
    Get().orientation = o;
}
Rect Screen::safeArea() {
    const ScreenState* s = Find();
    if (!s) return {};
    if (s->hasSafeArea) return s->safeArea;
    // With no simulated area the whole screen is safe: 1080 by 1920 gives {0, 0, 1080, 1920}. This
    // follows SimulateSize, whereas a simulated area stays as it was set.
    return {0, 0, static_cast<float>(s->width), static_cast<float>(s->height)};
}
void Screen::SimulateSafeArea(const Rect& area) {
    ScreenState& s = Get();
    s.hasSafeArea = true;
    s.safeArea = area;
}
void Screen::ClearSafeArea() {
    Get().hasSafeArea = false;
}
void Screen::SimulateSize(int w, int h) {
    ScreenState& s = Get();
    s.width = w;
    s.height = h;
}

DeviceOrientation Device::orientation() {
    const ScreenState* s = Find();
    // Unknown means there is no state to ask; a fresh state reports Portrait.
    return s ? s->deviceOrientation : DeviceOrientation::Unknown;
}
const std::string& Device::model() {
    // Static, so the returned reference remains valid after the call even without an engine.
    static const std::string none;
    const ScreenState* s = Find();
    return s ? s->model : none;
}
void Device::SimulateOrientation(DeviceOrientation o) {
    Get().deviceOrientation = o;
}
void Device::SimulateModel(std::string m) {
    Get().model = std::move(m);
}

namespace {
constexpr std::pair<DeviceOrientation, const char*> kNames[] = {
    {DeviceOrientation::Unknown, "Unknown"},
    {DeviceOrientation::Portrait, "Portrait"},
    {DeviceOrientation::PortraitUpsideDown, "PortraitUpsideDown"},
    {DeviceOrientation::LandscapeLeft, "LandscapeLeft"},
    {DeviceOrientation::LandscapeRight, "LandscapeRight"},
    {DeviceOrientation::FaceUp, "FaceUp"},
    {DeviceOrientation::FaceDown, "FaceDown"},
};

std::string Lower(std::string s) {
    // Taken as unsigned char because std::tolower is undefined for negative values other than EOF.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

const char* DeviceOrientationName(DeviceOrientation o) {
    for (auto& [v, n] : kNames) {
        if (v == o) return n;
    }
    // Also the answer for a value that is not in the table.
    return "Unknown";
}

// Ignores case, so "faceup" gives FaceUp. "Unknown" is a valid name and returns true; on failure
// `out` is left untouched.
bool ParseDeviceOrientation(const std::string& name, DeviceOrientation& out) {
    const std::string want = Lower(name);
    for (auto& [v, n] : kNames) {
        if (Lower(n) == want) {
            out = v;
            return true;
        }
    }
    return false;
}

}  // namespace engine
