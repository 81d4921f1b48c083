#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ARManager.h"
#include "engine/ar/ARSession.h"
#include "engine/ar/SimulatedARDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Texture2D.h"
#include "support/MathExpect.h"
#include "support/spine/SpineHarness.h"
#include "zorv/RepeatingRaycasters/ARPlacementRaycaster.h"
#include "zorv/SurfaceGuessing/SurfaceGuesser.h"

using namespace velmora;
using engine::GameObject;
using engine::Pose;
using engine::Quaternion;
using engine::ar::TrackingState;
using testsupport::Near;

namespace {

std::shared_ptr<engine::Texture2D> Checker(bool flat = false) {
    auto t = std::make_shared<engine::Texture2D>(40, 30);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            uint8_t v = (!flat && (x / 5 + y / 5) % 2) ? 255 : 0;
            size_t i = (static_cast<size_t>(y) * 40 + x) * 4;
            t->pixels()[i] = t->pixels()[i + 1] = t->pixels()[i + 2] = v;
            t->pixels()[i + 3] = 255;
        }
    }
    return t;
}

std::shared_ptr<ExperienceAssetCollection::TargetImageAsset> Target(
    std::string slug, std::shared_ptr<engine::Texture2D> texture) {
    auto a = std::make_shared<ExperienceAssetCollection::TargetImageAsset>();
    a->slug = std::move(slug);
    a->targetWidth = 0.5f;
    a->targetTexture = std::move(texture);
    return a;
}

class FakeViewer : public engine::Component, public ARViewerLink {
  public:
    ExperienceAssetCollection collection;
    engine::Ref<GameObject> preview;
    double loaded = 0;
    bool placed = false;
    int placeCalls = 0;
    engine::Event<> placedEvent;
    std::vector<ImageTargetAnchor*> anchors;
    std::vector<engine::Vector3> anchorPositions;

    ExperienceAssetCollection* assetCollection() override { return &collection; }
    GameObject* previewAnchor() override { return preview.get(); }
    double loadedTime() const override { return loaded; }
    bool isPlaced() const override { return placed; }
    void PlaceObject() override {
        ++placeCalls;
        placed = true;
        placedEvent.Invoke();
    }
    // The app's viewer announces placement on an event that outlives every scene.
    engine::Event<>* outlivingEvent = nullptr;
    engine::Event<>& onExperiencePlaced() override {
        return outlivingEvent ? *outlivingEvent : placedEvent;
    }
    void OnImageAnchor(ImageTargetAnchor* anchor) override {
        anchors.push_back(anchor);
        anchorPositions.push_back(anchor->transform()->position());
    }
};

class FakeMenu : public engine::Component, public ARViewMenuLink {
  public:
    std::vector<bool> toggles;
    std::vector<std::string> texts;
    void TogglePlaceButton(bool on) override { toggles.push_back(on); }
    void OnNavGuidanceTextChange(const std::string& t) override { texts.push_back(t); }
};

class FakeGuidance : public engine::Component, public ARTrackableGuidanceLink {
  public:
    std::vector<float> setups;  // distance thresholds seen
    void Setup(const ExperienceInfo::TrackableSettings& s) override {
        setups.push_back(s.distanceThreshold);
    }
};

engine::ar::Room PosterRoom() {
    engine::ar::Room room;
    room.planes.push_back({"floor", Pose({0, -1.4f, 0}, Quaternion::identity()), {10, 10}});
    room.planes.push_back({"wall", Pose({0, 0, 4}, Quaternion::Euler(-90, 0, 0)), {6, 3}});
    room.images.push_back(
        {"poster", Pose({0, 0.2f, 3.99f}, Quaternion::Euler(-90, 0, 0)), 0.5f, "poster.png"});
    return room;
}

const Pose kAtPoster{{0, 0.2f, 0}, Quaternion::identity()};
const Pose kAway{{0, 0.2f, 0}, Quaternion::Euler(0, 180, 0)};
const Pose kCeiling{{0, 0, 0}, Quaternion::Euler(-80, 0, 0)};
const Pose kFloor{{0, 0, 0}, Quaternion::Euler(80, 0, 0)};

class ARManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::ar::SetConfiguredRoom(PosterRoom());
        GameObject* origin = GameObject::Create("AR Session Origin");
        session = origin->AddComponent<engine::ar::ARSession>();
        session->camera =
            GameObject::Create("AR Camera", origin->transform())->AddComponent<engine::Camera>();
        device = session->simulatedDevice();
        device->SetDevicePose(kCeiling);  // sees nothing until a test looks somewhere
        planes = origin->AddComponent<engine::ar::ARPlaneManager>();
        raycasts = origin->AddComponent<engine::ar::ARRaycastManager>();
        images = origin->AddComponent<engine::ar::ARTrackedImageManager>();

        GameObject* main = GameObject::Create("_main");
        viewer = main->AddComponent<FakeViewer>();
        viewer->preview = GameObject::Create("Preview");
        menu = GameObject::Create("ViewMenu")->AddComponent<FakeMenu>();
        guidance = GameObject::Create("TrackableGuidance")->AddComponent<FakeGuidance>();
        raycaster = GameObject::Create("RepeatingRaycaster");
        guesser = GameObject::Create("SurfaceGuesser");
        navigation = GameObject::Create("NavigationGuidance");

        GameObject* g = GameObject::Create("ARManager");
        g->SetActive(false);
        manager = g->AddComponent<ARManager>();
        manager->experienceViewer = viewer;
        manager->viewMenu = menu;
        manager->trackableGuidance = guidance;
        manager->arPlaneManager = planes;
        manager->arRaycastManager = raycasts;
        manager->arImageManager = images;
        manager->repeatingRaycasterGO = raycaster;
        manager->surfaceGuesserGO = guesser;
        manager->navigationGuidanceGO = navigation;
        g->SetActive(true);

        ARManager::onTrackingStateChange.Add([this](bool t) { raised.push_back(t); }, this);
    }
    void TearDown() override {
        ARManager::onTrackingStateChange.RemoveOwner(this);
        engine::ar::ResetConfiguredRoom();
    }

    void Frame(const Pose& camera) {
        device->SetDevicePose(camera);
        harness.eng().Step();
    }

    ExperienceInfo ImageExperience(std::string slug = "poster") {
        ExperienceInfo info;
        info.arType = ExperienceInfo::ARType::imageTracking;
        info.imageTargetSlug = std::move(slug);
        info.trackableSettings.distanceThreshold = 2.5f;
        return info;
    }

    testsupport::SpineHarness harness;
    engine::LogCapture log;
    engine::ar::ARSession* session = nullptr;
    engine::ar::SimulatedARDevice* device = nullptr;
    engine::ar::ARPlaneManager* planes = nullptr;
    engine::ar::ARRaycastManager* raycasts = nullptr;
    engine::ar::ARTrackedImageManager* images = nullptr;
    FakeViewer* viewer = nullptr;
    FakeMenu* menu = nullptr;
    FakeGuidance* guidance = nullptr;
    GameObject* raycaster = nullptr;
    GameObject* guesser = nullptr;
    GameObject* navigation = nullptr;
    ARManager* manager = nullptr;
    std::vector<bool> raised;
};

}  // namespace

TEST_F(ARManagerTest, CreatedIdleWithEverythingOff) {
    EXPECT_EQ(manager->currentARStatus, ARManager::ARStatus::idle);
    EXPECT_FALSE(planes->enabled());
    EXPECT_FALSE(raycasts->enabled());
    EXPECT_FALSE(images->enabled());
    EXPECT_FALSE(raycaster->activeSelf());
    EXPECT_FALSE(guesser->activeSelf());
    EXPECT_FALSE(navigation->activeSelf());
    EXPECT_FALSE(guidance->gameObject()->activeSelf());
    Frame(kFloor);
    EXPECT_TRUE(planes->trackables().empty()) << "no plane detection before the session starts";
}

TEST_F(ARManagerTest, SurfaceExperienceStartsScanning) {
    ExperienceInfo info;
    info.arType = ExperienceInfo::ARType::SLAM;
    manager->InitializeARSession(info);
    EXPECT_EQ(manager->currentARStatus, ARManager::ARStatus::scanning);
    EXPECT_TRUE(planes->enabled());
    EXPECT_TRUE(raycasts->enabled());
    EXPECT_FALSE(images->enabled());
    EXPECT_TRUE(raycaster->activeSelf());
    EXPECT_TRUE(guesser->activeSelf());
    EXPECT_FALSE(navigation->activeSelf());
    Frame(kFloor);
    EXPECT_EQ(planes->trackables().size(), 1u);
}

