/*
 * Drives the view menu and several small menu components through a simulated engine and checks the
 * state they leave behind. The view menu cases boot a menu scene, replace the director's view menu
 * with a freshly built one, make it current and then feed it placement events, guidance text or
 * taps. The component cases mostly create a bare engine and objects and step the frames
 * themselves. Hooks such as ViewMenu::leaveExperience are static and so shared between cases,
 * which is why they are reset at the end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ScreensFixture.h"
#include "core/Velm.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture2D.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/CanvasScaler.h"
#include "menus/ARInstructions.h"
#include "menus/ARKitPlaneHelper.h"
#include "menus/AspectRatioAdjuster.h"
#include "menus/DemoReturn.h"
#include "menus/HideOnPlay.h"
#include "menus/IntroductionMenu.h"
#include "menus/OfflineIcon.h"
#include "menus/ScreensState.h"
#include "menus/SwipeManager.h"
#include "menus/ViewMenu.h"
#include "menus/ViewMenuOrientation.h"
#include "spine/AppManager.h"

namespace {

using engine::GameObject;
using engine::StoredSettings;
using screentest::Shows;
using velmora::ViewMenu;

struct View : ::testing::Test {
    menutest::MenuScene scene;
    ViewMenu* view = nullptr;

    // A case may leave a static hook holding a lambda that refers to its own locals, as the
    // leaveExperience counter does. Resetting here keeps a later case from calling into a variable
    // that is gone.
    void TearDown() override { velmora::ResetScreensState(); }
    // The view menu is replaced while the scene's parts are being put together, so view stays null
    // until the callback has run. The first settle finishes the start of the scene and the second
    // the change of menu. A hook that decides how the menu opens must be set before this call.
    void Boot() {
        scene.Boot(true, [this](menutest::SceneParts& p) {
            view = &screentest::Replace(p, p.director->viewMenu, velmora::BuildViewMenu);
        });
        scene.Settle();
        scene.director().ChangeMenu(view);
        scene.Settle();
    }
    bool ShareShown() const { return view->shareButtonGO->activeSelf(); }
};

// HideShare has to win over both later attempts to show the button, the placement event and
// ToggleShareButton(true). Each pass boots its own scene, because hiding and placement both leave
// state in the menu.
TEST(ViewSharing, HiddenSharingStaysHiddenThroughPlacementAndRecognition) {
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        menutest::MenuScene scene;
        ViewMenu* view = nullptr;
        scene.Boot(true, [&](menutest::SceneParts& p) {
            view = &screentest::Replace(p, p.director->viewMenu, velmora::BuildViewMenu);
        });
        scene.Settle();
        scene.director().ChangeMenu(view);
        scene.Settle();
        auto shareShown = [&] { return view->shareButtonGO->activeSelf(); };
        EXPECT_FALSE(shareShown()) << "nothing to share before placement";
        // Hidden before the placement event, so that the event's own showing of the button is put
        // to the test.
        if (hidden) view->HideShare();
        velmora::Velm::onExperiencePlaced.Invoke();
        EXPECT_TRUE(view->hasPlaced());
        EXPECT_FALSE(view->placeButtonGO->activeSelf());
        EXPECT_EQ(shareShown(), !hidden);
        view->ToggleShareButton(false);
        EXPECT_FALSE(shareShown());
        view->ToggleShareButton(true);
        EXPECT_EQ(shareShown(), !hidden);
        EXPECT_EQ(Shows("SHARE"), !hidden);
    }
}

TEST_F(View, ValidFromTheSurfaceGuidanceClearsTheGuidanceText) {
    Boot();
    view->UpdatePrePlacementText("Move your phone slowly");
    EXPECT_TRUE(Shows("Move your phone slowly"));
    // VALID is a signal and not a message: it empties the text and must not appear itself.
    view->UpdatePrePlacementText("VALID");
    EXPECT_EQ(view->scanningText->text(), "");
    EXPECT_FALSE(Shows("VALID"));
    // Navigation guidance arrives after the clearing, which shows that the cleared text can be
    // filled again.
    view->OnNavGuidanceTextChange("Turn left");
    EXPECT_TRUE(Shows("Turn left"));
}

TEST_F(View, AnImageTrackedExperienceShowsTheOverlayInsteadOfTheButtons) {
    // Set before Boot, since the choice between overlay and buttons is already made when Boot
    // returns.
    ViewMenu::placesOnSurfaces = [] { return false; };
    Boot();
    EXPECT_TRUE(view->imageTrackingOverlay->activeSelf());
    EXPECT_FALSE(view->placeButtonGO->activeSelf());
    EXPECT_FALSE(ShareShown());
    EXPECT_TRUE(Shows("Point your camera at the picture"));
    velmora::Velm::onExperiencePlaced.Invoke();
    EXPECT_FALSE(view->imageTrackingOverlay->activeSelf());
}

TEST_F(View, BackShowsTheLoadingMenuThenLeaves) {
    int leaves = 0;
    ViewMenu::leaveExperience = [&] { ++leaves; };
    Boot();
    screentest::Tap(scene.eng(), "MenuCanvas/SafeArea/ViewMenu/BackButton");
    scene.Settle();
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(scene.current(), "loadingMenu");
    // The rotation flag is global to the screen, so it would carry over into the next menu if
    // leaving did not drop it.
    EXPECT_FALSE(engine::Screen::autorotateToLandscapeLeft);
}

TEST(Components, TheOfflineIconFollowsTheNetworkState) {
    menutest::MenuScene scene;
    velmora::OfflineIcon* icon = nullptr;
    scene.Boot(false, [&](menutest::SceneParts& p) {
        auto* app = GameObject::Create("AppManager")->AddComponent<velmora::AppManager>();
        // Set before the icon is built: the first state has to come from the manager itself, as no
        // change has been announced yet.
        app->isOffline = true;
        icon = &velmora::BuildOfflineIcon(*p.canvas);
    });
    scene.Settle();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->iconR->enabled()) << "created while offline";
    EXPECT_TRUE(icon->textGO->activeSelf());
    // The icon starts switched on, so beginning with false makes each of the three steps a real
    // change, covering both directions.
    for (bool offline : {false, true, false}) {
        velmora::AppManager::Instance()->_OnNetworkChange(offline);
        EXPECT_EQ(icon->iconR->enabled(), offline);
        EXPECT_EQ(icon->textGO->activeSelf(), offline);
        EXPECT_EQ(Shows("Offline"), offline);
    }
}

TEST(Components, PagedOverlaysShowOnePageAtATimeAndRememberTheyWereShown) {
    engine::Engine eng(engine::EngineOptions{});
    auto pages = [](GameObject* owner, int n) {
        std::vector<engine::Ref<GameObject>> out;
        for (int i = 0; i < n; ++i)
            out.emplace_back(GameObject::Create("Page", owner->transform()));
        return out;
    };
    // Gives the index of the active page if exactly one is active, otherwise a negative number
    // that no page index can equal: no active page gives -1 and two give -3.
    auto shown = [](const std::vector<engine::Ref<GameObject>>& ps) {
        int which = -1, count = 0;
        for (size_t i = 0; i < ps.size(); ++i)
            if (ps[i]->activeSelf()) which = static_cast<int>(i), ++count;
        return count == 1 ? which : -count - 1;
    };

    GameObject* overlay = GameObject::Create("ARInstructions");
    auto* ar = overlay->AddComponent<velmora::ARInstructions>();
    ar->pages = pages(overlay, 2);
    // Switched off first, so that TryInstructions is what has to show it.
    overlay->SetActive(false);
    ar->TryInstructions();
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_EQ(shown(ar->pages), 0);
    EXPECT_EQ(StoredSettings::GetInt("ARInstructions"), 1);
    ar->NextPage();
    EXPECT_EQ(shown(ar->pages), 1);
    // Stepping past the second of two pages closes the overlay instead of wrapping round.
    ar->NextPage();
    EXPECT_FALSE(overlay->activeSelf());
    ar->TryInstructions();
    EXPECT_FALSE(overlay->activeSelf()) << "only the first time";

    int handedOver = 0;
    velmora::IntroductionMenu::startFeaturedChannels = [&] { ++handedOver; };
    GameObject* intro = GameObject::Create("Introduction");
    auto* menu = intro->AddComponent<velmora::IntroductionMenu>();
    menu->pages = pages(intro, 3);
    menu->StartIntroduction();
    // The key must still be missing while each page is on show. Only the third NextPage, which
    // steps past the last page, stores it and hands over.
    for (int page = 0; page < 3; ++page) {
        EXPECT_EQ(shown(menu->pages), page);
        EXPECT_FALSE(StoredSettings::HasKey("AppIntroduction"));
        menu->NextPage();
    }
    EXPECT_EQ(handedOver, 1);
    EXPECT_EQ(StoredSettings::GetInt("AppIntroduction"), 1);
    // This case does not use the View fixture, so it clears the hook itself; the hook captures the
    // local counter by reference.
    velmora::ResetScreensState();
    EXPECT_FALSE(velmora::IntroductionMenu::startFeaturedChannels);
}

TEST(Components, SwipesAreJudgedAlongTheirMainAxisAboveTheThreshold) {
    velmora::SwipeManager swipes;
    using D = velmora::SwipeManager::Direction;
    struct Case {
        engine::Vector2 to;
        std::optional<D> want;
    };
    // The axis with the larger movement decides, so {30, 29} is Right. A movement of 25 counts and
    // one of 20 does not. {15, -15} gives nothing although its diagonal is about 21 long, because
    // the axes are measured separately.
    for (const Case& c :
         {Case{{0, 25}, D::Up}, Case{{0, -25}, D::Down}, Case{{25, 0}, D::Right},
          Case{{-30, 4}, D::Left}, Case{{30, 29}, D::Right}, Case{{-10, -40}, D::Down},
          Case{{20, 0}, std::nullopt}, Case{{15, -15}, std::nullopt}, Case{{0, 0}, std::nullopt}}) {
        // Starting from {100, 100} makes sure the difference between the points is judged and not
        // the end position.
        EXPECT_EQ(swipes.Classify({100, 100}, {100 + c.to.x, 100 + c.to.y}), c.want)
            << c.to.x << "," << c.to.y;
    }

    engine::Engine eng(engine::EngineOptions{});
    engine::LogCapture log;
    auto* manager = GameObject::Create("Swipes")->AddComponent<velmora::SwipeManager>();
    manager->detectSwipeOnlyAfterRelease = true;
    engine::Input::SimulateTouchBegin(0, {100, 100});
    // A frame follows each simulated touch step, so the component sees press, move and release one
    // after the other.
    eng.RunFrames(1);
    engine::Input::SimulateTouchMove(0, {160, 110});
    eng.RunFrames(1);
    EXPECT_FALSE(log.ContainsSubstring("Swipe")) << "only at release";
    engine::Input::SimulateTouchEnd(0, {170, 110});
    eng.RunFrames(1);
    // The whole movement is {70, 10}, from the press to the release.
    EXPECT_TRUE(log.Contains("Swipe Right"));
}

TEST(Components, HoldingTheScreenLongerThanTheDurationQuits) {
    engine::Engine eng(engine::EngineOptions{});
    auto* demo = GameObject::Create("Demo")->AddComponent<velmora::DemoReturn>();
    engine::Input::SimulateTouchBegin(0, {10, 10});
    // Long enough to matter if it were kept: 60 frames and the later 100 would make 160, past the
    // 130 at which quitting is expected, and the check for not quitting would fail.
    eng.RunFrames(60);  // a second
    engine::Input::SimulateTouchEnd(0, {10, 10});
    eng.RunFrames(2);
    EXPECT_EQ(demo->heldFor(), 0) << "releasing starts the count again";
    engine::Input::SimulateTouchBegin(0, {10, 10});
    eng.RunFrames(100);
    EXPECT_FALSE(engine::Application::isQuitting());
    eng.RunFrames(30);
    EXPECT_TRUE(engine::Application::isQuitting());
}

TEST(Components, SmallSceneHelpers) {
    engine::Engine eng(engine::EngineOptions{});
    // Authoring-only objects hide themselves.
    GameObject* authoring = GameObject::Create("Guide");
    authoring->AddComponent<velmora::HideOnPlay>();
    // No frame has run, so the hiding happens while the component is being added.
    EXPECT_FALSE(authoring->activeSelf());

    // The banner's fitter takes its picture's proportions.
    GameObject* banner = engine::CreateUIObject("Banner");
    auto* image = banner->AddComponent<engine::Image>();
    auto* fitter = banner->AddComponent<engine::AspectRatioFitter>();
    auto texture = std::make_shared<engine::Texture2D>(300, 100);
    auto sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, 300, 100), {0.5f, 0.5f});
    ASSERT_TRUE(sprite.ok()) << sprite.error();
    velmora::AspectRatioAdjuster::AdjustImage(image);
    EXPECT_EQ(fitter->aspectRatio, 1) << "no picture, no change";
    image->sprite = *sprite;
    velmora::AspectRatioAdjuster::AdjustImage(image);
    // 300 wide by 100 high gives 3.
    EXPECT_FLOAT_EQ(fitter->aspectRatio, 3);

    // The plane visual goes once the experience is placed.
    auto* velm = GameObject::Create("_main")->AddComponent<velmora::Velm>();
    GameObject* plane = GameObject::Create("Plane");
    plane->layer = 8;
    auto* renderer = plane->AddComponent<engine::MeshRenderer>();
    auto* helper = plane->AddComponent<velmora::ARKitPlaneHelper>();
    eng.RunFrames(2);
    EXPECT_EQ(plane->layer, 0);
    EXPECT_TRUE(renderer->enabled());
    // Only the flag is set and no event is raised, so the helper has to notice it in its next
    // frame.
    velm->hasPlaced = true;
    eng.RunFrames(1);
    EXPECT_FALSE(renderer->enabled());
    EXPECT_TRUE(helper->hidden());
}

TEST(Components, TheViewCanvasMatchesHalfwayInLandscape) {
    engine::Engine eng(engine::EngineOptions{});
    GameObject* canvas = engine::CreateUIObject("ViewCanvas");
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    auto* o = canvas->AddComponent<velmora::ViewMenuOrientation>();
    o->canvasScaler = scaler;
    struct Case {
        engine::DeviceOrientation device;
        float match;
        bool portrait;
    };
    // The rows depend on their order. PortraitUpsideDown and LandscapeRight change nothing and
    // keep what the row before them left: landscape in the one case, portrait in the other.
    for (const Case& c : {Case{engine::DeviceOrientation::LandscapeLeft, 0.5f, false},
                          Case{engine::DeviceOrientation::PortraitUpsideDown, 0.5f, false},
                          Case{engine::DeviceOrientation::Portrait, 0, true},
                          Case{engine::DeviceOrientation::LandscapeRight, 0, true},
                          Case{engine::DeviceOrientation::LandscapeLeft, 0.5f, false}}) {
        engine::Device::SimulateOrientation(c.device);
        eng.RunFrames(1);
        EXPECT_EQ(scaler->matchWidthOrHeight, c.match) << static_cast<int>(c.device);
        EXPECT_EQ(o->inPortrait, c.portrait);
    }
    // The last row left the canvas in landscape, so disabling has something to put back.
    o->SetEnabled(false);
    EXPECT_EQ(scaler->matchWidthOrHeight, 0);
    EXPECT_TRUE(o->inPortrait);
}

}  // namespace
