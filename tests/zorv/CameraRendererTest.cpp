/*
 * Runs the camera renderer and the image feed inside a real engine, with simulated cameras in
 * place of hardware. Activating the renderer's object lists the cameras, picks one and asks for
 * permission; stepping frames then delivers the permission, the placeholder pictures and at last
 * the real size, at which point listeners get the texture. The fixture records announcements,
 * failures, prompts and log lines, and the tests compare these after a known number of frames. The
 * feed tests build on the same fixture and look at what reaches the UI image.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/SimulatedCameras.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UI.h"
#include "support/MathExpect.h"
#include "zorv/CameraFeed/CameraRenderer.h"
#include "zorv/CameraFeed/ImageFeed.h"

using namespace engine;
using namespace engine::camera;
using namespace ZORV::CameraFeed;

namespace {

// The simulated cameras, counting the permission prompts.
class CountingCameras final : public ICameraPlatform {
  public:
    explicit CountingCameras(SimulatedCameras* inner) : inner_(inner) {}
    [[nodiscard]] std::vector<CameraDevice> devices() const override { return inner_->devices(); }
    [[nodiscard]] std::shared_ptr<PermissionRequest> RequestPermission() override {
        // Counted before the request is passed on, so a prompt that is later refused counts too.
        ++prompts;
        return inner_->RequestPermission();
    }
    [[nodiscard]] bool permissionGranted() const override { return inner_->permissionGranted(); }
    Result<std::unique_ptr<ICameraStream>> Open(const std::string& name, int w, int h,
                                                int fps) override {
        return inner_->Open(name, w, h, fps);
    }
    Result<void> SetTorch(bool on) override { return inner_->SetTorch(on); }
    [[nodiscard]] bool torchOn() const override { return inner_->torchOn(); }
    int prompts = 0;

  private:
    // Not owned. It points at the fixture's own simulated cameras, so a test can change their
    // settings after installation and the renderer sees the change.
    SimulatedCameras* inner_;
};

CameraDevice Camera(std::string name, int rotation = 0) {
    CameraDevice d;
    d.name = std::move(name);
    d.rotation = rotation;
    // The single mode, 640 x 360, equals the fixture's screen turned to landscape, so the size
    // asked for and the size delivered agree.
    d.availableResolutions = {{640, 360, 30}};
    return d;
}

class CameraRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Two cameras with different names let a test tell the first listed from the last.
        simulated.cameras = {Camera("Back"), Camera("Selfie")};
        simulated.placeholderFrames = 4;
        // The engine takes ownership of the wrapper, and the raw pointer is kept only to read the
        // prompt count. The downcast holds because the installed object is the one created here.
        platform = static_cast<CountingCameras*>(
            &InstallCameraPlatform(eng, std::make_unique<CountingCameras>(&simulated)));
    }

    // A renderer on an object that wakes only when the test says, with a listener that
    // records every announcement (null for a clear).
    CameraRenderer* Make(bool rear = true) {
        holder = GameObject::Create("camera");
        // The object is made inactive before the component is added, so that the camera choice and
        // both listeners are in place when it wakes. Otherwise the first events could pass
        // unrecorded.
        holder->SetActive(false);
        renderer = holder->AddComponent<CameraRenderer>();
        renderer->rearCamera = rear;
        renderer->AddOnChangeCamera([this](CameraRenderer::CameraTexturePtr t) {
            announced.push_back(t);
            // The width is copied at the moment of the announcement, because the shared texture
            // may report another size later. A clear is stored as 0.
            announcedWidth.push_back(t ? t->width() : 0);
        });
        renderer->onDeviceFail.Add([this] { ++fails; });
        holder->SetActive(true);
        return renderer;
    }
    // Frames until the renderer announces a playing texture (or `frames` ran).
    bool RunUntilAnnounced(int frames = 60) {
        // Only an announcement made after this call counts, and the latest one must carry a
        // texture. A clear adds a null entry and so keeps the frames running.
        const size_t before = announced.size();
        return eng.RunUntil([&] { return announced.size() > before && announced.back(); }, frames);
    }

    static EngineOptions Portrait() {
        EngineOptions o;
        // Portrait on purpose: the renderer has to swap the sides to ask for 640 x 360.
        o.screenWidth = 360;
        o.screenHeight = 640;
        return o;
    }
    Engine eng{Portrait()};
    SimulatedCameras simulated{std::vector<CameraDevice>{}};
    CountingCameras* platform = nullptr;
    GameObject* holder = nullptr;
    CameraRenderer* renderer = nullptr;
    std::vector<CameraRenderer::CameraTexturePtr> announced;
    std::vector<int> announcedWidth;
    int fails = 0;
    LogCapture log;
};

TEST_F(CameraRendererTest, RearCameraChoosesTheFirstOrTheLastListed) {
    struct Case {
        bool rear;
        const char* want;
    };
    // The rear camera is the first in the list and the front camera the last; no other property of
    // the device decides it.
    for (const Case& c : {Case{true, "Back"}, Case{false, "Selfie"}}) {
        SCOPED_TRACE(c.want);
        Make(c.rear);
        ASSERT_TRUE(RunUntilAnnounced());
        ASSERT_TRUE(renderer->cameraDevice);
        EXPECT_EQ(renderer->cameraDevice->name, c.want);
        EXPECT_EQ(renderer->texture->deviceName(), c.want);
        EXPECT_TRUE(
            log.Contains(std::string("CameraRenderer has connected to camera '") + c.want + "'."));
        Destroy(holder);
        // The step lets the destruction finish, so the next case starts without the old renderer
        // holding a camera.
        eng.Step();
    }
}

TEST_F(CameraRendererTest, TheListIsLoggedWithEveryResolution) {
    // Only the second camera loses its modes, so one run covers both forms of the log line. No
    // frame is stepped, which shows that the list is written during activation.
    simulated.cameras[1].availableResolutions.clear();
    Make();
    EXPECT_TRUE(log.Contains("CameraRenderer has camera 'Back' available."));
    EXPECT_TRUE(log.Contains("CameraRenderer's camera 'Back' has resolution '640 x 360 @ 30Hz'."));
    EXPECT_TRUE(log.Contains("CameraRenderer has camera 'Selfie' available."));
    EXPECT_TRUE(log.Contains("CameraRenderer's camera 'Selfie' has no available resolutions."));
}

TEST_F(CameraRendererTest, NoCamerasLeavesItClearedAndSaysSo) {
    simulated.cameras.clear();
    Make();
    eng.RunFrames(10);
    EXPECT_TRUE(log.Contains("CameraRenderer has no cameras."));
    EXPECT_FALSE(renderer->texture);
    // With an empty list the user is not asked for permission at all.
    EXPECT_EQ(platform->prompts, 0);
    EXPECT_TRUE(announced.empty());
}

TEST_F(CameraRendererTest, ThePlaceholderIsWaitedOutAndTheSizeStoredLongSideFirst) {
    Make();
    // The permission comes a frame after the prompt; the camera then reports 16 x 16 for four
    // frames. Nothing is announced while it does.
    for (int i = 0; i < 4; ++i) {
        eng.Step();
        EXPECT_TRUE(announced.empty()) << "frame " << i;
    }
    ASSERT_TRUE(RunUntilAnnounced());
    ASSERT_EQ(announced.size(), 1u);
    // The placeholder is 16 pixels wide, so a width of at least 100 proves that the wait came
    // before the announcement.
    EXPECT_GE(announcedWidth[0], 100);
    // The long side is stored first even though the screen is portrait, so the ratio is 640 / 360,
    // about 1.78, and not its inverse.
    EXPECT_EQ(renderer->resolution(), (Int2{640, 360}));
    EXPECT_FLOAT_EQ(renderer->aspectRatio(), 640.0f / 360.0f);
    // Asked at the screen's landscape size.
    EXPECT_EQ(renderer->texture->requestedWidth(), 640);
    EXPECT_EQ(renderer->texture->requestedHeight(), 360);
    EXPECT_EQ(renderer->texture->requestedFps(), 30);
    EXPECT_EQ(renderer->texture->filterMode, FilterMode::Trilinear);
    EXPECT_TRUE(
        log.Contains("CameraRenderer size of camera 'Back' is 16 x 16 before 100plx "
                     "height wait."));
    EXPECT_TRUE(
        log.Contains("CameraRenderer size of camera 'Back' is 640 x 360 after 100plx "
                     "height wait."));
    EXPECT_TRUE(log.Contains("CameraRenderer is rendering camera 'Back' at 640 x 360."));
}

TEST_F(CameraRendererTest, TheSameCameraAgainDoesNothing) {
    Make();
    ASSERT_TRUE(RunUntilAnnounced());
    const auto texture = renderer->texture;
    const int prompts = platform->prompts;
    log.Clear();
    // This is a newly built device value, so the renderer must recognise the same camera by its
    // content and not by its address.
    renderer->SetCamera(Camera("Back"));
    eng.RunFrames(10);
    EXPECT_EQ(platform->prompts, prompts);
    EXPECT_EQ(renderer->texture, texture);
    EXPECT_EQ(log.Count("CameraRenderer has cleared cameras."), 0);
    EXPECT_EQ(announced.size(), 1u);
    // Another camera clears the first (listeners told none), asks again and announces it.
    renderer->SetCamera(Camera("Selfie"));
    // Checked before any frame runs: the clear, the null announcement and the stop of the old
    // texture all happen inside SetCamera.
    EXPECT_EQ(log.Count("CameraRenderer has cleared cameras."), 1);
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_FALSE(announced[1]);
    EXPECT_FALSE(texture->isPlaying());
    ASSERT_TRUE(RunUntilAnnounced());
    EXPECT_EQ(platform->prompts, prompts + 1);
    EXPECT_EQ(renderer->texture->deviceName(), "Selfie");
}

TEST_F(CameraRendererTest, ARefusedPermissionLeavesNoTextureAndReportsNothing) {
    // A refusal counts as the user's answer and not as a fault, so neither the failure event nor
    // an error line may appear.
    simulated.permissionAnswer = false;
    Make();
    eng.RunFrames(30);
    EXPECT_FALSE(renderer->texture);
    EXPECT_FALSE(renderer->cameraDevice);
    EXPECT_EQ(fails, 0);
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST_F(CameraRendererTest, AStartFailureIsLoggedClearedAndReported) {
    simulated.failOpen = "camera in use";
    Make();
    eng.RunFrames(5);
    EXPECT_TRUE(log.Contains("CameraRenderer failed to play camera 'Back'. ERROR:\ncamera in use"));
    EXPECT_EQ(fails, 1);
    EXPECT_FALSE(renderer->texture);
    EXPECT_FALSE(renderer->cameraDevice);
    // Clearing puts the stored size back to 1 x 1, not to 0 x 0.
    EXPECT_EQ(renderer->resolution(), (Int2{1, 1}));
    EXPECT_TRUE(log.Contains("CameraRenderer has cleared cameras."));
}

TEST_F(CameraRendererTest, ACameraThatNeverDeliversFailsAfterTheWaitLimit) {
    // Far more placeholder frames than the test runs, so only the time limit can end the wait.
    simulated.placeholderFrames = 1000000;
    Make();
    // Set after activation but before the first frame, so the wait is measured against the short
    // limit.
    renderer->sizeWaitLimit = 0.5;
    // At 60 frames a second, 20 frames are about 0.33 seconds and still under the limit; 30 more
    // bring it to about 0.83 seconds, past it.
    eng.RunFrames(20);
    EXPECT_EQ(fails, 0);
    eng.RunFrames(30);  // past half a second of frame time
    EXPECT_EQ(fails, 1);
    EXPECT_FALSE(renderer->texture);
    EXPECT_TRUE(log.Contains("CameraRenderer gave up on camera 'Back': no frame in 0.5 seconds."));
    EXPECT_TRUE(announced.size() == 1u && !announced[0]);  // only the clear
}

TEST_F(CameraRendererTest, OnlyATurnBetweenPortraitAndLandscapeRestarts) {
    struct Case {
        ScreenOrientation from, to;
        bool restarts;
    };
    // A restart is needed only when the long side of the screen changes. Turning between the two
    // landscape or the two portrait positions must leave the picture running.
    for (const Case& c :
         {Case{ScreenOrientation::Portrait, ScreenOrientation::LandscapeLeft, true},
          Case{ScreenOrientation::LandscapeLeft, ScreenOrientation::Portrait, true},
          Case{ScreenOrientation::LandscapeLeft, ScreenOrientation::LandscapeRight, false},
          Case{ScreenOrientation::Portrait, ScreenOrientation::PortraitUpsideDown, false}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.from)) + " to " +
                     std::to_string(static_cast<int>(c.to)));
        // Set before the renderer wakes, so that it starts from this orientation and sees only the
        // second change as a turn.
        Screen::SetOrientation(c.from);
        // The list outlives one pass of the loop, so it is emptied to keep the counts below per
        // case.
        announced.clear();
        Make();
        ASSERT_TRUE(RunUntilAnnounced());
        const auto texture = renderer->texture;
        Screen::SetOrientation(c.to);
        eng.Step();
        EXPECT_EQ(renderer->waitingForFrames(), c.restarts);
        eng.RunFrames(30);
        // A restart announces the same texture a second time without a clear in between, which
        // would have added a null entry and made three.
        EXPECT_EQ(announced.size(), c.restarts ? 2u : 1u);
        EXPECT_EQ(renderer->texture, texture);  // the same texture, started again
        EXPECT_TRUE(texture->isPlaying());
        // The new orientation is stored even when nothing restarts, so the next turn is compared
        // with the right starting point.
        EXPECT_EQ(renderer->orientation, c.to);
        Destroy(holder);
        eng.Step();
    }
}

TEST_F(CameraRendererTest, DisablingStopsThePictureAndEnablingPlaysItAgain) {
    Make();
    ASSERT_TRUE(RunUntilAnnounced());
    const auto texture = renderer->texture;
    renderer->SetEnabled(false);
    // Disabling stops the texture at once but keeps it, which is why enabling can play the same
    // one again without a new permission.
    EXPECT_FALSE(texture->isPlaying());
    renderer->SetEnabled(true);
    EXPECT_TRUE(texture->isPlaying());
    // Listeners are told again after a pause, on a later frame than the call that enabled the
    // renderer.
    ASSERT_TRUE(RunUntilAnnounced());
    EXPECT_EQ(announced.back(), texture);
}

TEST_F(CameraRendererTest, ADisabledRendererAnnouncesItsTextureBeforeItPlays) {
    // Authored disabled: it wakes with its object and asks for the camera, but does not play.
    holder = GameObject::Create("camera");
    holder->SetActive(false);
    renderer = holder->AddComponent<CameraRenderer>();
    renderer->SetEnabled(false);
    renderer->AddOnChangeCamera(
        [this](CameraRenderer::CameraTexturePtr t) { announced.push_back(t); });
    holder->SetActive(true);
    // Three frames are fewer than the four placeholder frames, so the announcement cannot have
    // waited for the real size.
    eng.RunFrames(3);
    ASSERT_EQ(announced.size(), 1u);
    ASSERT_TRUE(announced[0]);
    EXPECT_FALSE(announced[0]->isPlaying());
}

TEST_F(CameraRendererTest, DestroyingDropsListenersAndStopsTheCamera) {
    Make();
    ASSERT_TRUE(RunUntilAnnounced());
    // This shared pointer keeps the texture alive after its renderer is gone, so its state can
    // still be read below. The renderer pointer itself must not be used after the step.
    const auto texture = renderer->texture;
    Destroy(holder);
    eng.Step();
    EXPECT_FALSE(texture->isPlaying());
    EXPECT_EQ(simulated.openStreams(), 0);
}

TEST(CameraRendererStatics, PortraitAndTheLandscapeResolution) {
    EngineOptions options;
    options.screenWidth = 720;
    options.screenHeight = 1280;
    Engine eng(options);
    EXPECT_TRUE(CameraRenderer::IsPortrait(ScreenOrientation::Portrait));
    EXPECT_TRUE(CameraRenderer::IsPortrait(ScreenOrientation::PortraitUpsideDown));
    EXPECT_FALSE(CameraRenderer::IsPortrait(ScreenOrientation::LandscapeLeft));
    EXPECT_FALSE(CameraRenderer::IsPortrait(ScreenOrientation::LandscapeRight));
    EXPECT_EQ(CameraRenderer::GetScreenLandscapeResolution(), (Int2{1280, 720}));
    // Already landscape, so the sides are not swapped: the larger one comes first in both cases.
    Screen::SimulateSize(1280, 720);
    EXPECT_EQ(CameraRenderer::GetScreenLandscapeResolution(), (Int2{1280, 720}));
}

class ImageFeedTest : public CameraRendererTest {
  protected:
    // The renderer is created first, but no frame has run when the feed receives it, so the feed
    // is connected before the first texture is announced.
    ImageFeed* MakeFeed() {
        Make();
        canvas = CreateUIObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* view = CreateUIObject("feed", canvas->transform());
        image = view->AddComponent<Image>();
        fitter = view->AddComponent<AspectRatioFitter>();
        feed = view->AddComponent<ImageFeed>();
        feed->cameraRenderer = renderer;
        return feed;
    }
    GameObject* canvas = nullptr;
    Image* image = nullptr;
    AspectRatioFitter* fitter = nullptr;
    ImageFeed* feed = nullptr;
};

TEST_F(ImageFeedTest, TheSensorRotationIsUndoneOnTheImage) {
    struct Case {
        int rotation;
        float angle;
        bool sideways;
    };
    // The image is turned by the negative of the sensor rotation. Only a quarter turn, at 90 or
    // 270 degrees, also needs scaling.
    for (const Case& c :
         {Case{0, 0, false}, Case{90, -90, true}, Case{180, -180, false}, Case{270, -270, true}}) {
        SCOPED_TRACE(c.rotation);
        // Replaced before the renderer wakes, because it reads the camera list on activation.
        simulated.cameras = {Camera("Back", c.rotation)};
        announced.clear();
        MakeFeed();
        ASSERT_TRUE(RunUntilAnnounced());
        eng.Step();  // the feed's own turn
        const float aspect = 640.0f / 360.0f;
        EXPECT_FLOAT_EQ(fitter->aspectRatio, aspect);
        EXPECT_TRUE(testsupport::SameRotation(feed->transform()->localRotation,
                                              Quaternion::AngleAxis(c.angle, Vector3::forward())));
        // A quarter turn lays the long side across the short side of the box. Scaling by 360 / 640
        // = 0.5625 shrinks the length of 640 to 360, so the picture fits again; both axes shrink
        // alike to avoid distortion.
        const float scale = c.sideways ? 1 / aspect : 1;
        EXPECT_NEAR(feed->transform()->localScale.x, scale, 1e-5f);
        EXPECT_NEAR(feed->transform()->localScale.y, scale, 1e-5f);
        EXPECT_TRUE(log.ContainsSubstring("Rotation angle is " +
                                          std::to_string(static_cast<int>(c.angle)) + "."));
        // Both trees go, since the renderer is not a child of the canvas and would otherwise live
        // on into the next case.
        Destroy(holder);
        Destroy(canvas);
        eng.Step();
    }
}

TEST_F(ImageFeedTest, TheImageShowsTheCameraPictureAndIsClearedWithIt) {
    MakeFeed();
    ASSERT_TRUE(RunUntilAnnounced());
    eng.Step();
    ASSERT_TRUE(image->activeSprite());
    EXPECT_EQ(image->activeSprite()->texture(), renderer->texture->texture());
    EXPECT_EQ(image->activeSprite()->texture()->width(), 640);
    EXPECT_TRUE(
        log.ContainsSubstring("CameraRenderer.RotateCamera is using camera 'Back'.\n"
                              "Screen orientation is Portrait.\n"
                              "Video vertically mirrored is False.\n"
                              "Rotation angle is 0.\nPortrait is True.\n"
                              "Camera aspect ratio is "));
    // The image loses its sprite within the call itself; no frame is stepped before the check.
    renderer->ClearCamera();
    EXPECT_FALSE(image->activeSprite());
}

}  // namespace
