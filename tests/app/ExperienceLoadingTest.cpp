// The whole road of one record inside the app: the menu scene's download, the viewing scene's
// load, the preview, the side-asset request, module loading, placement and leaving.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "backend/ArcClient.h"
#include "backend/BuildSettings.h"
#include "backend/CatalogueRecords.h"
#include "core/ExperienceViewer.h"
#include "core/Velm.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/media/AudioListener.h"
#include "engine/settings/StoredSettings.h"
#include "menus/LoadingMenu.h"
#include "menus/MenuDirector.h"
#include "menus/ViewMenu.h"
#include "modules/BundleTools.h"
#include "modules/ExperienceInfo.h"
#include "modules/ModuleHost.h"
#include "spine/AppManager.h"
#include "spine/SceneDirector.h"
#include "spine/SettingsKeys.h"
#include "storage/ExperienceAssetCollection.h"
#include "support/BundleBuilder.h"
#include "support/FakeBackend.h"
#include "support/TempDir.h"
#include "support/WebPump.h"
#include "support/app/AppHarness.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

// The demo's rotating cube: a surface experience with a rotator and an input-output module.
std::vector<uint8_t> CubeBundle(const std::string& scratch) {
    // Without the variable the demo is looked for under the working directory, so a run started
    // anywhere but the source root needs it set.
    const char* src = std::getenv("VELMORA_SOURCE_DIR");
    const std::string out = scratch + "/packed-cube.zorv";
    auto packed = PackBundle(std::string(src ? src : ".") + "/demo/experiences/rotating-cube", out);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // function returns one. After a failed pack the error text is reported and the read below
    // still runs.
    EXPECT_TRUE(packed) << (packed ? "" : packed.error());
    return ReadBytes(out);
}

// Looks the director up on each call rather than keeping a pointer, since the tests change scenes
// between calls.
MenuDirector* Director() {
    return engine::FindObjectOfType<MenuDirector>();
}

// Runs the real app against a fake backend. A typical test serves its routes, caches a bundle,
// calls LoadExperience and then steps frames until a scene name, a log line or a request shows
// that a stage was reached.
class Loading : public ::testing::Test {
  protected:
    // The routes are served before the app starts, so requests made in its first frames already
    // find an answer. The cube is packed last because it is written below the app's data root.
    void SetUp() override {
        server.ServeJson("api/xapi/*", "{}");
        // An empty target list: the cube has no side assets to fetch, which the first test sees as
        // "Asset count: 0".
        server.ServeJson("api/experiences/cube", R"({"id":"cube","targets":[]})");
        // The menu scene's first menu is chosen in its first frames; a record is chosen after.
        ASSERT_EQ(app.StartInMenus(server.Url("api/")), "");
        cube = CubeBundle(app.dataRoot());
    }
    // Both are process-wide state that outlives the harness. Loading sets the volume to 0, so a
    // test that ends before placement would otherwise leave the next one muted.
    void TearDown() override {
        BackendBuildSettings::Current() = {};
        engine::AudioListener::volume = 1;
    }

    // Derives the bundle's URL and asset id from the record id: "nav" gives files/nav.zorv and
    // nav-zorv. Tests that cache different bytes in one run use different ids to keep their files
    // apart.
    std::shared_ptr<ExperienceMenuObject> Record(const std::string& id = "cube") {
        auto r = std::make_shared<ExperienceMenuObject>();
        r->id = id;
        r->experienceAsset =
            ExperienceAsset{server.Url("files/" + id + ".zorv"), id + "-zorv", "1"};
        return r;
    }
    // Puts the bytes where the record's asset expects its cached file. Call it before
    // LoadExperience, which otherwise has to download the bundle.
    void Cache(const ExperienceMenuObject& r, const std::vector<uint8_t>& bytes) {
        WriteBytes(r.experienceAsset.GetCacheLocation(), bytes);
    }
    // Steps the app's engine until the condition holds and returns StepUntil's verdict, which
    // callers assert so that a stage never reached fails there and not in a later check.
    bool Until(const std::function<bool()>& done) {
        return testsupport::StepUntil(app.eng(), done);
    }
    bool UntilScene(const std::string& name) {
        return Until([&] { return app.sceneName() == name; });
    }
    // Matches any such line captured so far. A test that loads a second experience must clear the
    // log first, or the line from the earlier load satisfies this at once.
    bool UntilLoaded() {
        return Until([&] { return log.Contains("Finished loading modules"); });
    }
    // Counts requests since the server started, so the number accumulates over several visits
    // within one test.
    size_t Events(const std::string& path) { return server.RequestsTo("api/" + path).size(); }

