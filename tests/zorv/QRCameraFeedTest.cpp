// The camera feed's QR check against the simulated cameras: what it raises, when it checks,
// and how it follows the camera.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/camera/SimulatedCameras.h"
#include "engine/core/BackgroundWork.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "zorv/CameraFeed/CameraRenderer.h"
#include "zorv/CameraFeed/QRCameraFeed.h"
#include "zorv/QRCodes/QRDecoder.h"
#include "zorv/QRCodes/QREncoder.h"

using namespace engine;
using namespace engine::camera;
using namespace ZORV::CameraFeed;
using ZORV::QRCodes::QREncoder;

namespace {

// Holds one engine, one simulated camera platform and one inactive scanner object per test. A test
// picks the picture with Show, activates the scanner with Wake, moves time on with Run, and then
// reads what arrived in raised and log.
class QRCameraFeedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto owned = std::make_unique<SimulatedCameras>();
        // The raw pointer is taken before ownership moves to the engine's camera platform; after
        // the move, owned is empty and this is the fixture's only way to reach the cameras.
        cameras = owned.get();
        cameras->placeholderFrames = 2;
        InstallCameraPlatform(eng, std::move(owned));
        holder = GameObject::Create("scanner");
        holder->SetActive(false);  // the tests decide when it wakes
        renderer = holder->AddComponent<CameraRenderer>();
        feed = holder->AddComponent<QRCameraFeed>();
        feed->Reset();
        feed->onDecodeQR.Add(
            [this](const std::optional<std::string>& text) { raised.push_back(text); });
    }
    // The decoder's settings are reached through static calls and outlive the fixture, so they are
    // put back after each test.
    void TearDown() override { ZORV::QRCodes::QRDecoder::ResetState(); }

    void Show(const std::string& text) {
        auto picture = QREncoder::EncodeTexture(text, 200, 4);
        // A failed ASSERT in a helper leaves only that helper, not the test that called it. The
        // same holds for Wake.
        ASSERT_TRUE(picture);
        cameras->ShowPicture(picture);
    }
    // Wakes the scanner and runs until the camera delivers and the feed has its texture.
    void Wake() {
        holder->SetActive(true);
        ASSERT_TRUE(eng.RunUntil([&] { return feed->cameraTexture != nullptr; }, 120));
        ASSERT_TRUE(feed->isChecking());
    }
    // Runs `seconds` of frames, letting every decode that starts end before the next frame,
    // so what arrives does not depend on the machine's speed.
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product that falls just short of a whole
        // number loses none: 0.9 seconds gives 54 frames and 1.1 gives 66.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            eng.Step();
            // This ends the worker's part only. The text is still handed over in a later Step, so
            // a check needs a few more frames before raised grows.
            BackgroundWork::WaitForWorkers();
        }
    }

    EngineOptions Small() {
        EngineOptions o;
        o.screenWidth = 640;
        o.screenHeight = 360;
        return o;
    }
    // Small() runs while the fixture is still being constructed, so it must not read any member.
    Engine eng{Small()};
    SimulatedCameras* cameras = nullptr;
    GameObject* holder = nullptr;
    CameraRenderer* renderer = nullptr;
    QRCameraFeed* feed = nullptr;
    // An entry with text is a decoded code; an empty entry is a reported failure. The two must
    // stay distinct, since silence and a reported failure are different results here.
    std::vector<std::optional<std::string>> raised;
    LogCapture log;
};

TEST_F(QRCameraFeedTest, ACodeInViewIsRaisedAtEveryCheckFromTheFirstOneOnAfterTheRate) {
    EXPECT_EQ(feed->cameraRenderer.get(), renderer) << "the editor's preset";
    EXPECT_FLOAT_EQ(feed->checkRate, 1);
    EXPECT_FALSE(feed->reportDecodeFailures());
    Show("ABC123");
    Wake();
    Run(0.9);
    EXPECT_TRUE(raised.empty()) << "the first check comes after checkRate";
    Run(0.2);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0], "ABC123");
    EXPECT_EQ(feed->currentCode, "ABC123");
    EXPECT_TRUE(log.Contains("QRCameraFeed decoded a qr code (ABC123)."));
    // This brings the total to about 3.1 seconds after waking. With a rate of 1 the checks fall
    // near seconds 1, 2 and 3, hence three entries.
    Run(2);
    EXPECT_EQ(raised.size(), 3u) << "the same code again at every check";
}