TEST_F(ARManagerTest, ModesItCannotServeOnlyLog) {
    struct Case {
        ExperienceInfo::ARType type;
        const char* error;
    };
    const Case cases[] = {
        {ExperienceInfo::ARType::objectTracking, "Object Tracking not yet implemented"},
        {static_cast<ExperienceInfo::ARType>(7), "Unsupported AR Mode: 7"},
    };
    for (const Case& c : cases) {
        log.Clear();
        ExperienceInfo info;
        info.arType = c.type;
        manager->InitializeARSession(info);
        EXPECT_TRUE(log.Contains(c.error)) << c.error;
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1) << c.error;
        EXPECT_EQ(manager->currentARStatus, ARManager::ARStatus::idle);
        EXPECT_FALSE(planes->enabled() || raycasts->enabled() || images->enabled());
        EXPECT_EQ(AppManager::Instance()->newErrorString, "");
    }
}

TEST_F(ARManagerTest, ImageTargetSetUpByItsSlug) {
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<ExperienceAssetCollection::TargetImageAsset>> assets;
        bool tracking;        // image manager enabled with a library
        const char* queued;   // error queue
        const char* logLine;  // one line that must be logged
    };
    const Case cases[] = {
        {"letter case aside",
         {Target("other", Checker()), Target("POSTER", Checker())},
         true,
         "",
         "Found match: POSTER"},
        {"no match: nothing, silently",
         {Target("other", Checker())},
         false,
         "",
         "Asset slug: other"},
        {"no picture",
         {Target("poster", nullptr)},
         false,
         "Couldn't setup Image Target",
         "NULL IMAGE"},
        {"a picture the library refuses",
         {Target("poster", Checker(true))},
         false,
         "Couldn't setup Image Target",
         "ARF_WORK: could not add 'poster': the picture has no features (one flat colour)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        images->SetEnabled(false);
        images->SetReferenceLibrary(nullptr);
        menu->texts.clear();
        AppManager::Instance()->newErrorString.clear();
        log.Clear();
        viewer->collection.assets.assign(c.assets.begin(), c.assets.end());

        manager->InitializeARSession(ImageExperience("poster"));
        EXPECT_TRUE(log.Contains(c.logLine));
        EXPECT_EQ(images->enabled(), c.tracking);
        EXPECT_EQ(AppManager::Instance()->newErrorString, c.queued);
        EXPECT_EQ(menu->texts,
                  c.tracking ? std::vector<std::string>{""} : std::vector<std::string>{});
        if (c.tracking) {
            ASSERT_NE(images->referenceLibrary(), nullptr);
            ASSERT_EQ(images->referenceLibrary()->count(), 1u);
            EXPECT_EQ(images->referenceLibrary()->images()[0].name, "POSTER");
            EXPECT_FLOAT_EQ(images->referenceLibrary()->images()[0].width, 0.5f);
        }
    }
}

TEST_F(ARManagerTest, ImageSetUpLogsEachStep) {
    viewer->collection.assets = {Target("other", Checker()), Target("Poster", Checker())};
    manager->InitializeARSession(ImageExperience("poster"));
    std::vector<std::string> lines;
    for (const engine::LogEntry& e : log.entries())
        lines.push_back(e.text);
    const std::vector<std::string> expected = {"Asset slug: other",
                                               "Asset slug: Poster",
                                               "Found match: Poster",
                                               "Texture dimensions: 40x30",
                                               "ARF_WORK: Scheduling job",
                                               "ARF_WORK: waiting on job",
                                               "ARF_WORK: Job complete, set reference library",
                                               "ARF_WORK: Tracking: 1"};
    EXPECT_EQ(lines, expected);
}