    // Members are destroyed in reverse order, so the app goes down while the log capture and the
    // server it talks to still exist.
    testsupport::FakeBackend server;
    engine::LogCapture log;
    testsupport::AppHarness app;
    std::vector<uint8_t> cube;
};

}  // namespace

// The cache saves the bundle download but not the catalogue request: the file route must stay
// untouched while the experience route is asked exactly once.
TEST_F(Loading, ACachedBundleGoesToTheViewerWithoutDownloadingAndLoadsItsModules) {
    auto record = Record();
    // Set on the record here and read back below through ModuleHost, which shows that the modules
    // see the properties of the record being viewed.
    record->properties = {{"colour", "red"}};
    Cache(*record, cube);
    Velm::Instance()->LoadExperience(record);
    // The record is staged during the call itself, before a frame has run. The viewing scene later
    // shows this same object, not an equal copy.
    EXPECT_EQ(SceneDirector::stagedExperienceInfo, record);
    ASSERT_TRUE(UntilScene("viewExperience"));
    EXPECT_TRUE(log.Contains("Experience bundle cached"));
    ASSERT_TRUE(UntilLoaded());
    EXPECT_TRUE(server.RequestsTo("files/cube.zorv").empty());
    EXPECT_EQ(server.RequestsTo("api/experiences/cube").size(), 1u);

    auto* viewer = ExperienceViewer::Instance();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(ExperienceViewer::currentlyLoadedExperienceInfo, record);
    const auto* properties = ModuleHost::Current().CurrentExperienceProperties();
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->value("colour", ""), "red");
    ASSERT_TRUE(viewer->currentExperienceInfo);
    // Loading hid the content until placement and kept the app silent.
    EXPECT_FALSE(viewer->arAnchor->activeSelf());
    EXPECT_EQ(engine::AudioListener::volume, 0);
    EXPECT_EQ(viewer->currentExperienceAnchorT()->gameObject()->name, "ExperienceAnchor");
    // The preview is flat: a copied Cube/Glow would sit directly below the preview root as "Glow",
    // so its absence is checked there. The experience itself must still have it below Cube.
    engine::Transform* preview =
        viewer->previewAnchorRotator->transform()->Find("ExperienceAnchor_preview");
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->Find("Cube"));
    EXPECT_FALSE(preview->Find("Glow"));  // blacklisted
    EXPECT_TRUE(viewer->currentExperienceAnchorT()->Find("Cube/Glow"));
    EXPECT_TRUE(log.Contains("Found Rotator module"));
    EXPECT_TRUE(log.Contains("Found InputOutput module"));
    EXPECT_TRUE(log.Contains("Asset count: 0"));
    // The open event travels over HTTP after loading has finished, so it is waited for instead of
    // being checked at once.
    ASSERT_TRUE(Until([&] { return Events(ArcClient::xapi_experienceExperienced) == 1; }));
    // Menu changes take some frames, so the view menu is checked after a short run.
    app.eng().RunFrames(30);
    EXPECT_EQ(Director()->GetCurrentMenu(), Director()->viewMenu.get());
}

TEST_F(Loading, ADownloadReportsProgressAndThenShowsTheExperience) {
    auto record = Record();
    testsupport::FakeResponse file;
    file.body.assign(cube.begin(), cube.end());
    file.contentType = "application/octet-stream";
    // A quarter of the size plus one byte gives at most four chunks: 1000 bytes would go out as
    // 251, 251, 251 and 247. With the delay the body takes several frames to arrive, so partial
    // progress can be observed.
    file.chunkSize = cube.size() / 4 + 1;
    file.chunkDelay = std::chrono::milliseconds(40);
    server.Serve("files/cube.zorv", file);
    Velm::Instance()->LoadExperience(record);
    auto* loading = dynamic_cast<LoadingMenu*>(Director()->loadingMenu.get());
    ASSERT_NE(loading, nullptr);
    // Stops in the middle of the transfer. The three checks that follow hold just while the body
    // is still arriving.
    ASSERT_TRUE(Until([&] { return loading->targetProgress() > 0; }));
    EXPECT_TRUE(loading->isDownloading());
    EXPECT_EQ(app.sceneName(), "menu");
    EXPECT_EQ(Director()->GetCurrentMenu(), Director()->loadingMenu.get());
    ASSERT_TRUE(UntilScene("viewExperience"));
    EXPECT_TRUE(log.Contains("Experience bundle downloaded"));
    EXPECT_EQ(server.RequestsTo("files/cube.zorv").size(), 1u);
    // The download ends up in the cache byte for byte, which is what lets a later load skip the
    // network.
    EXPECT_EQ(ReadBytes(record->experienceAsset.GetCacheLocation()), cube);
    EXPECT_TRUE(UntilLoaded());
}

