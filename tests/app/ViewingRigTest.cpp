// The viewing scene's AR as the app builds it: the surface road (scan, the place button,
// placement and what it switches off) and the picture road (the library built from the
// downloaded target, the anchor, placement on it), on the simulated device.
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
#include "content/Scenes.h"
#include "core/ARManager.h"
#include "core/ExperienceViewer.h"
#include "core/Velm.h"
#include "engine/ar/ARPlane.h"
#include "engine/ar/ARPlaneManager.h"
#include "engine/ar/ARSession.h"
#include "engine/ar/ARTrackedImageManager.h"
#include "engine/ar/Room.h"
#include "engine/ar/SimulatedARDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/media/AudioListener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menus/MenuDirector.h"
#include "menus/ViewMenu.h"
#include "modules/BundleTools.h"
#include "support/FakeBackend.h"
#include "support/MathExpect.h"
#include "support/TempDir.h"
#include "support/WebPump.h"
#include "support/app/AppHarness.h"

using namespace velmora;
namespace fs = std::filesystem;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

std::string Source() {
    const char* src = std::getenv("VELMORA_SOURCE_DIR");
    return src ? src : ".";
}

using testsupport::ReadBytes;
using testsupport::WriteBytes;

class Rig : public ::testing::Test {
  protected:
    void SetUp() override {
        server.ServeJson("api/xapi/*", "{}");
        server.ServeJson("api/experiences/cube", R"({"id":"cube","targets":[]})");
        server.ServeJson("api/experiences/poster",
                         R"({"id":"poster","zorv":{"id":"poster-zorv"},"targets":[{"asset":{"id":
            "target-poster-1","url":")" +
                             server.Url("files/target-poster.png") +
                             R"("},"width":"0.3","slug":"Demo-Poster",
            "updatedAt":"2026-12-02T10:00:00.000Z"}]})");
        testsupport::FakeResponse picture;
        picture.body = Text(ReadBytes(Source() + "/demo/pictures/target-poster.png"));
        picture.contentType = "image/png";
        server.Serve("files/target-poster.png", picture);
        ASSERT_EQ(app.StartInMenus(server.Url("api/")), "");
    }
    void TearDown() override {
        BackendBuildSettings::Current() = {};
        engine::AudioListener::volume = 1;
        engine::ar::ResetConfiguredRoom();
    }

    static std::string Text(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }
    static MenuDirector* Director() { return engine::FindObjectOfType<MenuDirector>(); }

    // Packs the demo experience and puts it in the cache, so the viewer loads it at once.
    std::shared_ptr<ExperienceMenuObject> Cached(const std::string& id, const std::string& demo) {
        auto r = std::make_shared<ExperienceMenuObject>();
        r->id = id;
        r->experienceAsset =
            ExperienceAsset{server.Url("files/" + id + ".zorv"), id + "-zorv", "1"};
        const std::string out = app.dataRoot() + "/packed-" + id + ".zorv";
        auto packed = PackBundle(Source() + "/demo/experiences/" + demo, out);
        EXPECT_TRUE(packed) << (packed ? "" : packed.error());
        WriteBytes(r->experienceAsset.GetCacheLocation(), ReadBytes(out));
        return r;
    }
    bool Until(const std::function<bool()>& done) {
        return testsupport::StepUntil(app.eng(), done);
    }
    bool UntilLoaded() {
        return Until([&] { return log.Contains("Finished loading modules"); });
    }
    size_t Events(const std::string& path) { return server.RequestsTo("api/" + path).size(); }
    // The position of the first log line holding `text`, or -1: the order the app sent its
    // events in (two sent in one frame may reach the server either way round).
    int LogOrder(const std::string& text) {
        auto entries = log.entries();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].text.find(text) != std::string::npos) return static_cast<int>(i);
        }
        return -1;
    }
    std::string LogText() {
        std::string out;
        for (auto& e : log.entries())
            out += e.text + "\n";
        return out;
    }
    ViewMenu* View() { return dynamic_cast<ViewMenu*>(Director()->viewMenu.get()); }
    engine::ar::SimulatedARDevice* Device() {
        auto* s = engine::ar::ARSession::current();
        return s ? s->simulatedDevice() : nullptr;
    }
    ARManager* Manager() { return engine::FindObjectOfType<ARManager>(); }

    testsupport::FakeBackend server;
    engine::LogCapture log;
    testsupport::AppHarness app;
};

}  // namespace

