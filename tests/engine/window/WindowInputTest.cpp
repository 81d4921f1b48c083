/*
 * Feeds made-up pointer, key and text events to `WindowInput` and checks what they become:
 * touches, mouse and key states, a device orientation, on-screen keyboard text, or a new pose of
 * the simulated AR device. In the touch and key tests an event goes in first, `eng.Step()` then
 * runs a frame, and the static `Input` queries are read, so the order of event, step and check
 * matters. The walking tests add an AR session and also call `input.Frame`, which turns held keys
 * into movement over the time it is given.
 */
#include "engine/window/WindowInput.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ar/ARSession.h"
#include "engine/ar/SimulatedARDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/ScreenKeyboard.h"
#include "support/MathExpect.h"

using namespace engine;
using namespace engine::window;
using testsupport::Near;

namespace {

// Sixty of these make one second, so the frame counts below convert directly into distances and
// angles.
constexpr float kFrame = 1.0f / 60.0f;

// Matches the window size set in the fixture, so by default a window point only has its y flipped:
// (100, 40) becomes (100, 600).
EngineOptions Screen360x640() {
    EngineOptions o;
    o.screenWidth = 360;
    o.screenHeight = 640;
    return o;
}

KeyboardRequest Entry(std::string text) {
    KeyboardRequest r;
    r.text = std::move(text);
    return r;
}

// gtest builds a new fixture for each test, so held keys and fingers in `input` do not carry over.
// `eng` is declared first, so it exists before `input` and outlives it.
class WindowInputTest : public ::testing::Test {
  protected:
    WindowInputTest() : eng(Screen360x640()) { input.SetWindowSize(360, 640); }
    Engine eng;
    WindowInput input;
};

// --- the mouse as fingers

struct PointCase {
    int windowW, windowH;
    Vector2 window, screen;
};

TEST_F(WindowInputTest, WindowPointsLandOnTheScreenFlippedAndScaled) {
    const PointCase cases[] = {
        {360, 640, {0, 0}, {0, 640}},        // top-left of the window: top of the screen
        {360, 640, {100, 40}, {100, 600}},   // y counts up from the bottom on the screen
        {360, 640, {360, 640}, {360, 0}},    // lower-right corner
        {180, 320, {90, 160}, {180, 320}},   // a window shrunk to half: the screen centre
        {180, 320, {45, 300}, {90, 40}},     //
        {360, 640, {400, -10}, {360, 640}},  // off the window (a drag outside): on the edge
        {360, 640, {-5, 700}, {0, 0}},       //
    };
    // In the half-size window both axes double after the flip: (45, 300) gives x = 45 * 2 = 90 and
    // y = (320 - 300) * 2 = 40. Points outside are clamped to the edge, so (400, -10) becomes
    // (360, 640).
    for (const PointCase& c : cases) {
        input.SetWindowSize(c.windowW, c.windowH);
        EXPECT_TRUE(Near(input.ToScreen(c.window), c.screen))
            << c.windowW << "x" << c.windowH << " at " << c.window.x << "," << c.window.y;
    }
}

TEST_F(WindowInputTest, TheLeftButtonIsOneFingerThatPressesMovesAndLifts) {
    input.PointerDown(PointerButton::Left, false, {100, 40});
    eng.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Near(Input::GetTouch(0).position, {100, 600}));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));

    input.PointerMove({150, 140});
    eng.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_TRUE(Near(Input::GetTouch(0).position, {150, 500}));
    // The delta is in screen space: y falls from 600 to 500, although the window's y grew by 100.
    EXPECT_TRUE(Near(Input::GetTouch(0).deltaPosition, {50, -100}));

    input.PointerUp(PointerButton::Left, {150, 140});
    eng.Step();
    // An ended touch stays listed for the frame that reports it, and the next step drops it.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FALSE(input.fingersDown());
    eng.Step();
    EXPECT_EQ(Input::touchCount(), 0);
    // Without a press the pointer only hovers.
    input.PointerMove({10, 20});
    eng.Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Near(Input::mousePosition(), {10, 620}));
}

TEST_F(WindowInputTest, TheRightButtonOrCtrlWithTheLeftIsTwoFingersMirroredAroundTheCentre) {
    struct {
        PointerButton button;
        bool ctrl;
    } const cases[] = {{PointerButton::Right, false}, {PointerButton::Left, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ctrl ? "ctrl and left" : "right");
        input.PointerDown(c.button, c.ctrl, {100, 240});  // screen (100, 400)
        eng.Step();
        ASSERT_EQ(Input::touchCount(), 2);
        ASSERT_NE(Input::FindTouch(1), nullptr);
        EXPECT_TRUE(Near(Input::FindTouch(0)->position, {100, 400}));
        // The second finger is the first one mirrored through the centre (180, 320): 360 - 100 =
        // 260 and 640 - 400 = 240.
        EXPECT_TRUE(Near(Input::FindTouch(1)->position, {260, 240}));
        // Moving away from the centre spreads the fingers: a pinch outwards.
        input.PointerMove({50, 140});  // screen (50, 500)
        eng.Step();
        EXPECT_TRUE(Near(Input::FindTouch(0)->position, {50, 500}));
        EXPECT_TRUE(Near(Input::FindTouch(1)->position, {310, 140}));
        // The release carries no ctrl flag, so lifting both fingers has to depend on how the press
        // began.
        input.PointerUp(c.button, {50, 140});
        eng.Step();
        EXPECT_EQ(Input::FindTouch(0)->phase, TouchPhase::Ended);
        EXPECT_EQ(Input::FindTouch(1)->phase, TouchPhase::Ended);
        // Clears the ended touches, so the next case starts with none.
        eng.Step();
        EXPECT_EQ(Input::touchCount(), 0);
    }
}