TEST_F(Loading, CancellingADownloadStaysInTheMenuSceneForGood) {
    auto record = Record();
    testsupport::FakeResponse slow;
    // 4 MiB in 64 KiB chunks makes 64 chunks; at 20 ms each the body needs about 1.3 s, less than
    // the 2 s waited after the cancel.
    slow.generatedBytes = 4 << 20;
    slow.chunkSize = 64 << 10;
    slow.chunkDelay = std::chrono::milliseconds(20);
    server.Serve("files/cube.zorv", slow);
    Velm::Instance()->LoadExperience(record);
    auto* loading = dynamic_cast<LoadingMenu*>(Director()->loadingMenu.get());
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(Until([&] { return loading->targetProgress() > 0; }));
    loading->OnButton_Cancel();
    EXPECT_EQ(Velm::currentlyLoadedExperienceInfo, nullptr);
    // Long enough for the whole body to have arrived had it not been aborted.
    auto start = std::chrono::steady_clock::now();
    // The condition is a plain clock, so the result is not asserted. What matters is that frames
    // keep running and a late completion would get its chance to change the scene.
    Until([&] { return std::chrono::steady_clock::now() - start > std::chrono::seconds(2); });
    EXPECT_EQ(app.sceneName(), "menu");
    // A partial file left here would be taken for a cached bundle by the next load.
    EXPECT_FALSE(fs::exists(record->experienceAsset.GetCacheLocation()));
}

TEST_F(Loading, BrokenBundlesShowTheirErrorInTheViewingScene) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // A well-formed bundle with a descriptor but no anchor object, so it opens and fails at a
    // later step than the bytes that are no bundle at all.
    const auto noAnchor = testsupport::BundleBuilder()
                              .Json("Data", "ExperienceInfo", "data.json", {{"arType", 0}})
                              .Build();
    const Case cases[] = {
        {"no AnchorForAR", noAnchor, "Invalid zorv file"},
        {"not a bundle", testsupport::ToBytes("not a zip at all"),
         "Couldn't load asset bundle: Failed to load file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(UntilScene("menu"));
        // The error's first letter picks the id: "Invalid..." gives broken1, "Couldn't..." gives
        // broken2. Separate ids keep the second case from loading the first one's cached file.
        auto record = Record(std::string("broken") + (c.error[0] == 'I' ? "1" : "2"));
        Cache(*record, c.bytes);
        Velm::Instance()->LoadExperience(record);
        ASSERT_TRUE(UntilScene("viewExperience"));
        ASSERT_TRUE(Until([&] { return log.ContainsSubstring(c.error); }));
        // Some more frames after the error, to show that the app stays in the viewing scene and
        // that no other menu replaces the error menu.
        app.eng().RunFrames(30);
        EXPECT_EQ(app.sceneName(), "viewExperience");
        EXPECT_EQ(Director()->GetCurrentMenu(), Director()->errorMenu.get());
        // The log is not cleared between the cases, so this covers the earlier ones too.
        EXPECT_FALSE(log.Contains("Finished loading modules"));
        // Goes back to the menu scene, which the next round waits for before it loads its own
        // record.
        SceneDirector::ChangeScene(SceneDirector::Scenes::menu);
    }
    EXPECT_EQ(Events(ArcClient::xapi_experienceExperienced), 0u);
}

