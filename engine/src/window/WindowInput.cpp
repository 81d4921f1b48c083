/*
 * Turns desktop pointer and keyboard events into the touches, key presses and device movement of a
 * simulated phone. Pointer events are converted from window to screen coordinates and become one
 * or two touches, and fingers_ carries the press from its start to its release or loss. Key events
 * take one of three routes: into the open on-screen keyboard, to the engine as a key code, or into
 * held_. Frame reads held_ and moves the simulated AR device's pose, so movement keys have no
 * effect until it runs.
 */
#include "engine/window/WindowInput.h"

#include <algorithm>
#include <cmath>

#include "engine/ar/ARSession.h"
#include "engine/ar/SimulatedARDevice.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/ScreenKeyboard.h"

namespace engine::window {

namespace {

// Null both when the current keyboard is not the simulated kind, since the pointer cast then
// yields null, and when it is hidden. Callers therefore need only one test.
SimulatedScreenKeyboard* OpenKeyboard() {
    auto* kb = dynamic_cast<SimulatedScreenKeyboard*>(&ScreenKeyboard::Current());
    return kb && kb->visible() ? kb : nullptr;
}

// The text without its last character (a whole UTF-8 sequence).
std::string WithoutLastCharacter(std::string text) {
    // Bytes come off the end until a lead or ASCII byte has been removed. For "é" (C3 A9), A9 is a
    // continuation byte so the loop goes on, and C3 ends it. Empty text stays empty.
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((byte & 0xC0) != 0x80) break;  // not a continuation byte: the character started here
    }
    return text;
}

// None marks the keys the engine is not told about; KeyDown and KeyUp keep those in held_ instead.
KeyCode EngineKey(Key key) {
    switch (key) {
        case Key::Escape:
            return KeyCode::Escape;
        case Key::Return:
            return KeyCode::Return;
        case Key::Backspace:
            return KeyCode::Backspace;
        case Key::Tab:
            return KeyCode::Tab;
        case Key::Space:
            return KeyCode::Space;
        default:
            return KeyCode::None;
    }
}

// -180..180, as eulerAngles gives 0..360.
float Signed(float degrees) {
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}

}  // namespace

// Must match the space the pointer events are reported in, because ToScreen scales by it. Until a
// dimension is positive, that axis is not scaled.
void WindowInput::SetWindowSize(int width, int height) {
    windowWidth_ = width;
    windowHeight_ = height;
}

// Window y grows downwards and screen y upwards, hence the flip. With a 400x800 window and a
// 1200x2400 screen, (100, 200) becomes (300, 2400 - 600) = (300, 1800). Clamping keeps a drag that
// leaves the window at the screen's edge.
Vector2 WindowInput::ToScreen(Vector2 p) const {
    const auto w = static_cast<float>(Screen::width());
    const auto h = static_cast<float>(Screen::height());
    const float sx = windowWidth_ > 0 ? w / static_cast<float>(windowWidth_) : 1.0f;
    const float sy = windowHeight_ > 0 ? h / static_cast<float>(windowHeight_) : 1.0f;
    return {std::clamp(p.x * sx, 0.0f, w), std::clamp(h - p.y * sy, 0.0f, h)};
}

// Point reflection through the screen centre: on a 1200x2400 screen (300, 1800) gives (900, 600).
// Takes a point already converted by ToScreen.
Vector2 WindowInput::Mirror(Vector2 p) const {
    return {static_cast<float>(Screen::width()) - p.x, static_cast<float>(Screen::height()) - p.y};
}

bool WindowInput::Typing() const {
    return OpenKeyboard() != nullptr;
}

void WindowInput::PointerDown(PointerButton button, bool ctrl, Vector2 windowPoint) {
    if (fingers_ > 0) return;  // one press at a time; the other button waits for its release
    const Vector2 p = ToScreen(windowPoint);
    // The finger count is fixed at the press, so letting go of Ctrl during a drag does not drop
    // the second finger.
    fingers_ = button == PointerButton::Right || ctrl ? 2 : 1;
    heldButton_ = button;
    Input::SimulateTouchBegin(0, p);
    if (fingers_ == 2) Input::SimulateTouchBegin(1, Mirror(p));
}

void WindowInput::PointerMove(Vector2 windowPoint) {
    const Vector2 p = ToScreen(windowPoint);
    // With nothing pressed this is a hover, so only the mouse position moves and no touch is
    // involved.
    if (fingers_ == 0) {
        Input::SimulateMouseMove(p);
        return;
    }
    Input::SimulateTouchMove(0, p);
    if (fingers_ == 2) Input::SimulateTouchMove(1, Mirror(p));
}

void WindowInput::PointerUp(PointerButton button, Vector2 windowPoint) {
    // Only the button that began the press can end it; the release of a button whose press was
    // ignored is ignored too.
    if (fingers_ == 0 || button != heldButton_) return;
    const Vector2 p = ToScreen(windowPoint);
    Input::SimulateTouchEnd(0, p);
    if (fingers_ == 2) Input::SimulateTouchEnd(1, Mirror(p));
    fingers_ = 0;
}

// Ends the press as cancelled rather than released. As fingers_ is then 0, a late PointerUp does
// nothing.
void WindowInput::PointerLost() {
    if (fingers_ == 0) return;
    Input::SimulateTouchCancel(0);
    if (fingers_ == 2) Input::SimulateTouchCancel(1);
    fingers_ = 0;
}