TEST_F(Rig, ScanningTheFloorShowsThePlaceButtonAndPlacingSwitchesTheScanOff) {
    Velm::Instance()->LoadExperience(Cached("cube", "rotating-cube"));
    ASSERT_TRUE(Until([&] { return app.sceneName() == "viewExperience"; }));
    ASSERT_TRUE(UntilLoaded());
    ExperienceViewer* viewer = ExperienceViewer::Instance();
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(View());
    ASSERT_TRUE(Device());
    ARManager* manager = Manager();
    ASSERT_TRUE(manager);
    // The AR camera is the scene's main camera and the session is in surface mode.
    ASSERT_TRUE(engine::Camera::main());
    EXPECT_EQ(engine::Camera::main(), engine::ar::ARSession::current()->camera.get());
    EXPECT_EQ(manager->currentARStatus, ARManager::ARStatus::scanning);
    EXPECT_TRUE(Device()->planeDetectionEnabled());
    EXPECT_EQ(engine::AudioListener::volume, 0);

    // The room's light shines down on what is placed, so the lit material's faces are shaded.
    const engine::Light* light = nullptr;
    for (engine::Light* l : engine::FindObjectsOfType<engine::Light>())
        if (l->type == engine::LightType::Directional) light = l;
    ASSERT_TRUE(light);
    EXPECT_GT(light->intensity, 0);
    EXPECT_LT(light->transform()->forward().y, -0.5f);

    // Looking ahead finds nothing: no button, no preview, no marker.
    app.eng().RunFrames(60);
    GameObject* place = View()->placeButtonGO.get();
    ASSERT_TRUE(place);
    EXPECT_FALSE(place->activeSelf());
    EXPECT_FALSE(viewer->previewAnchor->activeSelf());
    EXPECT_EQ(content::ShownPlacementMarker(), nullptr);

    // Down to the floor: the preview follows the hit, the guidance says so, the button shows.
    Device()->GlideTo({{0, 0, 0}, Quaternion::Euler(60, 0, 0)}, 120);
    ASSERT_TRUE(Until([&] { return place->activeSelf(); }));
    EXPECT_TRUE(viewer->previewAnchor->activeSelf());
    EXPECT_NEAR(viewer->previewAnchor->transform()->position().y, -1.4f, 1e-3f);
    EXPECT_TRUE(Until([&] { return View()->scanningText->text() == "Tap to place"; }))
        << View()->scanningText->text();
    EXPECT_FALSE(manager->arPlaneManager->trackables().empty());
    // The marker a host draws lies on the floor under the preview.
    const engine::Transform* marker = content::ShownPlacementMarker();
    ASSERT_TRUE(marker);
    EXPECT_TRUE(Until([&] {
        return testsupport::Near(marker->position(),
                                 viewer->previewAnchor->transform()->position());
    }));
    EXPECT_NEAR(marker->position().y, -1.4f, 1e-3f);

    auto* button = place->GetComponent<engine::Button>();
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->Press());
    EXPECT_TRUE(viewer->hasPlaced);
    EXPECT_EQ(engine::AudioListener::volume, 1);
    EXPECT_TRUE(viewer->arAnchor->activeSelf());
    // The experience stands where the preview was.
    EXPECT_NEAR(viewer->arAnchor->transform()->position().y, -1.4f, 1e-3f);
    EXPECT_FALSE(viewer->previewAnchor->activeSelf());
    EXPECT_FALSE(place->activeSelf());
    EXPECT_FALSE(manager->repeatingRaycasterGO->activeSelf());  // the marker with it
    EXPECT_EQ(content::ShownPlacementMarker(), nullptr);
    EXPECT_FALSE(Device()->planeDetectionEnabled());
    for (auto* plane : manager->arPlaneManager->trackables())
        EXPECT_FALSE(plane->gameObject()->activeSelf());

    // A second press does nothing; looking elsewhere finds no new planes and moves nothing.
    const Vector3 placedAt = viewer->arAnchor->transform()->position();
    const size_t planes = Device()->planes().size();
    button->Press();
    Device()->GlideTo({{2, 0, 1}, Quaternion::Euler(70, 90, 0)}, 60);
    app.eng().RunFrames(120);
    EXPECT_EQ(Device()->planes().size(), planes);
    EXPECT_TRUE(testsupport::Near(viewer->arAnchor->transform()->position(), placedAt));
    ASSERT_TRUE(Until([&] { return Events(ArcClient::xapi_experiencePlaced) >= 1; }));
    app.eng().RunFrames(10);
    EXPECT_EQ(Events(ArcClient::xapi_experiencePlaced), 1u);
}

TEST_F(Rig, APictureInViewIsTrackedAndTheExperienceIsPlacedOnItOnceLoaded) {
    engine::ar::Room room = engine::ar::Room::Default();
    // The poster hangs on a wall straight ahead: the camera sees it from the first frame.
    room.images.push_back({"demo-poster", engine::Pose({0, 0.2f, 2}, Quaternion::Euler(-90, 0, 0)),
                           0.3f, Source() + "/demo/pictures/target-poster.png"});
    engine::ar::SetConfiguredRoom(room);
    Velm::Instance()->LoadExperience(Cached("poster", "poster-frame"));
    ASSERT_TRUE(Until([&] { return app.sceneName() == "viewExperience"; }));
    ASSERT_TRUE(UntilLoaded());
    ExperienceViewer* viewer = ExperienceViewer::Instance();
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(Until([&] { return viewer->hasPlaced; })) << LogText();
    ARManager* manager = Manager();
    ASSERT_TRUE(manager);
    ASSERT_TRUE(manager->refLibrary());
    EXPECT_EQ(manager->refLibrary()->count(), 1);
    EXPECT_FALSE(Device()->planeDetectionEnabled());  // pictures only

    auto images = manager->arImageManager->trackables();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_TRUE(images[0]->GetComponent<ImageTargetAnchor>());
    // On the picture, upright, and showing (module loading must not hide it again).
    engine::Transform* a = viewer->arAnchor->transform();
    EXPECT_EQ(a->parent(), images[0]->transform());
    EXPECT_TRUE(testsupport::Near(a->position(), Vector3(0, 0.2f, 2), 1e-3f));
    EXPECT_TRUE(viewer->arAnchor->activeInHierarchy());
    EXPECT_EQ(engine::AudioListener::volume, 1);
    // The place event names the experience and follows its open event.
    ASSERT_TRUE(Until([&] { return Events(ArcClient::xapi_experiencePlaced) == 1; }));
    auto placed = server.RequestsTo("api/" + std::string(ArcClient::xapi_experiencePlaced));
    EXPECT_NE(placed[0].body.find("\"id\":\"poster\""), std::string::npos) << placed[0].body;
    const int opened =
        LogOrder("Sending to XAPI: " + server.Url("api/") + ArcClient::xapi_experienceExperienced);
    EXPECT_GE(opened, 0);
    EXPECT_LT(opened, LogOrder("Sending to XAPI: " + server.Url("api/") +
                               ArcClient::xapi_experiencePlaced));
}