TEST_F(QRCameraFeedTest, NothingFoundRaisesNothingUnlessFailuresAreReported) {
    struct Case {
        const char* name;
        const char* shown;  // null: the room
        bool report;
        std::vector<std::optional<std::string>> raised;
    };
    // A code made only of spaces can be drawn and read, yet the feed treats it like no code at
    // all. Reporting adds one empty entry to raised and changes nothing else.
    const Case cases[] = {
        {"no code", nullptr, false, {}},
        {"no code, failures reported", nullptr, true, {std::nullopt}},
        {"only spaces", "   ", false, {}},
        {"only spaces, failures reported", "   ", true, {std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        raised.clear();
        log.Clear();
        // Switching the scanner off and on again restarts the wait, so each case gets its first
        // check one second after Wake and exactly one check within the 1.1 seconds run.
        holder->SetActive(false);
        if (c.shown) {
            Show(c.shown);
        } else {
            cameras->ShowPicture(nullptr);
        }
        feed->setReportDecodeFailures(c.report);
        // An old value is planted to show that a check without a result clears currentCode, even
        // when failures are not reported.
        feed->currentCode = "stale";
        Wake();
        Run(1.1);
        EXPECT_EQ(raised, c.raised);
        EXPECT_EQ(feed->currentCode, std::nullopt);
        EXPECT_TRUE(log.Contains("QRCameraFeed did not decoded a qr code."));
    }
}

TEST_F(QRCameraFeedTest, DisablingCancelsTheCheckAndDropsADecodeStillOnItsWay) {
    Show("ABC123");
    Wake();
    // Up to the frame the first check runs, without letting its decode end.
    ASSERT_TRUE(eng.RunUntil([&] { return feed->decoding(); }, 120));
    feed->SetEnabled(false);
    EXPECT_FALSE(feed->isChecking());
    // Long enough for the pending decode to finish and for two more checks to have come, so an
    // empty list proves both that the text was dropped and that no check ran.
    Run(2);
    EXPECT_TRUE(raised.empty()) << "the menu that listened has gone";
    feed->SetEnabled(true);
    EXPECT_TRUE(feed->isChecking());
    // Enabling starts a full new wait, so one check fits in here, and the dropped text does not
    // turn up late as a second entry.
    Run(1.1);
    EXPECT_EQ(raised.size(), 1u);
}

TEST_F(QRCameraFeedTest, AClearedCameraStopsTheCheckAndANewOneStartsIt) {
    Show("ABC123");
    Wake();
    renderer->ClearCamera();
    EXPECT_EQ(feed->cameraTexture, nullptr);
    // Clearing the camera takes the texture away at once but leaves the repeating check scheduled.
    // It ends when it next runs and finds no texture, which is why a full rate has to pass below.
    EXPECT_TRUE(feed->isChecking()) << "the next check stops itself";
    Run(1.1);
    EXPECT_FALSE(feed->isChecking());
    EXPECT_TRUE(raised.empty());

    renderer->RefreshCameraDevices();
    // The new camera needs frames to start. Once its texture reaches the feed, checking resumes
    // without the scanner being switched off and on.
    ASSERT_TRUE(eng.RunUntil([&] { return feed->cameraTexture != nullptr; }, 120));
    EXPECT_EQ(feed->cameraTexture, renderer->texture);
    EXPECT_TRUE(feed->isChecking());
    Run(1.1);
    EXPECT_EQ(raised.size(), 1u);
}

TEST_F(QRCameraFeedTest, ADecodeStillRunningIsNotJoinedByAnother) {
    Show("ABC123");
    Wake();
    ASSERT_TRUE(eng.RunUntil([&] { return feed->decoding(); }, 120));
    // Checks that come before the decode's text has arrived (a rate shorter than a decode).
    for (int i = 0; i < 5; ++i)
        feed->CheckFeedForQRCode();
    // 0.2 seconds is 12 frames: enough to deliver the pending text, too short for the next
    // scheduled check at a rate of 1, so a second entry could only come from the extra calls
    // above.
    Run(0.2);
    EXPECT_EQ(raised.size(), 1u) << "one decode, one text";
    EXPECT_FALSE(feed->decoding());
    feed->CheckFeedForQRCode();
    EXPECT_TRUE(feed->decoding()) << "the next check decodes again";
}

TEST_F(QRCameraFeedTest, TheDecoderReadsTheFrameTheCameraHandedOutWithoutACopy) {
    Show("ABC123");
    Wake();
    // The texture can be there before it carries a frame, so waiting for the texture alone, as
    // Wake does, is not enough here.
    ASSERT_TRUE(eng.RunUntil([&] { return feed->cameraTexture->frame().rgba != nullptr; }, 120));
    // Taken in the same frame as the check, so the frame the check takes is this one.
    const SharedFrame frame = feed->cameraTexture->frame();
    // The count already includes the local copy in frame, so any rise after the check comes from a
    // further holder of the same buffer.
    const auto before = frame.rgba.use_count();
    feed->CheckFeedForQRCode();
    ASSERT_TRUE(feed->decoding());
    EXPECT_EQ(feed->cameraTexture->frame().rgba, frame.rgba);
    EXPECT_GT(frame.rgba.use_count(), before) << "the decode holds the camera's own buffer";
    Run(0.2);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0], "ABC123");
}