void WindowInput::KeyDown(Key key) {
    // Count is not a key, and its value must not be used as an index into held_.
    if (key == Key::Count) return;
    if (SimulatedScreenKeyboard* kb = OpenKeyboard()) {
        // While the on-screen keyboard is open the desktop keyboard types into it.
        if (key == Key::Return) kb->Submit();
        if (key == Key::Escape) kb->Cancel();
        if (key == Key::Backspace) kb->SetText(WithoutLastCharacter(kb->text()));
        return;
    }
    if (key == Key::Turn) {
        // Acts once per KeyDown and is not stored in held_. Either landscape goes to portrait;
        // every other orientation goes to LandscapeLeft.
        const DeviceOrientation now = Device::orientation();
        const bool landscape =
            now == DeviceOrientation::LandscapeLeft || now == DeviceOrientation::LandscapeRight;
        Device::SimulateOrientation(landscape ? DeviceOrientation::Portrait
                                              : DeviceOrientation::LandscapeLeft);
        return;
    }
    if (const KeyCode code = EngineKey(key); code != KeyCode::None) {
        Input::SimulateKeyDown(code);
        return;
    }
    held_[static_cast<size_t>(key)] = true;
}

// Unlike KeyDown, this does not look at the on-screen keyboard: a movement key released while
// typing must still clear its held_ entry, or walking would resume when the keyboard closes.
void WindowInput::KeyUp(Key key) {
    if (key == Key::Count) return;
    if (const KeyCode code = EngineKey(key); code != KeyCode::None) {
        // A key pressed while typing never went down in the engine; an up for it is ignored.
        Input::SimulateKeyUp(code);
        return;
    }
    held_[static_cast<size_t>(key)] = false;
}

// Text is dropped when no keyboard is open. Return, Escape and Backspace reach the keyboard
// through KeyDown instead.
void WindowInput::Text(const std::string& text) {
    if (SimulatedScreenKeyboard* kb = OpenKeyboard()) kb->Type(text);
}

// Releases everything at once. Which engine keys are down is not recorded here, so an up is sent
// for each key that EngineKey maps.
void WindowInput::KeysLost() {
    held_.fill(false);
    for (Key k : {Key::Escape, Key::Return, Key::Backspace, Key::Tab, Key::Space})
        Input::SimulateKeyUp(EngineKey(k));
}

void WindowInput::Frame(float deltaTime) {
    // Gives 1, -1 or 0; two opposite keys held together cancel out.
    auto axis = [&](Key plus, Key minus) {
        return (held_[static_cast<size_t>(plus)] ? 1.0f : 0.0f) -
               (held_[static_cast<size_t>(minus)] ? 1.0f : 0.0f);
    };
    const float forward = axis(Key::Forward, Key::Back);
    const float right = axis(Key::Right, Key::Left);
    const float up = axis(Key::Up, Key::Down);
    const float yawTurn = axis(Key::LookRight, Key::LookLeft);
    const float pitchTurn = axis(Key::LookDown, Key::LookUp);  // positive pitch looks down
    // Leaving early keeps the device's pose untouched while no movement key has an effect.
    if (forward == 0 && right == 0 && up == 0 && yawTurn == 0 && pitchTurn == 0) return;
    // Typing keys never walk, but a key held when the keyboard opened stops here.
    if (Typing()) return;
    ar::ARSession* session = ar::ARSession::current();
    ar::SimulatedARDevice* device = session ? session->simulatedDevice() : nullptr;
    if (!device) return;

    // The pose is read back from the device each time, so changes made to it elsewhere are built
    // upon rather than overwritten.
    const Pose pose = device->devicePose();
    const Vector3 euler = pose.rotation.eulerAngles();
    const float yaw = euler.y + yawTurn * kTurnSpeed * deltaTime;
    // The angle is made signed before clamping: 350 has to count as -10, a slight look up, for
    // limits that are symmetric around level.
    const float pitch =
        std::clamp(Signed(euler.x) + pitchTurn * kTurnSpeed * deltaTime, -kMaxPitch, kMaxPitch);
    // Walking stays level whatever the device looks at, as a person walks.
    const Quaternion heading = Quaternion::Euler(0, yaw, 0);
    // Forward and right follow the yaw just computed, so a turn steers the same frame's step; up
    // is the world's up, whatever the heading.
    const Vector3 step = (heading * Vector3::forward()) * forward +
                         (heading * Vector3::right()) * right + Vector3::up() * up;
    // Roll is set to 0, so any movement or turn also levels a tilted device. Scaling by deltaTime
    // keeps the speed independent of the frame rate.
    device->SetDevicePose(
        Pose(pose.position + step * (kWalkSpeed * deltaTime), Quaternion::Euler(pitch, yaw, 0)));
}

// Plain text with no link to the handlers above, so a change to the controls has to be repeated
// here.
std::string ControlsHelp() {
    return "Left button: one finger (press, drag, release)\n"
           "Right button, or Ctrl with the left: two fingers mirrored around the screen centre "
           "(drag away from the centre to spread them, around it to turn them)\n"
           "W/A/S/D: walk the device forward, left, back, right; Q/E: down, up\n"
           "Arrow keys: look left, right, up, down\n"
           "O: turn the device between portrait and landscape\n"
           "Typing goes to the on-screen keyboard while it is open (Return: done, Escape: "
           "cancel); Escape otherwise is the back key\n"
           "Close the window to quit\n";
}

}  // namespace engine::window
