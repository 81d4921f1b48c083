/*
 * Steps a small engine and checks what the installed render device is handed, what it reports back
 * and what a screen capture then shows. In each step the frame is built after the late updates,
 * then passed through BeginFrame and Render, and the statistics Render returns are kept for the
 * next frame. Installing a device gives the engine ownership, so the tests keep a raw pointer for
 * their checks. The null device records frames and can be read back; the counting device counts
 * calls and can be made to fail.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Texture2D.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/NullRenderDevice.h"
#include "support/EngineScreen.h"

using namespace engine;
using namespace engine::render;

namespace {

// The template arguments are the screen's width and height, which the frames and captures below
// are compared with.
class RenderDeviceTest : public testsupport::EngineScreenTest<18, 32> {
  protected:
    NullRenderDevice* InstallNull() {
        auto d = std::make_unique<NullRenderDevice>(4);
        // Taken before the move empties the unique_ptr. It stays valid only while the engine keeps
        // this device installed.
        NullRenderDevice* raw = d.get();
        InstallRenderDevice(*eng_, std::move(d));
        return raw;
    }
    static Camera* MakeCamera(Color clear, CameraClearFlags flags = CameraClearFlags::SolidColor) {
        GameObject* g = GameObject::Create("Main");
        // The tag is what makes this the main camera, whose clear colour the null device's picture
        // takes.
        g->tag = Camera::kMainCameraTag;
        auto* c = g->AddComponent<Camera>();
        c->clearFlags = flags;
        c->backgroundColor = clear;
        return c;
    }
};

// Moves its object in LateUpdate: the frame drawn in the same step shows the new place.
class LateMover : public Component {
  public:
    void LateUpdate() override { transform()->localPosition.x += 1; }
};

// A device that counts what it is asked and fails when told to.
class CountingDevice : public RenderDevice {
  public:
    int begins = 0, renders = 0;
    bool failBegin = false;
    [[nodiscard]] std::string name() const override { return "counting"; }
    Result<void> BeginFrame(int, int) override {
        // Counted before the failure check, so a refused frame still counts as a begin.
        ++begins;
        if (failBegin) return Fail("no context");
        return Ok();
    }
    Result<FrameStatistics> Render(const FrameDescription& f) override {
        ++renders;
        FrameStatistics s;
        // One more than the items, so even an empty frame reports 1 draw call, which cannot be
        // mistaken for statistics that never arrived.
        s.drawCalls = static_cast<int>(f.items.size()) + 1;
        s.triangles = 12;
        return s;
    }
    [[nodiscard]] bool canReadPixels() const override { return false; }
    Result<std::unique_ptr<Texture2D>> ReadPixels() override { return Fail("cannot"); }
};

TEST_F(RenderDeviceTest, WithADeviceEveryStepDrawsAFrameBuiltAfterTheLateUpdates) {
    MakeCamera(Color::black());
    GameObject* mover = GameObject::Create("Mover");
    mover->AddComponent<LateMover>();
    NullRenderDevice* device = InstallNull();
    eng_->Start();
    eng_->RunFrames(3);
    EXPECT_EQ(device->framesRendered(), 3u);
    EXPECT_EQ(device->unmatchedBegins(), 0);
    ASSERT_NE(device->lastFrame(), nullptr);
    // The recorded frame carries the current frame number, so it was built in the latest step and
    // not one step behind.
    EXPECT_EQ(device->lastFrame()->frameIndex, Time::frameCount());
    EXPECT_EQ(device->lastFrame()->screenWidth, 18);
    // The null device keeps its last four; the first of them is frame 1 here.
    eng_->RunFrames(3);
    // Six frames have been drawn and the oldest two dropped. The four left are consecutive, so the
    // first and last indices lie 3 apart.
    ASSERT_EQ(device->frames().size(), 4u);
    EXPECT_EQ(device->frames().front().frameIndex + 3, device->frames().back().frameIndex);
    EXPECT_EQ(CurrentRenderDevice(), device);
}

TEST_F(RenderDeviceTest, TheFrameSeesWhatTheLateUpdatesDid) {
    Camera* cam = MakeCamera(Color::black());
    cam->gameObject()->AddComponent<LateMover>();
    NullRenderDevice* device = InstallNull();
    eng_->Start();
    eng_->RunFrames(2);
    ASSERT_NE(device->lastFrame(), nullptr);
    // The camera starts at 0 and moves 1 in each of two late updates. A frame built before them
    // would show it at 1.
    EXPECT_FLOAT_EQ(device->lastFrame()->cameras.at(0).position.x, 2);
}

TEST_F(RenderDeviceTest, WithoutADeviceNoFrameIsBuiltAndCapturesStayBlack) {
    MakeCamera({1, 0, 0, 1});
    int built = 0;
    eng_->Start();
    // A contributor runs only when a frame is built.
    AddFrameContributor([&built](FrameDescription&) { ++built; });
    eng_->RunFrames(3);
    EXPECT_EQ(built, 0);
    EXPECT_EQ(CurrentRenderDevice(), nullptr);
    auto shot = ScreenCapture::CaptureScreenshotAsTexture();
    ASSERT_EQ(shot->width(), 18);
    // Without a device the capture still has the screen's size, and its pixels are black but
    // opaque: red 0, alpha 255.
    EXPECT_EQ(shot->pixels()[0], 0);
    EXPECT_EQ(shot->pixels()[3], 255);
    // Installing one starts the frames; removing it stops them.
    NullRenderDevice* device = InstallNull();
    eng_->RunFrames(2);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(device->framesRendered(), 2u);
    // Installing null takes the device away from the engine, so the raw pointer must not be used
    // after this line.
    InstallRenderDevice(*eng_, nullptr);
    eng_->RunFrames(2);
    EXPECT_EQ(built, 2);
}

// The null device's picture is the main camera's clear colour; a capture reads it once a frame
// was drawn.
TEST_F(RenderDeviceTest, TheNullDevicesPictureIsTheMainCamerasClearColour) {
    struct Case {
        const char* what;
        Color clear;
        CameraClearFlags flags;
        uint8_t r, g, b;
    };
    // Channels are clamped to 0 to 1, then scaled and rounded: 0.5 gives 127.5 and so 128, 2 gives
    // 255 and -1 gives 0. The first case's alpha of 0.2 has no effect on the opaque result.
    const std::vector<Case> cases = {
        {"solid colour", {1, 0.5f, 0, 0.2f}, CameraClearFlags::SolidColor, 255, 128, 0},
        {"sky as its colour", {0, 0, 1, 1}, CameraClearFlags::Skybox, 0, 0, 255},
        {"depth only: black", {1, 1, 1, 1}, CameraClearFlags::Depth, 0, 0, 0},
        {"out of range values are clamped",
         {2, -1, 0.5f, 1},
         CameraClearFlags::SolidColor,
         255,
         0,
         128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh engine. Otherwise the previous case's main camera and device
        // would still be around, and the read before the first frame could succeed.
        eng_.reset();
        SetUp();
        MakeCamera(c.clear, c.flags);
        NullRenderDevice* device = InstallNull();
        EXPECT_FALSE(device->ReadPixels().ok());  // nothing drawn yet
        eng_->Start();
        eng_->RunFrames(1);
        auto shot = ScreenCapture::CaptureScreenshotAsTexture();
        ASSERT_EQ(shot->width(), 18);
        ASSERT_EQ(shot->height(), 32);
        const auto& px = shot->pixels();
        // The first and the last pixel: 18 x 32 pixels of 4 bytes are 2304 bytes, so the offsets
        // are 0 and 2300.
        for (size_t i : {size_t{0}, px.size() - 4}) {
            EXPECT_EQ(px[i], c.r);
            EXPECT_EQ(px[i + 1], c.g);
            EXPECT_EQ(px[i + 2], c.b);
            EXPECT_EQ(px[i + 3], 255);  // the screen is opaque
        }
    }
}

TEST_F(RenderDeviceTest, TheDevicesNumbersReachTheNextFrameAndAFailureIsLoggedNotCounted) {
    auto d = std::make_unique<CountingDevice>();
    CountingDevice* device = d.get();
    InstallRenderDevice(*eng_, std::move(d));
    eng_->Start();
    eng_->RunFrames(2);
    // The scene has nothing to draw, so the device reported 0 items + 1.
    EXPECT_EQ(LastFrameStatistics().drawCalls, 1);
    EXPECT_EQ(LastFrameStatistics().triangles, 12);
    // A frame built by hand carries the last reported numbers too, which is how code that reads
    // the frame sees them.
    EXPECT_EQ(BuildFrame().previousStatistics.triangles, 12);
    device->failBegin = true;
    LogCapture log;
    eng_->RunFrames(1);
    // Two good frames and the refused one make three begins, while Render stays at two.
    EXPECT_EQ(device->begins, 3);
    EXPECT_EQ(device->renders, 2);  // no Render after a failed BeginFrame
    // The log line joins the device's own name with the text it passed to Fail.
    EXPECT_EQ(log.Count("Render device 'counting': no context"), 1);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    // A device without pixels leaves the capture blank.
    auto shot = ScreenCapture::CaptureScreenshotAsTexture();
    EXPECT_EQ(shot->pixels()[0], 0);
}

TEST_F(RenderDeviceTest, TheNullDeviceRefusesCallsOutOfOrder) {
    // Used without an engine, so the test alone decides the order of calls.
    NullRenderDevice device;
    EXPECT_FALSE(device.Render(FrameDescription{}).ok());
    // A size with a zero side is refused and opens no frame. If it had, two unmatched begins would
    // be counted below instead of one.
    EXPECT_FALSE(device.BeginFrame(0, 10).ok());
    ASSERT_TRUE(device.BeginFrame(4, 4).ok());
    ASSERT_TRUE(device.BeginFrame(4, 4).ok());
    // The second BeginFrame came before the first had its Render, so one begin is unmatched. The
    // call still succeeds and the frame can be drawn.
    EXPECT_EQ(device.unmatchedBegins(), 1);
    EXPECT_TRUE(device.Render(FrameDescription{}).ok());
    // The Render refused at the start is not counted.
    EXPECT_EQ(device.framesRendered(), 1u);
}

}  // namespace