TEST_F(WindowInputTest, TheOtherButtonDuringAPressChangesNothingAndALostPointerCancels) {
    input.PointerDown(PointerButton::Left, false, {100, 100});
    eng.Step();
    input.PointerDown(PointerButton::Right, false, {200, 200});
    input.PointerUp(PointerButton::Right, {200, 200});
    eng.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    // Stationary shows that the second button's press at (200, 200) did not drag the finger there,
    // and that its release did not lift it.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_TRUE(input.fingersDown());

    input.PointerLost();
    eng.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_FALSE(input.fingersDown());
    // The release that follows a lost pointer ends nothing.
    input.PointerUp(PointerButton::Left, {100, 100});
    eng.Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

// --- the keyboard walks the device

class WindowWalkTest : public WindowInputTest {
  protected:
    // The base fixture has already built the engine when these objects are created. `device` is
    // borrowed from the session, and the tests assert that it is not null before using it.
    WindowWalkTest() {
        GameObject* origin = GameObject::Create("AR Session Origin");
        auto* session = origin->AddComponent<ar::ARSession>();
        session->camera =
            GameObject::Create("AR Camera", origin->transform())->AddComponent<Camera>();
        device = session->simulatedDevice();
    }
    // Holds `key` for `frames` frames as the host's loop does: the window, then the frame.
    void Hold(Key key, int frames) {
        input.KeyDown(key);
        for (int i = 0; i < frames; ++i) {
            input.Frame(kFrame);
            eng.Step();
        }
        // Releasing the key here keeps one case's movement out of the next.
        input.KeyUp(key);
    }
    ar::SimulatedARDevice* device = nullptr;
};

// Forward along the ground where the device looks; right of that; the world's up.
Vector3 Level(Vector3 v) {
    // Dropping y shortens a tilted vector, so it is normalized again. At 30 degrees down the flat
    // part is about 0.87 long, and without this the expected distance would shrink with the tilt.
    v.y = 0;
    return v.normalized();
}

TEST_F(WindowWalkTest, WalkKeysMoveTheDeviceLevelByWhereItLooksAtTheWalkingSpeed) {
    ASSERT_NE(device, nullptr);
    // Turned right and looking down: walking stays on the ground and keeps the look.
    const Quaternion look = Quaternion::Euler(30, 90, 0);
    const Pose start(Vector3(1, 0, 2), look);
    const Vector3 ahead = Level(start.forward()), right = Level(start.right());
    const float metres = WindowInput::kWalkSpeed;  // one second of frames
    struct {
        Key key;
        Vector3 moved;
    } const cases[] = {
        {Key::Forward, ahead * metres},   {Key::Back, ahead * -metres},
        {Key::Right, right * metres},     {Key::Left, right * -metres},
        {Key::Up, Vector3(0, metres, 0)}, {Key::Down, Vector3(0, -metres, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        // Each case starts from the same pose, so the offsets do not add up.
        device->SetDevicePose(start);
        Hold(c.key, 60);
        EXPECT_TRUE(Near(device->devicePose().position, start.position + c.moved, 1e-3f));
        EXPECT_TRUE(Near(device->devicePose().forward(), start.forward(), 1e-3f));
    }
    EXPECT_TRUE(Near(ahead, Vector3(1, 0, 0), 1e-4f)) << "turned right, ahead is +x";
}

TEST_F(WindowWalkTest, ArrowKeysTurnAndTiltTheDeviceWithinItsLimits) {
    ASSERT_NE(device, nullptr);
    device->SetDevicePose(Pose());
    Hold(Key::LookRight, 30);  // half a second at 90 degrees a second
    EXPECT_TRUE(Near(device->devicePose().forward(),
                     Quaternion::Euler(0, 45, 0) * Vector3::forward(), 1e-3f));
    device->SetDevicePose(Pose());
    // Twenty frames are a third of a second, which at 90 degrees a second is a tilt of 30 degrees.
    Hold(Key::LookUp, 20);
    EXPECT_NEAR(device->devicePose().forward().y, std::sin(30.0f * 3.14159265f / 180), 1e-3f);
    EXPECT_TRUE(Near(device->devicePose().position, Vector3(), 1e-6f)) << "looking moves nothing";
    // Tilting on never turns the device over.
    device->SetDevicePose(Pose());
    // Two seconds would be 180 degrees without a limit, so the tilt must stop at `kMaxPitch`.
    Hold(Key::LookDown, 120);
    EXPECT_NEAR(device->devicePose().forward().y,
                -std::sin(WindowInput::kMaxPitch * 3.14159265f / 180), 1e-3f);
    // The sine alone cannot tell a pitch from its supplement, so a positive z confirms that the
    // device still faces forward.
    EXPECT_GT(device->devicePose().forward().z, 0.0f);
}

TEST_F(WindowWalkTest, WithNoKeyHeldTheDeviceIsLeftToOthersAndLostKeysStopWalking) {
    ASSERT_NE(device, nullptr);
    // A scenario's glide arrives undisturbed, its roll included.
    const Pose target(Vector3(0, 1, 3), Quaternion::Euler(10, 20, 30));
    device->GlideTo(target, 10);
    // `Frame` runs throughout with no key held. Rebuilding the pose from turn and tilt alone here
    // would lose the 30 degrees of roll.
    for (int i = 0; i < 12; ++i) {
        input.Frame(kFrame);
        eng.Step();
    }
    EXPECT_TRUE(Near(device->devicePose().position, target.position, 1e-4f));
    EXPECT_TRUE(testsupport::SameRotation(device->devicePose().rotation, target.rotation));

    input.KeyDown(Key::Forward);
    input.Frame(kFrame);
    input.KeysLost();  // the window lost focus while W was held
    // Taken after the one frame walked with the key held, so the position to keep is this one and
    // not `target`.
    const Vector3 at = device->devicePose().position;
    for (int i = 0; i < 5; ++i)
        input.Frame(kFrame);
    EXPECT_TRUE(Near(device->devicePose().position, at, 1e-6f));

    // W held when a field opened the on-screen keyboard: the letters type, the device stays.
    input.KeyDown(Key::Forward);
    // The cast is unchecked and relies on the current keyboard being the simulated one.
    auto& kb = static_cast<SimulatedScreenKeyboard&>(ScreenKeyboard::Current());
    // The key went down before the keyboard opened, so ignoring new presses would not be enough:
    // `Frame` must also stop walking for a key already held.
    kb.Open(Entry(""));
    for (int i = 0; i < 5; ++i)
        input.Frame(kFrame);
    EXPECT_TRUE(Near(device->devicePose().position, at, 1e-6f));
}

// --- other keys

TEST_F(WindowInputTest, TheTurnKeyFlipsTheDeviceBetweenPortraitAndLandscape) {
    struct {
        DeviceOrientation from, to;
    } const cases[] = {
        {DeviceOrientation::Portrait, DeviceOrientation::LandscapeLeft},
        {DeviceOrientation::LandscapeLeft, DeviceOrientation::Portrait},
        {DeviceOrientation::LandscapeRight, DeviceOrientation::Portrait},
        {DeviceOrientation::FaceUp, DeviceOrientation::LandscapeLeft},
    };
    // Either landscape turns to portrait. `FaceUp` is neither, and goes to `LandscapeLeft` just as
    // portrait does.
    for (const auto& c : cases) {
        Device::SimulateOrientation(c.from);
        input.KeyDown(Key::Turn);
        input.KeyUp(Key::Turn);
        EXPECT_EQ(Device::orientation(), c.to) << DeviceOrientationName(c.from);
    }
}

TEST_F(WindowInputTest, KeysReachTheEngineExceptWhileTheOnScreenKeyboardIsOpen) {
    input.KeyDown(Key::Escape);
    eng.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    input.KeyUp(Key::Escape);
    eng.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));

    auto& kb = static_cast<SimulatedScreenKeyboard&>(ScreenKeyboard::Current());
    kb.Open(Entry("ab"));
    input.Text("c");
    input.Text("\xC3\xA9");  // é, two bytes
    EXPECT_EQ(kb.text(), "abc\xC3\xA9");
    // Removing a single byte would leave half of a UTF-8 sequence in the text.
    input.KeyDown(Key::Backspace);  // the whole é goes
    EXPECT_EQ(kb.text(), "abc");
    // The key event types no space either: the text is still "abc" below, because characters
    // arrive through `Text`.
    input.KeyDown(Key::Space);
    eng.Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space)) << "typing, not a key of the app";
    input.KeyDown(Key::Return);
    EXPECT_FALSE(kb.visible());
    EXPECT_EQ(kb.status(), KeyboardStatus::Done);
    EXPECT_EQ(kb.text(), "abc");
    // Closed, text typed goes nowhere.
    input.Text("x");
    EXPECT_EQ(kb.text(), "abc");

    // Opened again because Return ended the first entry. Escape now cancels the entry, where
    // Return had finished it as `Done`.
    kb.Open(Entry(""));
    input.KeyDown(Key::Escape);
    EXPECT_EQ(kb.status(), KeyboardStatus::Canceled);
}

}  // namespace
