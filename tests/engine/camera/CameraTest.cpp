/*
 * Drives CameraTexture against two kinds of camera platform. The first tests install simulated
 * cameras in an engine, get the permission, play a texture and step the engine so that frames
 * arrive, then look at sizes, pixels and error texts. The later ones use a small platform that
 * draws into the buffer it is handed, and pump the texture by hand to see which buffers are
 * shared, kept or used again. In both, opening a camera delivers nothing by itself: a picture
 * comes only with a later step or pump.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "engine/ar/ARSession.h"
#include "engine/ar/Room.h"
#include "engine/ar/SimulatedARDevice.h"
#include "engine/assets/ImageConversion.h"
#include "engine/camera/CameraTexture.h"
#include "engine/camera/SimulatedCameras.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "support/BundleBuilder.h"
#include "support/TempDir.h"

using namespace engine;
using namespace engine::camera;

namespace {

using Rgb = std::array<int, 3>;

// Rows run top first and alpha is dropped. For width 640 the pixel (320, 240) starts at byte (240
// * 640 + 320) * 4 = 615680. Widening y first keeps the product out of int.
Rgb PixelAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
    const size_t at = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2]};
}

// A picture of four quarters: red top-left, green top-right, blue bottom-left, white
// bottom-right.
std::shared_ptr<Texture2D> Quarters(int side) {
    auto t = std::make_shared<Texture2D>(side, side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // With a side of 100, columns and rows 0 to 49 are left and top, 50 to 99 right and
            // bottom. Four different colours let a test tell each quarter turn and flip from the
            // others.
            const bool right = x >= side / 2, bottom = y >= side / 2;
            const Rgb c = !bottom ? (right ? Rgb{0, 255, 0} : Rgb{255, 0, 0})
                                  : (right ? Rgb{255, 255, 255} : Rgb{0, 0, 255});
            const size_t at = (static_cast<size_t>(y) * side + x) * 4;
            for (int i = 0; i < 3; ++i)
                t->pixels()[at + i] = static_cast<std::uint8_t>(c[i]);
            t->pixels()[at + 3] = 255;
        }
    }
    return t;
}

class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The downcast holds because the returned reference is to the SimulatedCameras just handed
        // over. The fixture gives up ownership and keeps only a plain pointer for changing the
        // simulation.
        cameras = static_cast<SimulatedCameras*>(
            &InstallCameraPlatform(eng, std::make_unique<SimulatedCameras>()));
    }
    // Asks for the permission and lets the answer come.
    bool Allow() {
        auto request = cameras->RequestPermission();
        // The request is not answered inside the call that makes it, so the engine has to run
        // before granted() means anything. Tests assert on the result because Play fails without
        // the permission.
        eng.RunUntil([&] { return request->IsDone(); }, 5);
        return request->granted();
    }
    // The room is set through a free function and not on the fixture's engine, so it is reset
    // after each test to keep one test's room out of the next one's pictures.
    void TearDown() override { ar::ResetConfiguredRoom(); }
    // Relies on the rear camera being first in the list, which the default-list test checks. The
    // device is returned by value, so later edits to the list do not change a copy already taken.
    CameraDevice Rear() const { return cameras->cameras.front(); }

    Engine eng;
    SimulatedCameras* cameras = nullptr;
};

TEST_F(CameraTest, PermissionIsTheHostsAnswerGivenInALaterFrame) {
    // Refusal comes second on purpose: it shows that a new answer replaces an earlier grant, and
    // it leaves the permission refused for the Open after the loop.
    for (bool answer : {true, false}) {
        SCOPED_TRACE(answer);
        cameras->permissionAnswer = answer;
        auto request = cameras->RequestPermission();
        EXPECT_FALSE(request->IsDone());
        eng.Step();
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->granted(), answer);
        EXPECT_EQ(cameras->permissionGranted(), answer);
    }
    // Refused, a camera does not open.
    auto opened = cameras->Open("Rear Camera", 1920, 1080, 30);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), "camera permission not granted");
}

TEST(CameraPlatformTest, WithoutAnInstalledPlatformThereAreNoCameras) {
    Engine eng;
    EXPECT_TRUE(Cameras().devices().empty());
    // With no platform installed the request is already answered, with a refusal, so a caller that
    // waits for IsDone() does not hang.
    auto request = Cameras().RequestPermission();
    EXPECT_TRUE(request->IsDone());
    EXPECT_FALSE(request->granted());
    EXPECT_FALSE(Cameras().Open("Rear Camera", 640, 480, 30));
    EXPECT_FALSE(Cameras().SetTorch(true));
}

TEST_F(CameraTest, TheDefaultListIsARearCameraWithATorchThenAFrontCamera) {
    auto list = cameras->devices();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "Rear Camera");
    EXPECT_FALSE(list[0].isFrontFacing);
    EXPECT_TRUE(list[0].hasTorch);
    EXPECT_EQ(list[1].name, "Front Camera");
    EXPECT_TRUE(list[1].isFrontFacing);
    EXPECT_FALSE(list[1].hasTorch);
    ASSERT_EQ(list[0].availableResolutions.size(), 3u);
    EXPECT_EQ(ToString(list[0].availableResolutions[2]), "1920 x 1080 @ 30Hz");
}

TEST_F(CameraTest, ATextureReportsThePlaceholderUntilItsFirstFrame) {
    ASSERT_TRUE(Allow());
    // Steps one to three after Play still report 16 x 16 and the fourth delivers 1920 x 1080. Code
    // that needs the camera's real size therefore cannot read it straight after Play.
    cameras->placeholderFrames = 3;
    CameraTexture texture(Rear(), 1920, 1080, 30);
    EXPECT_EQ(texture.width(), 16);
    ASSERT_TRUE(texture.Play());
    EXPECT_TRUE(texture.isPlaying());
    for (int i = 0; i < 3; ++i) {
        eng.Step();
        EXPECT_EQ(texture.width(), 16) << "frame " << i;
        EXPECT_EQ(texture.height(), 16);
        EXPECT_FALSE(texture.didUpdateThisFrame());
    }
    eng.Step();
    EXPECT_EQ(texture.width(), 1920);
    EXPECT_EQ(texture.height(), 1080);
    EXPECT_TRUE(texture.didUpdateThisFrame());
    EXPECT_EQ(texture.texture()->width(), 1920);
    EXPECT_EQ(texture.GetPixels().size(), 1920u * 1080u * 4u);
    // 30 frames a second from a loop of 60: every other frame.
    const auto before = texture.frameCount();
    eng.RunFrames(60);
    // The tolerance of 1 covers where in the two-step rhythm the counting began.
    EXPECT_NEAR(static_cast<double>(texture.frameCount() - before), 30.0, 1.0);
    // Stopped, it takes no more frames and keeps the last picture.
    texture.Stop();
    const auto stopped = texture.frameCount();
    // Four steps would bring about two frames at this rate, so an unchanged count shows that the
    // texture has really stopped.
    eng.RunFrames(4);
    EXPECT_EQ(texture.frameCount(), stopped);
    EXPECT_EQ(texture.width(), 1920);
    // Started again it reports the placeholder until it delivers; its pixels keep to that size.
    ASSERT_TRUE(texture.Play());
    EXPECT_EQ(texture.width(), 16);
    EXPECT_EQ(texture.GetPixels().size(), 16u * 16u * 4u);
    EXPECT_EQ(texture.texture()->width(), 1920);  // the last picture still shows
    // The same four steps as after the first Play: three with the placeholder, then the delivery.
    eng.RunFrames(4);
    EXPECT_EQ(texture.width(), 1920);
    EXPECT_EQ(texture.GetPixels().size(), 1920u * 1080u * 4u);
}

TEST(CameraTextureLifeTest, ATextureThatOutlivesItsEngineLeavesTheNextEngineAlone) {
    // Declared outside the inner scope so that it is still playing when the first engine is
    // destroyed, and is stopped only once the second one exists.
    std::shared_ptr<CameraTexture> texture;
    {
        Engine first;
        auto& cams = static_cast<SimulatedCameras&>(
            InstallCameraPlatform(first, std::make_unique<SimulatedCameras>()));
        cams.permissionAnswer = true;
        auto request = cams.RequestPermission();
        first.RunUntil([&] { return request->IsDone(); }, 5);
        texture = std::make_shared<CameraTexture>(cams.cameras.front(), 640, 480, 30);
        ASSERT_TRUE(texture->Play());
    }
    Engine second;
    int pumped = 0;
    for (int i = 0; i < 4; ++i)  // one of them has the id the texture's pump had
        second.AddFramePump([&] { ++pumped; });
    texture->Stop();  // must not remove a pump of the second engine
    second.RunFrames(2);
    // Four pumps over two frames make 8 calls. Had Stop removed one of them by a matching id, the
    // count would be 6.
    EXPECT_EQ(pumped, 8);
}

TEST_F(CameraTest, TheNearestListedResolutionIsDelivered) {
    ASSERT_TRUE(Allow());
    cameras->placeholderFrames = 0;
    struct Case {
        int w, h, wantW, wantH;
    };
    // A listed size is kept, one wider than the list drops to 1920 x 1080, and one in between
    // takes the closest: 700 x 500 is 60 and 20 away from 640 x 480, but 580 and 220 away from
    // 1280 x 720.
    for (const Case& c :
         {Case{1280, 720, 1280, 720}, Case{2400, 1080, 1920, 1080}, Case{700, 500, 640, 480}}) {
        CameraTexture texture(Rear(), c.w, c.h, 30);
        ASSERT_TRUE(texture.Play());
        eng.Step();
        EXPECT_EQ(texture.width(), c.wantW) << c.w << "x" << c.h;
        EXPECT_EQ(texture.height(), c.wantH) << c.w << "x" << c.h;
    }
}

TEST_F(CameraTest, OpenFailuresAreOneLine) {
    ASSERT_TRUE(Allow());
    CameraDevice side;
    side.name = "Side Camera";
    // Building a texture for an unlisted camera succeeds. The name is only found missing when Play
    // opens it, so the error has to be checked there.
    CameraTexture none(side, 640, 480, 30);
    auto played = none.Play();
    ASSERT_FALSE(played);
    EXPECT_EQ(played.error(), "no camera 'Side Camera' on this device");
    EXPECT_FALSE(none.isPlaying());
    // The permission is granted and the camera is listed, so this text is the only cause of
    // failure, and Play must hand it on unchanged.
    cameras->failOpen = "camera in use by another app";
    CameraTexture busy(Rear(), 640, 480, 30);
    played = busy.Play();
    ASSERT_FALSE(played);
    EXPECT_EQ(played.error(), "camera in use by another app");
}

TEST_F(CameraTest, TheTorchIsThePlayingCamerasWhenItHasOne) {
    auto off = cameras->SetTorch(true);
    ASSERT_FALSE(off);
    EXPECT_EQ(off.error(), "no camera is playing");
    ASSERT_TRUE(Allow());
    {
        // The inner scope destroys this texture before the front camera is opened, so that only
        // the front camera is playing when the torch is asked for again.
        CameraTexture rear(Rear(), 640, 480, 30);
        ASSERT_TRUE(rear.Play());
        ASSERT_TRUE(cameras->SetTorch(true));
        EXPECT_TRUE(cameras->torchOn());
        ASSERT_TRUE(cameras->SetTorch(false));
        EXPECT_FALSE(cameras->torchOn());
    }
    CameraTexture front(cameras->cameras.back(), 640, 480, 30);
    ASSERT_TRUE(front.Play());
    EXPECT_EQ(cameras->playingCamera(), "Front Camera");
    auto noTorch = cameras->SetTorch(true);
    ASSERT_FALSE(noTorch);
    EXPECT_EQ(noTorch.error(), "camera 'Front Camera' has no torch");
    EXPECT_FALSE(cameras->torchOn());
}

TEST_F(CameraTest, APictureInFrontIsFittedWholeAndUprightOnGrey) {
    ASSERT_TRUE(Allow());
    cameras->placeholderFrames = 0;
    cameras->ShowPicture(Quarters(100));
    CameraTexture texture(Rear(), 640, 480, 30);
    ASSERT_TRUE(texture.Play());
    eng.Step();
    const auto px = texture.GetPixels();
    // 9/10 of 480 high: 432 x 432, centred.
    EXPECT_EQ(PixelAt(px, 640, 5, 5), (Rgb{128, 128, 128}));
    // The fitted picture covers columns 104 to 535 and rows 24 to 455. The sample at (5, 5) is
    // therefore background, and points 100 pixels from the centre (320, 240) lie well inside their
    // quarters.
    EXPECT_EQ(PixelAt(px, 640, 320 - 100, 240 - 100), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(px, 640, 320 + 100, 240 - 100), (Rgb{0, 255, 0}));
    EXPECT_EQ(PixelAt(px, 640, 320 - 100, 240 + 100), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(px, 640, 320 + 100, 240 + 100), (Rgb{255, 255, 255}));
    // Another picture shows from the next frame the camera delivers.
    cameras->ShowPicture(nullptr);
    // At 30 frames a second only every other step delivers, so two steps are needed to be sure of
    // a new picture.
    eng.RunFrames(2);
    EXPECT_NE(PixelAt(texture.GetPixels(), 640, 320 - 100, 240 - 100), (Rgb{255, 0, 0}));
}

// A camera mounted turned or mirrored delivers its picture so; turning it back by the negative
// angle (and flipping a mirrored one) gives the upright view.
TEST_F(CameraTest, ATurnedOrMirroredSensorDeliversThePictureAsMounted) {
    ASSERT_TRUE(Allow());
    cameras->placeholderFrames = 0;
    cameras->ShowPicture(Quarters(100));
    struct Case {
        int rotation;
        bool mirrored;
        Rgb topLeft;  // of the delivered frame's centre area
    };
    // Red is the upright top-left. Turned 90 degrees counter-clockwise, the top-left corner
    // holds what was top-right (green); 180: bottom-right (white); 270: bottom-left (blue).
    // Mirrored (rows bottom first), the top-left holds the upright bottom-left (blue).
    for (const Case& c : {Case{0, false, {255, 0, 0}}, Case{90, false, {0, 255, 0}},
                          Case{180, false, {255, 255, 255}}, Case{270, false, {0, 0, 255}},
                          Case{0, true, {0, 0, 255}}}) {
        SCOPED_TRACE(std::to_string(c.rotation) + (c.mirrored ? " mirrored" : ""));
        // The mounting is changed in the platform's own list before the texture is built from that
        // entry and before Play opens the camera, so both sides see the same values.
        cameras->cameras[0].rotation = c.rotation;
        cameras->cameras[0].verticallyMirrored = c.mirrored;
        CameraTexture texture(cameras->cameras[0], 640, 480, 30);
        ASSERT_TRUE(texture.Play());
        eng.Step();
        // The buffer keeps the opened size whatever the mounting.
        ASSERT_EQ(texture.width(), 640);
        ASSERT_EQ(texture.height(), 480);
        EXPECT_EQ(texture.videoRotationAngle(), c.rotation);
        // The sample is at (260, 180), near enough to the centre to lie in the top-left quarter of
        // the delivered picture for each mounting.
        EXPECT_EQ(PixelAt(texture.GetPixels(), 640, 320 - 60, 240 - 60), c.topLeft);
    }
}

TEST_F(CameraTest, PictureFilesArePngOrJpegAndAFailureKeepsWhatWasShown) {
    testsupport::TempDir dir;
    const auto png = dir.path() / "code.png";
    testsupport::WriteBytes(png, ImageConversion::EncodeToPNG(*Quarters(40)));
    ASSERT_TRUE(cameras->ShowPictureFile(png.string()));
    ASSERT_TRUE(cameras->picture());
    EXPECT_EQ(cameras->picture()->width(), 40);
    const auto jpeg = dir.path() / "code.jpg";
    // Width and height differ so that a decoder result with the two swapped would be noticed.
    testsupport::WriteBytes(jpeg, testsupport::JpegBytes(24, 12));
    ASSERT_TRUE(cameras->ShowPictureFile(jpeg.string()));
    ASSERT_TRUE(cameras->picture());
    EXPECT_EQ(cameras->picture()->width(), 24);
    EXPECT_EQ(cameras->picture()->height(), 12);
    // Holds the picture itself and not just its size, so the last check can tell that the very
    // same object is still shown after both failures.
    const auto shown = cameras->picture();

    auto missing = cameras->ShowPictureFile((dir.path() / "none.png").string());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "cannot read picture file " + (dir.path() / "none.png").string());
    const auto text = dir.path() / "notes.png";
    // The name ends in .png but the bytes are plain text, so the file can be read and the failure
    // comes from decoding it.
    testsupport::WriteBytes(text, {'h', 'e', 'l', 'l', 'o'});
    auto garbage = cameras->ShowPictureFile(text.string());
    ASSERT_FALSE(garbage);
    // Only the start of the message is fixed. What follows the path is the decoder's own reason
    // and is left open.
    EXPECT_EQ(garbage.error().rfind("picture file " + text.string() + ": ", 0), 0u)
        << garbage.error();
    EXPECT_EQ(cameras->picture(), shown);
}

TEST_F(CameraTest, WithoutAPictureTheCamerasSeeTheRoom) {
    testsupport::TempDir dir;
    auto red = std::make_shared<Texture2D>(8, 8);
    // Only red and alpha are written. The comparison with pure red further down relies on green
    // and blue starting at 0.
    for (size_t i = 0; i < red->pixels().size(); i += 4) {
        red->pixels()[i] = 255;
        red->pixels()[i + 3] = 255;
    }
    testsupport::WriteBytes(dir.path() / "red.png", ImageConversion::EncodeToPNG(*red));
    // The poster stands 2 ahead at the height of the origin, with the floor 1.4 below. The middle
    // column of the view therefore runs from the backdrop through the poster to the floor. The
    // picture's relative name belongs to the folder passed as the second argument.
    auto room = ar::ParseRoom(R"({"planes": [{"position": [0, -1.4, 0], "size": [10, 10]}],
        "images": [{"name": "poster", "position": [0, 0, 2], "euler": [-90, 0, 0], "width": 0.5,
                    "picture": "red.png"}]})",
                              dir.path());
    ASSERT_TRUE(room) << room.error();
    ar::SetConfiguredRoom(*room);
    ASSERT_TRUE(Allow());
    cameras->placeholderFrames = 0;
    CameraTexture texture(Rear(), 640, 480, 30);
    ASSERT_TRUE(texture.Play());
    eng.Step();
    const auto px = texture.GetPixels();
    EXPECT_EQ(PixelAt(px, 640, 320, 240), (Rgb{255, 0, 0}));  // the poster ahead
    const Rgb floor = PixelAt(px, 640, 320, 470);             // the floor below
    EXPECT_NE(floor, (Rgb{255, 0, 0}));
    EXPECT_NE(floor, PixelAt(px, 640, 320, 5));  // the backdrop above

    // While an AR session runs the cameras look from its device: turned away, no poster.
    GameObject* origin = GameObject::Create("AR Session Origin");
    auto* session = origin->AddComponent<ar::ARSession>();
    session->camera = GameObject::Create("AR Camera", origin->transform())->AddComponent<Camera>();
    ASSERT_TRUE(session->simulatedDevice());
    // A yaw of 180 degrees looks along negative z, which puts the poster at z = 2 behind the
    // device.
    session->simulatedDevice()->SetDevicePose(Pose({0, 0, 0}, Quaternion::Euler(0, 180, 0)));
    // Three steps are enough to include a delivery, which comes every other step.
    eng.RunFrames(3);
    EXPECT_NE(PixelAt(texture.GetPixels(), 640, 320, 240), (Rgb{255, 0, 0}));
}

}  // namespace

namespace {

// A camera that draws each picture into the buffer it is given, as a real driver does, one
// grey level per picture; with `draw` off it delivers the picture it holds without drawing.
struct InPlaceCamera {
    int width = 8, height = 4;
    bool draw = true;
    std::uint8_t level = 0;
    // Moves in step with level, but does not repeat when level wraps from 255 to 0.
    std::uint64_t content = 0;
};

class InPlaceStream : public ICameraStream {
  public:
    explicit InPlaceStream(InPlaceCamera* camera) : camera_(camera) {}
    [[nodiscard]] int width() const override { return camera_->width; }
    [[nodiscard]] int height() const override { return camera_->height; }
    // The time argument is ignored, so each poll delivers whatever the requested frame rate, and a
    // test can count one picture for one pump.
    bool Poll(double, CameraFrame& frame) override {
        // Reports a delivery while leaving the frame untouched, content number included. That is
        // how a test plays the same picture being delivered twice.
        if (!camera_->draw) return true;
        frame.width = camera_->width;
        frame.height = camera_->height;
        // For 8 x 4 this is 128 bytes. A buffer that already has this size keeps its storage, and
        // the test that counts buffer addresses depends on that.
        frame.rgba.resize(static_cast<size_t>(frame.width) * frame.height * 4);
        // Counting up before the fill makes the first picture level 1, so it cannot be mistaken
        // for a buffer of zeros.
        std::fill(frame.rgba.begin(), frame.rgba.end(), ++camera_->level);
        frame.content = ++camera_->content;
        return true;
    }

  private:
    InPlaceCamera* camera_;
};

CameraDevice InPlaceDevice() {
    CameraDevice d;
    d.name = "in place";
    return d;
}

// Answers the permission inside the call and opens a stream whatever name, size and rate are asked
// for, so a texture can play without the engine being stepped first.
class InPlacePlatform : public ICameraPlatform {
  public:
    explicit InPlacePlatform(InPlaceCamera* camera) : camera_(camera) {}
    [[nodiscard]] std::vector<CameraDevice> devices() const override { return {InPlaceDevice()}; }
    std::shared_ptr<PermissionRequest> RequestPermission() override {
        auto r = std::make_shared<PermissionRequest>();
        r->Answer(true);
        return r;
    }
    [[nodiscard]] bool permissionGranted() const override { return true; }
    Result<std::unique_ptr<ICameraStream>> Open(const std::string&, int, int, int) override {
        return std::unique_ptr<ICameraStream>(std::make_unique<InPlaceStream>(camera_));
    }
    Result<void> SetTorch(bool) override { return Fail("no torch"); }
    [[nodiscard]] bool torchOn() const override { return false; }

  private:
    InPlaceCamera* camera_;
};

bool AllAre(const std::vector<std::uint8_t>& rgba, std::uint8_t level) {
    // all_of is true for an empty range, so without this check a missing picture would pass as a
    // correct one.
    return !rgba.empty() &&
           std::all_of(rgba.begin(), rgba.end(), [level](std::uint8_t v) { return v == level; });
}

class SharedFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InstallCameraPlatform(eng, std::make_unique<InPlacePlatform>(&camera));
        // A fatal failure in SetUp keeps the test body from running, so the tests can take a
        // playing texture for granted.
        ASSERT_TRUE(texture.Play());
    }
    Engine eng;
    InPlaceCamera camera;
    // Declared last and so destroyed first, while the camera state and the engine it uses still
    // exist.
    CameraTexture texture{InPlaceDevice(), 8, 4, 30};
};

}  // namespace

TEST_F(SharedFrameTest, AFrameHandedOutIsNeverWrittenByLaterFrames) {
    EXPECT_FALSE(texture.frame()) << "nothing delivered yet";
    texture.Pump();
    // The copy shares the pixel buffer through its rgba pointer and does not duplicate the pixels.
    // Holding it across the loop is what forbids the texture to draw into that buffer again.
    const SharedFrame first = texture.frame();
    ASSERT_TRUE(first);
    EXPECT_EQ(first.width, 8);
    EXPECT_EQ(first.height, 4);
    ASSERT_TRUE(AllAre(*first.rgba, 1));
    for (std::uint8_t level = 2; level <= 8; ++level) {
        texture.Pump();
        // Released at the end of each turn, so only the first frame stays held while seven more
        // pictures are drawn.
        const SharedFrame now = texture.frame();
        ASSERT_TRUE(now);
        EXPECT_TRUE(AllAre(*now.rgba, level)) << "picture " << int(level);
        EXPECT_TRUE(AllAre(texture.texture()->pixels(), level)) << "the texture shows it too";
        EXPECT_TRUE(AllAre(*first.rgba, 1)) << "the held frame changed at picture " << int(level);
    }
}

TEST_F(SharedFrameTest, BuffersNobodyHoldsAreDrawnIntoAgain) {
    std::vector<const std::uint8_t*> seen;
    for (int i = 0; i < 8; ++i) {
        texture.Pump();
        // Only the address is kept. The frame is a temporary that is gone after this statement, so
        // nothing in the test holds the buffer at the next pump.
        seen.push_back(texture.frame().rgba->data());
    }
    // unique drops only neighbouring duplicates, so the addresses are sorted first. Eight pictures
    // may then leave at most three different buffers.
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_LE(seen.size(), 3u) << "a frame-sized allocation for every picture";
}

TEST_F(SharedFrameTest, APictureDeliveredAgainIsTheSameFrame) {
    texture.Pump();
    const SharedFrame first = texture.frame();
    camera.draw = false;  // the same picture, not drawn again into the buffer given back
    const auto frames = texture.frameCount();
    texture.Pump();
    EXPECT_EQ(texture.frameCount(), frames + 1) << "a delivered frame still counts";
    // Compares the pointers, not the pixels: a delivery of the same picture must give the same
    // buffer and not an equal copy.
    EXPECT_EQ(texture.frame().rgba, first.rgba);
    EXPECT_TRUE(AllAre(texture.texture()->pixels(), 1));
    EXPECT_TRUE(AllAre(texture.GetPixels(), 1));
    // Restarted, the placeholder hides the frame until the camera delivers again.
    texture.Stop();
    ASSERT_TRUE(texture.Play());
    EXPECT_FALSE(texture.frame());
    // Drawing is still off, so this delivery brings no new pixels. Getting the first buffer back
    // shows that the picture was kept across the restart and only hidden.
    texture.Pump();
    EXPECT_EQ(texture.frame().rgba, first.rgba);
    EXPECT_TRUE(AllAre(texture.texture()->pixels(), 1));
}