TEST_F(QRCameraFeedTest, ACheckRateThatIsNotAboveZeroStartsNoCheck) {
    for (float rate : {0.0f, -1.0f}) {
        SCOPED_TRACE(rate);
        holder->SetActive(false);
        log.Clear();
        feed->checkRate = rate;
        holder->SetActive(true);
        // Wake is not used because it asserts that the feed is checking. The wait for the texture
        // shows that the camera does run and that only the check is held back.
        ASSERT_TRUE(eng.RunUntil([&] { return feed->cameraTexture != nullptr; }, 120));
        EXPECT_FALSE(feed->isChecking());
        EXPECT_TRUE(log.ContainsSubstring("QRCameraFeed.checkRate must be above 0 seconds"));
    }
}

TEST_F(QRCameraFeedTest, AMirroredCameraIsReadTheRightWayUp) {
    // Every camera is flagged before the scanner wakes, so it does not matter which one the
    // renderer opens.
    for (auto& camera : cameras->cameras)
        camera.verticallyMirrored = true;
    Show("MIRROR1");
    Wake();
    Run(1.1);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0], "MIRROR1");
}

TEST_F(QRCameraFeedTest, AScannedTextIsLoggedOnOneLine) {
    Show("line one\nline two");
    Wake();
    Run(1.1);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0], "line one\nline two") << "listeners get the text as it is";
    // The log entry holds a backslash and an n in place of the line break, so scanned text cannot
    // spread over several log lines.
    EXPECT_TRUE(log.Contains("QRCameraFeed decoded a qr code (line one\\nline two)."));
}

TEST_F(QRCameraFeedTest, DestroyedItLeavesTheRenderer) {
    Show("ABC123");
    Wake();
    // Only the difference is compared, so other listeners on the renderer do not disturb the test.
    // The count is read again after a Step, which gives the destruction a frame to take effect.
    const size_t listeners = renderer->onChangeCameraCount();
    Destroy(feed);
    eng.Step();
    EXPECT_EQ(renderer->onChangeCameraCount(), listeners - 1);
    Run(1.1);
    EXPECT_TRUE(raised.empty());
}

}  // namespace