TEST_F(ARManagerTest, TrackingStateChangesRaiseTheEvent) {
    // One picture's object to put in the notifications.
    auto* image = GameObject::Create("img")->AddComponent<engine::ar::ARTrackedImage>();
    auto* other = GameObject::Create("other")->AddComponent<engine::ar::ARTrackedImage>();
    struct Step {
        const char* what;
        bool added;
        std::optional<TrackingState> updated;
        bool removed;
        std::vector<bool> raised;
    };
    const Step steps[] = {
        {"found", true, std::nullopt, false, {true}},
        {"first update, tracking", false, TrackingState::Tracking, false, {true}},
        {"still tracking", false, TrackingState::Tracking, false, {}},
        {"tracking to limited", false, TrackingState::Limited, false, {false}},
        {"staying limited", false, TrackingState::Limited, false, {}},
        {"back to tracking", false, TrackingState::Tracking, false, {true}},
        {"lost", false, TrackingState::None, false, {false}},
        {"lost to limited", false, TrackingState::Limited, false, {}},
        {"one added, another removed", true, std::nullopt, true, {true, false}},
        {"added, updated tracking, removed",
         true,
         TrackingState::Tracking,
         true,
         {true, true, false}},
    };
    for (const Step& s : steps) {
        raised.clear();
        engine::ar::ARTrackedImagesChangedEventArgs changes;
        if (s.added) changes.added.push_back(image);
        if (s.updated) {
            image->trackingState = *s.updated;
            changes.updated.push_back(image);
        }
        if (s.removed) changes.removed.push_back(other);
        manager->OnTrackedImageChange(changes);
        EXPECT_EQ(raised, s.raised) << s.what;
        if (s.updated) {
            EXPECT_EQ(manager->lastTrackingState(), *s.updated) << s.what;
        }
    }
    // Every notification that added a picture set up the guidance with the descriptor's
    // settings, once the descriptor is known.
    EXPECT_EQ(guidance->setups.size(), 3u);
    EXPECT_TRUE(guidance->gameObject()->activeSelf());
}

TEST_F(ARManagerTest, PlacePressWithinHalfASecondOfLoadingIsIgnored) {
    ExperienceInfo info;
    manager->InitializeARSession(info);
    harness.eng().SetFrameDelta(0.3);
    harness.eng().Step();
    viewer->loaded = engine::Time::time();

    manager->OnPlaceSLAM();
    EXPECT_EQ(viewer->placeCalls, 0) << "right after loading";
    harness.eng().Step();
    manager->OnPlaceSLAM();
    EXPECT_EQ(viewer->placeCalls, 0) << "0.3 s after loading";
    harness.eng().Step();
    manager->OnPlaceSLAM();
    EXPECT_EQ(viewer->placeCalls, 1) << "0.6 s after loading";
    EXPECT_EQ(menu->toggles, std::vector<bool>{false}) << "the place button goes off";
    manager->OnPlaceSLAM();
    EXPECT_EQ(viewer->placeCalls, 1) << "placed once";
}

TEST_F(ARManagerTest, PlacementHidesPlanesAndStopsFindingNew) {
    ExperienceInfo info;
    manager->InitializeARSession(info);
    Frame(kFloor);
    ASSERT_EQ(planes->trackables().size(), 1u);

    manager->OnRaycastHit(true);
    EXPECT_TRUE(viewer->preview->activeSelf());
    manager->OnRaycastHit(false);
    EXPECT_FALSE(viewer->preview->activeSelf());
    manager->OnRaycastHit(true);
    manager->OnSurfaceValid(true);
    manager->OnSurfaceValid(false);
    EXPECT_EQ(menu->toggles, (std::vector<bool>{true, false}));

    viewer->PlaceObject();  // the viewer announces placement
    EXPECT_FALSE(planes->trackables()[0]->gameObject()->activeSelf());
    EXPECT_FALSE(planes->enabled());
    EXPECT_FALSE(raycaster->activeSelf());
    EXPECT_FALSE(guesser->activeSelf());
    EXPECT_FALSE(viewer->preview->activeSelf()) << "the placement marker goes";

    Frame({{0, 0.2f, 0}, Quaternion::identity()});  // the wall straight ahead
    Frame({{0, 0.2f, 0}, Quaternion::identity()});
    EXPECT_EQ(planes->trackables().size(), 1u) << "no new planes after placement";

    // Disabled, the manager no longer hears the viewer.
    manager->SetEnabled(false);
    raycaster->SetActive(true);
    viewer->placedEvent.Invoke();
    EXPECT_TRUE(raycaster->activeSelf());
}

