/*
 * Runs the composed app frame by frame and checks how its controller, menus, scene changes and
 * backend choice act together. Most tests start from a fixture that has reached the menu scene,
 * call the controller or the manager directly, step frames so that queued work takes effect, and
 * then read menus, settings, log lines or the requests a fake server received. Errors, menu slides
 * and scene changes need frames to finish, so the place of each step matters. Several flags,
 * events and addresses are static and outlive a controller, while a scene change replaces the
 * controller itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "backend/ArcClient.h"
#include "core/Velm.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ShareSheet.h"
#include "engine/settings/StoredSettings.h"
#include "menus/MenuDirector.h"
#include "modules/ExperienceInfo.h"
#include "spine/AppManager.h"
#include "spine/SceneDirector.h"
#include "spine/StaticRoutine.h"
#include "support/FakeBackend.h"
#include "support/WebPump.h"
#include "support/app/AppHarness.h"

using namespace velmora;
using engine::DeviceOrientation;
using engine::StoredSettings;
using testsupport::AppHarness;

namespace {

// Both raw pointers belong to the first menu scene. Once a test changes scene they must not be
// used again, and Velm::Instance() gives the new controller.
class InMenuScene : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(app.RunUntilScene("menu"));
        app.eng().Step();  // the controller's start step
        velm = Velm::Instance();
        director = dynamic_cast<MenuDirector*>(velm->menuDirector.get());
        ASSERT_NE(director, nullptr);
        Settle();
        // A fresh data root opens on the tutorial.
        ASSERT_EQ(director->GetCurrentMenu(), director->tutorialMenu.get());
    }
    // Frames until no menu change runs (slides take 0.4 s).
    void Settle() {
        // One frame always runs first, so that work queued just before the call can start its menu
        // change before the count is read.
        app.eng().Step();
        // The cap of 120 frames is two seconds at 1/60 s, far above the 24 or so a slide needs.
        // Reaching it raises no failure here, so callers check the current menu afterwards.
        for (int i = 0; i < 120 && director->runningChanges() > 0; ++i)
            app.eng().Step();
    }
    AppHarness app;
    Velm* velm = nullptr;
    MenuDirector* director = nullptr;
};

}  // namespace

TEST(DottedVersions, ParseAcceptsTwoToFourNonNegativeComponentsOnly) {
    for (const char* good : {"1.2", "0.5.1", "1.2.3.4", "10.0"}) {
        EXPECT_TRUE(DottedVersion::Parse(good).has_value()) << good;
    }
    // The last entry has a valid shape, but 99999999999 is beyond the 32-bit range. A leading
    // space is refused here, while the comparison table below accepts a trailing newline from a
    // served file.
    for (const char* bad : {"", "1", "1.2.3.4.5", "1..2", "1.-2", "v1.2", "1.2a", "<html>", " 1.2",
                            "1.2.", ".1.2", "99999999999.1"}) {
        EXPECT_FALSE(DottedVersion::Parse(bad).has_value()) << bad;
    }
}

TEST_F(InMenuScene, MinimumVersionComparisonTable) {
    struct Case {
        const char* current;
        const char* minimum;
        const char* line;
        bool needsUpdate;
    };
    const Case cases[] = {
        {"0.5.1", "0.5.1", "Meet minimum version", false},
        {"1.2.0", "1.2", "Exceed minimum version", false},
        {"1.2", "1.2.0", "Need to update", true},
        {"0.5.1", "0.6", "Need to update", true},
        {"0.5.1", "0.4.9.9", "Exceed minimum version", false},
        {"0.5.1", "0.5.1\n", "Meet minimum version", false},
        {"2.0", "10.0", "Need to update", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " vs " + c.minimum);
        // The flag is static, so a case that sets it would otherwise leak its result into the next
        // one.
        Velm::needsUpdate = false;
        velm->version = c.current;
        // A capture per case keeps a line logged by an earlier case from satisfying this one.
        engine::LogCapture log;
        velm->CheckMinimumVersion(c.minimum);
        EXPECT_TRUE(log.Contains(c.line));
        EXPECT_TRUE(log.Contains(std::string("Current version is ") + c.current));
        EXPECT_EQ(Velm::needsUpdate, c.needsUpdate);
    }
}

TEST_F(InMenuScene, BodyThatIsNotAVersionIsLoggedAsErrorAndIgnored) {
    engine::LogCapture log;
    velm->CheckMinimumVersion("<html>502 Bad Gateway</html>");
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
    EXPECT_FALSE(Velm::needsUpdate);
    // Frames run before the menu check so that a wrongly started switch to the update menu would
    // show.
    Settle();
    EXPECT_EQ(director->GetCurrentMenu(), director->tutorialMenu.get());
}

TEST_F(InMenuScene, AfterNeedToUpdateOnlyTheUpdateMenuCanBeShown) {
    velm->CheckMinimumVersion("99.0");
    Settle();
    EXPECT_EQ(director->GetCurrentMenu(), director->updateAppMenu.get());
    // Two ways to leave the update menu are tried together: a direct change and a queued error.
    // The two frames below let the error be taken from its queue before the menus settle.
    director->ChangeMenu(director->featuredChannelsMenu.get());
    Velm::SetError("something failed");
    app.eng().RunFrames(2);
    Settle();
    EXPECT_EQ(director->GetCurrentMenu(), director->updateAppMenu.get());
    EXPECT_EQ(director->FieldNameOf(director->GetCurrentMenu()), "updateAppMenu");
}

TEST_F(InMenuScene, MinimumVersionFileIsFetchedFromTheAddressGiven) {
    // A fresh controller reads the address at creation and fetches it with a plain GET.
    testsupport::FakeBackend server;
    testsupport::FakeResponse body;
    body.body = "0.5.1\n";
    body.contentType = "text/plain";
    server.Serve("min/velmora_android.txt", body);
    // Set before the scene change, since the controller made by the fixture has already started
    // and only the next one can use this address.
    MinimumVersionSource::overrideUrl = server.Url("min/velmora_android.txt");
    engine::LogCapture log;
    SceneDirector::ChangeScene(SceneDirector::Scenes::menu);
    ASSERT_TRUE(app.RunUntilScene("staging"));
    ASSERT_TRUE(app.RunUntilScene("menu"));
    ASSERT_TRUE(
        testsupport::StepUntil(app.eng(), [&] { return log.Contains("Meet minimum version"); }));
    EXPECT_TRUE(log.Contains("Min version is 0.5.1"));
    auto got = server.RequestsTo("min/velmora_android.txt");
    // Exactly one request shows that the new controller asks once and does not poll while frames
    // run.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "GET");
    EXPECT_FALSE(got[0].HasHeader("version"));  // not the backend's headers
    EXPECT_FALSE(got[0].HasHeader("Authorization"));
}

TEST_F(InMenuScene, AMinimumVersionThatCannotBeFetchedOnlyLogsTheError) {
    testsupport::FakeBackend server;
    server.ServeError("min.txt", 404, "gone");
    MinimumVersionSource::overrideUrl = server.Url("min.txt");
    engine::LogCapture log;
    SceneDirector::ChangeScene(SceneDirector::Scenes::menu);
    ASSERT_TRUE(app.RunUntilScene("staging"));
    ASSERT_TRUE(app.RunUntilScene("menu"));
    ASSERT_TRUE(
        testsupport::StepUntil(app.eng(), [&] { return log.Contains("HTTP/1.1 404 Not Found"); }));
    // The absent line shows that the error page never reached the version comparison, so the flag
    // keeps its value.
    EXPECT_FALSE(log.ContainsSubstring("Min version is"));
    EXPECT_FALSE(Velm::needsUpdate);
}

TEST_F(InMenuScene, AHugeMinimumVersionAnswerFailsAtItsSmallLimit) {
    // 200 MiB produced lazily, announced and unannounced; the check reads at most a few KiB.
    testsupport::FakeBackend server;
    testsupport::FakeResponse announced;
    // 200 shifted left by 20 bits is 209,715,200 bytes, which is 200 MiB.
    announced.generatedBytes = 200ull << 20;
    announced.contentType = "text/plain";
    server.Serve("announced.txt", announced);
    // Same body, but chunked transfer states no length up front, so the limit must also act on the
    // bytes received and not just on an announced size.
    testsupport::FakeResponse chunked = announced;
    chunked.chunked = true;
    server.Serve("chunked.txt", chunked);
    for (const char* path : {"announced.txt", "chunked.txt"}) {
        SCOPED_TRACE(path);
        MinimumVersionSource::overrideUrl = server.Url(path);
        engine::LogCapture log;
        // Called directly on the running controller, so the address set just above is used without
        // reloading the scene.
        velm->CheckForUpdate();
        ASSERT_TRUE(testsupport::StepUntil(
            app.eng(), [&] { return log.ContainsSubstring("Response too large"); }));
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
        EXPECT_FALSE(log.ContainsSubstring("Min version is"));
        EXPECT_FALSE(Velm::needsUpdate);
    }
}

TEST_F(InMenuScene, ALongVersionAnswerIsLoggedOnceAndCut) {
    // The body is 6 + 3000 + 7 = 3013 bytes, so the log line holds the opening tag, 250 letters
    // and the note "... (3013 bytes)".
    const std::string body = "<html>" + std::string(3000, 'z') + "</html>";
    engine::LogCapture log;
    velm->CheckMinimumVersion(body);
    EXPECT_TRUE(log.Contains("Min version is " + body.substr(0, 256) + "... (" +
                             std::to_string(body.size()) + " bytes)"));
    // Counts entries, not occurrences: each line containing the run of letters adds one. The
    // separate error line must therefore report the failure without repeating the body.
    int linesWithTheBody = 0;
    for (const auto& e : log.entries())
        linesWithTheBody += e.text.find("zzzz") != std::string::npos;
    EXPECT_EQ(linesWithTheBody, 1);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
    EXPECT_FALSE(Velm::needsUpdate);
}

TEST_F(InMenuScene, OrientationEventsOnlyForPortraitLandscapeLeftSwitches) {
    struct Case {
        std::vector<DeviceOrientation> reports;
        std::vector<DeviceOrientation> raised;
    };
    using O = DeviceOrientation;
    // Only a switch between Portrait and LandscapeLeft raises the event. The other reports leave
    // the last seen value alone, so in the fourth case the final Portrait is no change, and a
    // repeated LandscapeLeft raises once.
    const Case cases[] = {
        {{O::LandscapeRight}, {}},
        {{O::LandscapeLeft, O::FaceUp}, {O::LandscapeLeft}},
        {{O::LandscapeLeft, O::Portrait}, {O::LandscapeLeft, O::Portrait}},
        {{O::PortraitUpsideDown, O::FaceDown, O::Unknown, O::Portrait}, {}},
        {{O::LandscapeLeft, O::LandscapeLeft}, {O::LandscapeLeft}},
    };
    for (const Case& c : cases) {
        // Each case starts from a controller that last saw portrait.
        engine::Device::SimulateOrientation(O::Portrait);
        // The controller must see the reset before the handler is added. Otherwise the return from
        // a case that ended in LandscapeLeft would be recorded as an event of this case.
        app.eng().Step();
        ASSERT_EQ(velm->currentOrientationForTests(), O::Portrait);
        std::vector<O> raised;
        auto id = Velm::onOrientationChanged.Add([&](O o) { raised.push_back(o); });
        for (O o : c.reports) {
            engine::Device::SimulateOrientation(o);
            app.eng().Step();
        }
        // The event is static and the handler refers to a vector local to this pass, so it must be
        // removed before that vector is destroyed.
        Velm::onOrientationChanged.Remove(id);
        EXPECT_EQ(raised, c.raised);
    }
}

TEST_F(InMenuScene, ServerToggleInvertsStoresAndReloadsThroughStaging) {
    EXPECT_TRUE(StoredSettings::SetInt("LastServer", 1));
    // Starting from 1, the first toggle stores 0 and the second brings back 1. The keys are
    // written again in each pass because the toggle deletes them.
    for (int expected : {0, 1}) {
        EXPECT_TRUE(StoredSettings::SetString("LastChannel", "42"));
        EXPECT_TRUE(StoredSettings::SetString("NextAction", "previewMenu"));
        Velm::Instance()->hasPlaced = true;
        Velm::Instance()->currentExperienceInfo = std::make_shared<ExperienceInfo>();
        // Reached through Instance() because the first pass replaces the controller. Settings,
        // server flag and unloading change within the call, while the scene changes only with the
        // next frame.
        Velm::Instance()->ToggleProductionServer();
        EXPECT_EQ(Velm::Instance()->currentExperienceInfo, nullptr);  // unloaded
        EXPECT_EQ(StoredSettings::GetInt("LastServer"), expected);
        EXPECT_FALSE(StoredSettings::HasKey("LastChannel"));
        EXPECT_FALSE(StoredSettings::HasKey("NextAction"));
        EXPECT_EQ(ArcClient::production, expected == 1);
        app.eng().Step();
        EXPECT_EQ(app.sceneName(), "staging");
        ASSERT_TRUE(app.RunUntilScene("menu"));
        // The flag was set on the old controller, so false here shows that the reload gave a fresh
        // one.
        EXPECT_FALSE(Velm::Instance()->hasPlaced);
    }
}

TEST_F(InMenuScene, QueuedErrorsShowOnTheNextFrameLastOneWinsAndUnloadTheExperience) {
    Velm::Instance()->currentExperienceInfo = std::make_shared<ExperienceInfo>();
    Velm::SetError("first");
    Velm::SetError("second");
    // SetError only queues: no menu changes until a frame runs. The second text replaces the first
    // before that, which is why the first is never logged.
    EXPECT_EQ(director->GetCurrentMenu(), director->tutorialMenu.get());
    engine::LogCapture log;
    app.eng().Step();
    // The text is in place after one frame, but the error menu counts as current only after its
    // slide, hence the Settle before that check.
    EXPECT_EQ(director->errorMenu->errorText, "ERROR: second");
    Settle();
    EXPECT_EQ(director->GetCurrentMenu(), director->errorMenu.get());
    EXPECT_FALSE(log.Contains("first"));
    EXPECT_EQ(log.Count("second"), 1);
    EXPECT_TRUE(Velm::newErrorString.empty());
    EXPECT_EQ(Velm::Instance()->currentExperienceInfo, nullptr);  // unloaded

    // The manager's own queue reaches the same error menu.
    AppManager::Instance()->SetError("from manager");
    app.eng().Step();
    EXPECT_EQ(director->errorMenu->errorText, "ERROR: from manager");
}

TEST_F(InMenuScene, ConfirmingAnErrorReturnsToTheMenuBeforeIt) {
    director->ChangeMenu(director->featuredChannelsMenu.get());
    Settle();
    // The loading menu is the one directly before the error, yet confirming must land on the
    // featured channels. A loading menu is passed over as a place to return to.
    director->ChangeMenu(director->loadingMenu.get());
    Settle();
    AppManager::Instance()->SetError("download failed");
    app.eng().Step();
    Settle();
    ASSERT_EQ(director->GetCurrentMenu(), director->errorMenu.get());
    AppManager::Instance()->OnButton_ConfirmError();
    Settle();
    EXPECT_EQ(director->GetCurrentMenu(), director->featuredChannelsMenu.get());
}

TEST_F(InMenuScene, ConfirmingAnErrorInTheViewingSceneGoesBackToTheMenuScene) {
    SceneDirector::ChangeScene(SceneDirector::Scenes::viewExperience);
    ASSERT_TRUE(app.RunUntilScene("viewExperience"));
    // The same button acts by scene: here it loads the menu scene by way of staging, where in the
    // menu scene it only switches menus.
    AppManager::Instance()->OnButton_ConfirmError();
    app.eng().Step();
    EXPECT_EQ(app.sceneName(), "staging");
    EXPECT_TRUE(app.RunUntilScene("menu"));
}

TEST_F(InMenuScene, NetworkChangeRaisesOnlyOnRealChanges) {
    std::vector<bool> seen;
    AppManager::networkChanged.Add([&](bool offline) { seen.push_back(offline); });
    AppManager* m = AppManager::Instance();
    m->_OnNetworkChange(true);
    m->_OnNetworkChange(true);
    m->_OnNetworkChange(false);
    m->_OnNetworkChange(false);
    // The value passed is true for offline. Four calls give two events, and the first true raises
    // one, so the manager starts out as online.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(InMenuScene, PlaceObjectMovesAndActivatesTheAnchorOnce) {
    int placed = 0;
    Velm::onExperiencePlaced.Add([&] { ++placed; });
    velm->PlaceObject({1, 2, 3}, engine::Quaternion::identity());
    // The second position must be ignored: the anchor stays at (1, 2, 3) and the event is not
    // raised again.
    velm->PlaceObject({9, 9, 9}, engine::Quaternion::identity());
    EXPECT_EQ(placed, 1);
    EXPECT_TRUE(velm->hasPlaced);
    EXPECT_TRUE(velm->arAnchor->activeSelf());
    EXPECT_FALSE(velm->previewAnchor->activeSelf());
    EXPECT_EQ(velm->arAnchor->transform()->position(), engine::Vector3(1, 2, 3));
}

TEST_F(InMenuScene, TrackingRelaysLogAndRaise) {
    int found = 0, lost = 0;
    Velm::onTrackingFound.Add([&] { ++found; });
    Velm::onTrackingLost.Add([&] { ++lost; });
    engine::LogCapture log;
    velm->_OnTrackingFound();
    velm->_OnTrackingLost();
    EXPECT_EQ(found, 1);
    EXPECT_EQ(lost, 1);
    EXPECT_TRUE(log.Contains("Tracking Found Input in Velm"));
    EXPECT_TRUE(log.Contains("Tracking Lost Input in Velm"));
}

TEST_F(InMenuScene, ShareWritesAScreenPictureAndOpensTheShareSheet) {
    engine::LogCapture log;
    velm->OnShareButton();
    // The watermark menu is current as soon as the call returns, before any frame has run. The
    // view menu has taken its place once the picture is shared.
    EXPECT_EQ(director->GetCurrentMenu(), director->watermarkMenu.get());
    app.eng().RunFrames(3);
    // The harness uses a simulated sheet that records requests. The cast fails the test if another
    // kind is installed.
    auto* sheet = dynamic_cast<engine::SimulatedShareSheet*>(&engine::ShareSheet::Current());
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->requests().size(), 1u);
    const auto& r = sheet->requests()[0];
    EXPECT_EQ(r.subject, "Subject goes here");
    EXPECT_EQ(r.text, "Hello world!");
    EXPECT_EQ(std::filesystem::path(r.filePath).filename(), "shared img.png");
    std::ifstream png(r.filePath, std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    // A PNG file starts with one non-text byte followed by the letters PNG, so the comparison
    // skips the first byte. The zeroed buffer makes an unreadable file fail here.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_TRUE(log.Contains("Share succeeded: "));
    EXPECT_EQ(director->GetCurrentMenu(), director->viewMenu.get());
}

TEST_F(InMenuScene, StaticRoutineHostIsBuiltOnDemandAndItsRoutinesEndWithTheScene) {
    int ticks = 0;
    // The counter is passed as an argument, not captured. Coroutine arguments are kept in its
    // frame, whereas captures would vanish with the temporary lambda at the end of this statement.
    auto h = StaticRoutine::Start([](int* t) -> engine::Routine {
        while (true) {
            ++*t;
            co_await engine::NextFrame{};
        }
    }(&ticks));
    EXPECT_TRUE(h.IsRunning());
    StaticRoutine* host = StaticRoutine::Build();
    EXPECT_EQ(StaticRoutine::Build(), host);  // one host
    engine::LogCapture log;
    // Starting by an unknown name logs a single error and leaves the running routine alone.
    StaticRoutine::Start("NoSuchRoutine");
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
    SceneDirector::ChangeScene(SceneDirector::Scenes::menu);
    app.eng().RunFrames(2);
    EXPECT_FALSE(h.IsRunning());
    // Sampled only after the scene is gone, so that equality after five more frames proves the
    // loop no longer runs.
    const int atEnd = ticks;
    app.eng().RunFrames(5);
    EXPECT_EQ(ticks, atEnd);
}

TEST_F(InMenuScene, ScanButtonLoadsTheMenuSceneDirectly) {
    // This reference turns false once the controller is destroyed, while the raw pointer would
    // dangle and cannot be tested.
    engine::Ref<Velm> old(velm);
    velm->OnScanButton();
    // One frame is enough to reach the menu because nothing lies between. A change by way of
    // staging would show staging at this point.
    app.eng().Step();
    EXPECT_EQ(app.sceneName(), "menu");
    EXPECT_FALSE(old);  // a new controller, without passing through staging
    EXPECT_NE(Velm::Instance(), nullptr);
}

TEST(AspectFactor, TableOfScreens) {
    struct Case {
        int w, h;
        float factor;
    };
    // Width over height picks the factor: up to 0.55 gives 1.0, above that up to 0.74 gives 0.85,
    // and wider gives 0.5. The pairs 550 and 551, and 740 and 741, sit on both sides of the
    // limits, while 1080x1920 is 0.5625 and so gets 0.85.
    for (const Case& c : {Case{740, 1000, 0.85f}, Case{550, 1000, 1.0f}, Case{1080, 1920, 0.85f},
                          Case{1536, 2048, 0.5f}, Case{741, 1000, 0.5f}, Case{551, 1000, 0.85f},
                          Case{1080, 2400, 1.0f}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        engine::LogCapture log;
        // The screen size is fixed when the harness is built, so each row needs its own app. The
        // log capture comes first to catch the lines of the start-up.
        AppHarness app({}, true, c.w, c.h);
        ASSERT_TRUE(app.RunUntilScene("menu"));
        EXPECT_FLOAT_EQ(AppManager::Instance()->aspectScaleFactor, c.factor);
        EXPECT_TRUE(log.ContainsSubstring("Aspect: "));
    }
}

TEST_F(InMenuScene, ImageTrackingStepsOfTheInPlacePathTakeAFrameAndASecond) {
    struct Case {
        const char* what;
        // A function instead of a ready routine, so that each one is created only when its own
        // case begins.
        std::function<engine::Routine()> start;
        int minFrames, maxFrames;  // frames of 1/60 s until it ends
    };
    const std::vector<Case> cases = {
        {"set-up", [&] { return velm->SetupImageTrackingRoutine("demo-poster"); }, 1, 1},
        // A second of 1/60 s frames may add up to just short of a second: one frame more.
        {"add image", [&] { return velm->AddARcoreTrackingImage("demo-poster", nullptr, 0.3f); },
         60, 61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::RoutineHandle h = velm->StartRoutine(c.start());
        int frames = 0;
        // Allows one frame more than the maximum, so a routine that runs too long ends the loop
        // and fails the checks below instead of hanging.
        while (h.IsRunning() && frames <= c.maxFrames) {
            app.eng().Step();
            ++frames;
        }
        EXPECT_GE(frames, c.minFrames);
        EXPECT_LE(frames, c.maxFrames);
        EXPECT_FALSE(h.IsRunning());
    }
}
