#include "engine/core/Screen.h"

#include <algorithm>
#include <cctype>

#include "World.h"

namespace engine {

bool Screen::autorotateToPortrait = true;
bool Screen::autorotateToPortraitUpsideDown = true;
bool Screen::autorotateToLandscapeLeft = true;
bool Screen::autorotateToLandscapeRight = true;
int Screen::sleepTimeout = SleepTimeout::SystemSetting;

int Screen::width() {
    return World::current ? World::current->screenWidth : 0;
}
int Screen::height() {
    return World::current ? World::current->screenHeight : 0;
}
ScreenOrientation Screen::orientation() {
    return World::current ? World::current->screenOrientation : ScreenOrientation::Portrait;
}
void Screen::SetOrientation(ScreenOrientation o) {
    World::Get().screenOrientation = o;
}
void Screen::SimulateSize(int w, int h) {
    World::Get().screenWidth = w;
    World::Get().screenHeight = h;
}

DeviceOrientation Device::orientation() {
    return World::current ? World::current->deviceOrientation : DeviceOrientation::Unknown;
}
const std::string& Device::model() {
    static const std::string none;
    return World::current ? World::current->deviceModel : none;
}
void Device::SimulateOrientation(DeviceOrientation o) {
    World::Get().deviceOrientation = o;
}
void Device::SimulateModel(std::string m) {
    World::Get().deviceModel = std::move(m);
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
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

const char* DeviceOrientationName(DeviceOrientation o) {
    for (auto& [v, n] : kNames) {
        if (v == o) return n;
    }
    return "Unknown";
}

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