TEST_F(Loading, TheDeveloperPreviewAsksNothingOfTheBackendAndSendsNoOpenEvent) {
    // Takes raw bundle bytes instead of a record, so there is no id with which to ask the
    // catalogue.
    Velm::Instance()->LoadPreviewZORV(cube);
    EXPECT_EQ(engine::StoredSettings::GetString(keys::NextAction), "previewMenu");
    ASSERT_TRUE(UntilScene("viewExperience"));
    ASSERT_TRUE(UntilLoaded());
    EXPECT_TRUE(log.Contains("json is preview"));
    // The bytes handed over for the preview are gone once the viewing scene has loaded them.
    EXPECT_TRUE(AppManager::Instance()->previewExperienceBytes.empty());
    app.eng().RunFrames(20);
    for (const auto& r : server.requests())
        EXPECT_EQ(r.path.find("/api/experiences"), std::string::npos) << r.path;
    EXPECT_EQ(Events(ArcClient::xapi_experienceExperienced), 0u);
    // It places like any other experience.
    ExperienceViewer::Instance()->PlaceObject();
    EXPECT_TRUE(ExperienceViewer::Instance()->hasPlaced);
}

// Three loads in one app: a failing request with nothing stored, a good request that stores the
// catalogue, and a failing request answered from that store.
TEST_F(Loading, SideAssetsComeFromTheStoredCatalogueWithoutNetworkOrTheErrorNamesTheRequest) {
    // No catalogue yet: the request's error is named and loading stops under the error menu.
    auto record = Record("offline");
    // With the bundle cached, the catalogue request is the one step of this load that can fail.
    Cache(*record, cube);
    server.ServeError("api/experiences/offline", 500, "down");
    Velm::Instance()->LoadExperience(record);
    ASSERT_TRUE(UntilScene("viewExperience"));
    ASSERT_TRUE(
        Until([&] { return log.ContainsSubstring("Error getting experience data for assets: "); }));
    EXPECT_TRUE(log.Contains("Failed to load from catalogue"));
    app.eng().RunFrames(30);
    EXPECT_FALSE(log.Contains("Finished loading modules"));
    EXPECT_EQ(Director()->GetCurrentMenu(), Director()->errorMenu.get());

    // Online once with one image target: the catalogue is stored with the picture.
    SceneDirector::ChangeScene(SceneDirector::Scenes::menu);
    ASSERT_TRUE(UntilScene("menu"));
    auto online = Record("withtarget");
    Cache(*online, cube);
    const auto png = testsupport::PngBytes(4, 4, 200, 10, 10);
    testsupport::FakeResponse picture;
    picture.body.assign(png.begin(), png.end());
    picture.contentType = "image/png";
    server.Serve("files/target.png", picture);
    // The JSON is put together at run time because the picture's URL depends on the fake server's
    // address. The slug "poster" is what the last phase looks for.
    server.ServeJson("api/experiences/withtarget",
                     R"({"id":"withtarget","zorv":{"id":"withtarget-zorv"},"targets":[{"asset":)"
                     R"({"id":"t1","url":")" +
                         server.Url("files/target.png") +
                         R"("},"width":"0.2","slug":"poster","updatedAt":"1"}]})");
    Velm::Instance()->LoadExperience(online);
    ASSERT_TRUE(UntilScene("viewExperience"));
    ASSERT_TRUE(UntilLoaded());
    EXPECT_TRUE(log.Contains("Asset count: 1"));
    ASSERT_EQ(ExperienceViewer::Instance()->assetCollection->assets.size(), 1u);

    // Then the backend fails: the stored catalogue serves the targets and loading goes on.
    SceneDirector::ChangeScene(SceneDirector::Scenes::menu);
    ASSERT_TRUE(UntilScene("menu"));
    // Replaces the good answer for the same id, so the second load of this record has to fall back
    // on what the first one stored.
    server.ServeError("api/experiences/withtarget", 503, "down");
    // Needed before the reload: the "Finished loading modules" line of the previous load would end
    // UntilLoaded immediately.
    log.Clear();
    Velm::Instance()->LoadExperience(online);
    ASSERT_TRUE(UntilScene("viewExperience"));
    ASSERT_TRUE(UntilLoaded());
    EXPECT_TRUE(log.Contains("Loaded from catalogue"));
    auto& assets = ExperienceViewer::Instance()->assetCollection->assets;
    ASSERT_EQ(assets.size(), 1u);
    EXPECT_EQ(assets[0]->slug, "poster");
}