// A scene is torn down in any order: with the viewer gone first, the manager cannot reach the
// event through it to stop listening, and the next scene's placement must not call the manager
// that went with the old scene.
TEST(ARManagerTeardown, PlacementAfterTheSceneWentReachesNoManager) {
    testsupport::SpineHarness harness;
    static engine::Event<> placedInAnyScene;
    GameObject* main = GameObject::Create("_main");
    auto* viewer = main->AddComponent<FakeViewer>();
    viewer->outlivingEvent = &placedInAnyScene;
    GameObject* kept = GameObject::Create("Kept");  // stands for an object of the next scene
    GameObject* g = GameObject::Create("ARManager");
    g->SetActive(false);
    auto* manager = g->AddComponent<ARManager>();
    manager->experienceViewer = viewer;
    manager->repeatingRaycasterGO = kept;
    g->SetActive(true);

    engine::Destroy(main);
    harness.eng().Step();
    engine::Destroy(g);
    harness.eng().Step();

    kept->SetActive(true);  // the manager switched it off when it started
    placedInAnyScene.Invoke();
    EXPECT_TRUE(kept->activeSelf());
    placedInAnyScene.Clear();
}

TEST_F(ARManagerTest, SeenPictureGetsAnAnchorThatReachesTheViewer) {
    viewer->collection.assets = {Target("poster", Checker())};
    manager->InitializeARSession(ImageExperience("POSTER"));
    ASSERT_TRUE(images->enabled());

    Frame(kAway);
    EXPECT_TRUE(viewer->anchors.empty());
    EXPECT_TRUE(raised.empty());

    Frame(kAtPoster);
    ASSERT_EQ(viewer->anchors.size(), 1u);
    ImageTargetAnchor* anchor = viewer->anchors[0];
    EXPECT_EQ(anchor->gameObject()->name, "ARTrackedImage poster");
    EXPECT_NE(anchor->GetComponent<engine::ar::ARTrackedImage>(), nullptr);
    EXPECT_TRUE(Near(viewer->anchorPositions[0], {0, 0.2f, 3.99f})) << "at the picture at once";
    EXPECT_TRUE(log.ContainsSubstring("ARF: IMAGE ANCHOR SPAWNED AT (0, 0.2, 3.99)"));
    EXPECT_EQ(raised, std::vector<bool>{true});
    EXPECT_EQ(guidance->setups, std::vector<float>{2.5f});

    // The next frames follow the view; the anchor stays the one.
    Frame(kAtPoster);                                   // first update: tracking
    Frame({{-1.2f, 0.2f, 0}, Quaternion::identity()});  // partly in view
    Frame({{-1.2f, 0.2f, 0}, Quaternion::identity()});
    Frame(kAway);
    Frame(kAtPoster);
    EXPECT_EQ(raised, (std::vector<bool>{true, true, false, true}));
    EXPECT_EQ(viewer->anchors.size(), 1u);
}

TEST_F(ARManagerTest, AnchorWithoutTheViewerObjectLogsAnError) {
    viewer->gameObject()->name = "not main";
    GameObject::Create("anchor")->AddComponent<ImageTargetAnchor>();
    EXPECT_TRUE(log.Contains("Cannot find ExperienceViewer"));
    EXPECT_TRUE(viewer->anchors.empty());
}

TEST_F(ARManagerTest, HearsTheRaycasterAndTheGuesserOfItsObjects) {
    auto* ray = raycaster->AddComponent<ZORV::RepeatingRaycasters::ARPlacementRaycaster>();
    auto* guess = guesser->AddComponent<ZORV::SurfaceGuessing::SurfaceGuesser>();
    manager->SetEnabled(false);
    manager->SetEnabled(true);  // connects to what its objects hold now
    ray->onFindHit.Invoke(true);
    EXPECT_TRUE(viewer->preview->activeSelf());
    ray->onFindHit.Invoke(false);
    EXPECT_FALSE(viewer->preview->activeSelf());
    guess->onValidSurface.Invoke(true);
    EXPECT_EQ(menu->toggles, std::vector<bool>{true});

    manager->SetEnabled(false);
    ray->onFindHit.Invoke(true);
    guess->onValidSurface.Invoke(false);
    EXPECT_FALSE(viewer->preview->activeSelf()) << "disabled, it no longer listens";
    EXPECT_EQ(menu->toggles, std::vector<bool>{true});
}