// The second visit guards against state left by the first: muting, placement, the event and the
// return URL must work the same again.
TEST_F(Loading, PlacingStartsAudioSendsThePlaceEventAndLeavingOpensTheReturnUrlEachTime) {
    (void)engine::StoredSettings::SetString(keys::return_url, "https://example.org/back");
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        ASSERT_TRUE(UntilScene("menu"));
        auto record = Record();
        // The second visit relies on the file cached by the first.
        if (visit == 1) Cache(*record, cube);
        Velm::Instance()->LoadExperience(record);
        ASSERT_TRUE(UntilScene("viewExperience"));
        // The viewer may not exist yet in the scene's first frames, so the pointer is tested
        // before its descriptor is read.
        ASSERT_TRUE(Until([&] {
            return ExperienceViewer::Instance() &&
                   ExperienceViewer::Instance()->currentExperienceInfo;
        }));
        auto* viewer = ExperienceViewer::Instance();
        EXPECT_EQ(engine::AudioListener::volume, 0);
        viewer->PlaceObject(engine::Vector3(0, 0, 1), engine::Quaternion::identity());
        // A repeated placement must not send another event. The final count of 2 for two visits,
        // where four calls were made, depends on this one being ignored.
        viewer->PlaceObject(engine::Vector3(3, 0, 1), engine::Quaternion::identity());
        EXPECT_EQ(engine::AudioListener::volume, 1);
        EXPECT_TRUE(viewer->arAnchor->activeSelf());
        EXPECT_FALSE(viewer->previewAnchor->activeSelf());
        // The descriptor names "Cube" as the navigation target: the arrow shows.
        EXPECT_TRUE(viewer->navigationGuidanceArrowGO->activeSelf());
        ASSERT_TRUE(Until([&] {
            return Events(ArcClient::xapi_experiencePlaced) == static_cast<size_t>(visit);
        }));
        // Leaving releases the bundle and opens the URL within the call; the scene change follows
        // over later frames.
        viewer->LeaveExperience();
        EXPECT_FALSE(viewer->currentLoadedAssetBundle());
        ASSERT_EQ(engine::Application::openedUrls().size(), static_cast<size_t>(visit));
        EXPECT_EQ(engine::Application::openedUrls().back(), "https://example.org/back");
        ASSERT_TRUE(UntilScene("menu"));
    }
    // Gives a stray extra place event time to arrive before the final count.
    app.eng().RunFrames(10);
    EXPECT_EQ(Events(ArcClient::xapi_experiencePlaced), 2u);
}

TEST_F(Loading, OnlySurfaceExperiencesGetAPlacementPreview) {
    // The renderer on Box gives the preview something to copy. Its mesh refers to the "Cube" asset
    // that the builder adds to the same bundle.
    const engine::serialize::Json anchor = {
        {"name", "AnchorForAR"},
        {"children",
         {{{"name", "Box"},
           {"components",
            {{{"$type", "MeshFilter"}, {"mesh", {{"$asset", "Cube"}}}},
             {{"$type", "MeshRenderer"}}}}}}}};
    struct Case {
        int arType;
        bool preview;
    };
    // No modules at all: loading is still announced and the view menu shown.
    int finished = 0;
    ExperienceViewer::onExperienceFinishedLoading.Add([&] { ++finished; });
    for (const Case c : {Case{0, true}, Case{1, false}, Case{2, false}}) {
        SCOPED_TRACE(c.arType);
        ASSERT_TRUE(UntilScene("menu"));
        // Both the wait for loading and the check for the preview line read the log. Uncleared,
        // arType 1 would still find the line written for arType 0.
        log.Clear();
        auto record = Record("kind" + std::to_string(c.arType));
        server.ServeJson("api/experiences/" + record->id, "{}");
        Cache(*record, testsupport::BundleBuilder()
                           .Json("Data", "ExperienceInfo", "data.json", {{"arType", c.arType}})
                           .Json("AnchorForAR", "GameObject", "anchor.json", anchor)
                           .Primitive("Cube", "cube")
                           .Build());
        Velm::Instance()->LoadExperience(record);
        ASSERT_TRUE(UntilScene("viewExperience"));
        ASSERT_TRUE(UntilLoaded());
        auto* viewer = ExperienceViewer::Instance();
        engine::Transform* preview =
            viewer->previewAnchorRotator->transform()->Find("ExperienceAnchor_preview");
        EXPECT_EQ(preview != nullptr && preview->Find("Box") != nullptr, c.preview);
        EXPECT_EQ(log.Contains("Creating preview for placement"), c.preview);
        EXPECT_EQ(ExperienceViewer::currentARType, static_cast<ExperienceInfo::ARType>(c.arType));
        // The cases run in the order 0, 1, 2 with one announcement per load, so the running count
        // is 1, 2, 3.
        EXPECT_EQ(finished, c.arType + 1);
        app.eng().RunFrames(30);
        EXPECT_EQ(Director()->GetCurrentMenu(), Director()->viewMenu.get());
        SceneDirector::ChangeScene(SceneDirector::Scenes::menu);
    }
}

TEST_F(Loading, ANavigationTargetWithoutARendererIsReportedAndPlacementStillCompletes) {
    const engine::serialize::Json anchor = {{"name", "AnchorForAR"},
                                            {"children", {{{"name", "Marker"}}}}};
    auto record = Record("nav");
    server.ServeJson("api/experiences/nav", "{}");
    // Marker has a name but no components, so the guidance target resolves to an object without a
    // renderer.
    Cache(*record, testsupport::BundleBuilder()
                       .Json("Data", "ExperienceInfo", "data.json",
                             {{"arType", 0}, {"navigationGuidanceTarget", "Marker"}})
                       .Json("AnchorForAR", "GameObject", "anchor.json", anchor)
                       .Build());
    Velm::Instance()->LoadExperience(record);
    ASSERT_TRUE(UntilScene("viewExperience"));
    ASSERT_TRUE(UntilLoaded());
    auto* viewer = ExperienceViewer::Instance();
    viewer->PlaceObject();
    EXPECT_TRUE(viewer->hasPlaced);
    // The missing renderer costs the arrow but not the placement; the message goes to the app
    // manager's error string.
    EXPECT_FALSE(viewer->navigationGuidanceArrowGO->activeSelf());
    EXPECT_EQ(AppManager::Instance()->newErrorString,
              "No Renderer found on Marker to use as Navigation Guidance Target");
}

TEST_F(Loading, ALandscapeExperienceTurnsTheScreenAndTheViewMenuBackButtonLeavesToPortrait) {
    const engine::serialize::Json anchor = {{"name", "AnchorForAR"}};
    auto record = Record("wide");
    server.ServeJson("api/experiences/wide", "{}");
    Cache(*record, testsupport::BundleBuilder()
                       .Json("Data", "ExperienceInfo", "data.json", {{"orientation", 2}})
                       .Json("AnchorForAR", "GameObject", "anchor.json", anchor)
                       .Build());
    Velm::Instance()->LoadExperience(record);
    ASSERT_TRUE(UntilScene("viewExperience"));
    ASSERT_TRUE(UntilLoaded());
    EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::LandscapeLeft);
    EXPECT_FALSE(engine::Screen::autorotateToPortrait);
    EXPECT_TRUE(engine::Screen::autorotateToLandscapeLeft);
    app.eng().RunFrames(30);
    auto* view = dynamic_cast<ViewMenu*>(Director()->viewMenu.get());
    ASSERT_NE(view, nullptr);
    // Holds the bundle beyond the scene change so that the test can still ask it for an asset
    // afterwards and see that it was unloaded.
    auto bundle = ExperienceViewer::Instance()->currentLoadedAssetBundle();
    ASSERT_TRUE(bundle);
    EXPECT_EQ(engine::AudioListener::volume, 0);
    view->OnButton_Back();
    ASSERT_TRUE(UntilScene("menu"));
    EXPECT_EQ(engine::AudioListener::volume, 1);  // left unplaced: the menus are not muted
    EXPECT_FALSE(bundle->LoadAsset<ExperienceInfo>("Data"));  // unloaded on the way out
    // The way back to portrait is checked some frames after the menu scene has appeared, not on
    // arrival.
    app.eng().RunFrames(30);
    EXPECT_TRUE(engine::Screen::autorotateToPortrait);
    EXPECT_FALSE(engine::Screen::autorotateToLandscapeLeft);
    ASSERT_TRUE(Until([&] { return Events(ArcClient::xapi_experienceClosed) == 1; }));
}
