/*
 * Tests the loading menu, the error menu and the separate loading bar by reporting progress or
 * errors and stepping the engine frame by frame. A report sets a target, and the bar closes a
 * tenth of the remaining gap on each frame, so a test must run frames before it sees movement. In
 * the fixture the director holds the real loading and error menus, which lets the tests also
 * follow where confirming and cancelling lead. The last test needs no director and builds the bar
 * on a bare canvas.
 */
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "engine/settings/StoredSettings.h"
#include "menus/ErrorMenu.h"
#include "menus/LoadingBar.h"
#include "menus/LoadingMenu.h"
#include "menus/ScreensState.h"
#include "spine/AppManager.h"
#include "spine/SceneDirector.h"

namespace {

using engine::GameObject;

using screentest::Shows;
using velmora::ErrorMenu;
using velmora::LoadingMenu;

struct Screens : ::testing::Test {
    menutest::MenuScene scene;
    LoadingMenu* loading = nullptr;
    ErrorMenu* error = nullptr;

    void SetUp() override {
        ASSERT_TRUE(engine::StoredSettings::SetInt("HasSeenTutorial1", 1));
        // Booting here gives each test its own freshly built pair of menus; both pointers are set
        // inside the callback and are valid from then on.
        scene.Boot(false, [this](menutest::SceneParts& p) {
            loading = &screentest::Replace(p, p.director->loadingMenu, velmora::BuildLoadingMenu);
            error = &screentest::Replace(p, p.director->errorMenu, velmora::BuildErrorMenu);
            if (!velmora::AppManager::Instance())
                GameObject::Create("AppManager")->AddComponent<velmora::AppManager>();
        });
        scene.Settle();
        // The current scene is a static value, so it is set explicitly instead of relying on what
        // an earlier test left.
        velmora::SceneDirector::currentScene = velmora::SceneDirector::Scenes::menu;
    }
    void TearDown() override { velmora::ResetScreensState(); }
    float Fill() const { return loading->loadingBar->fillAmount(); }
    // The back image fills whatever the front leaves empty, so the two add up to 1.
    float Back() const { return loading->loadingBarBack->fillAmount(); }
};

TEST_F(Screens, ErrorTextsAreShownAfterTheirPrefixAndConfirmGoesBackBeforeTheLoadingMenu) {
    auto& d = scene.director();
    // The order of visits is the point: about, loading, then error. Going back one step would land
    // on the loading menu, so confirming must skip it and return to the about menu.
    d.ChangeMenu(d.aboutMenu.get());
    scene.Settle();
    d.ChangeMenu(loading);
    scene.Settle();
    d.OnError("Could not reach the server");
    scene.Settle();
    ASSERT_EQ(scene.current(), "errorMenu");
    EXPECT_EQ(error->errorText, "ERROR: Could not reach the server");
    EXPECT_TRUE(Shows("ERROR: Could not reach the server"));

    screentest::Tap(scene.eng(), "MenuCanvas/SafeArea/ErrorMenu/ConfirmButton");
    scene.Settle();
    EXPECT_EQ(scene.current(), "aboutMenu");
}

TEST_F(Screens, TheBarCreepsTowardsEachReportAndGoesStraightToFullAtTheEnd) {
    scene.director().ChangeMenu(loading);
    scene.Settle();
    // A report of 0 takes effect at once, without a frame, and gives the loop a known start.
    loading->SetLoadingBarProgress(true, 0);
    EXPECT_EQ(Fill(), 0);
    EXPECT_EQ(Back(), 1);

    float previous = 0;
    // From 0 towards 0.3 the first frame gives 0.03. The second round starts just under 0.3, so
    // its first frame towards 0.6 gives about 0.33.
    for (float target : {0.3f, 0.6f}) {
        loading->SetLoadingBarProgress(true, target);
        EXPECT_EQ(Fill(), previous) << "a report alone does not move the bar";
        scene.eng().RunFrames(1);
        // One frame moves a tenth of the remaining way.
        EXPECT_NEAR(Fill(), previous + (target - previous) * 0.1f, 1e-4f) << target;
        for (int i = 0; i < 60; ++i) {
            float before = Fill();
            scene.eng().RunFrames(1);
            EXPECT_GE(Fill(), before);
            EXPECT_LE(Fill(), target);
        }
        // After 61 frames about 0.9 to the power 61, or 0.2 percent, of the gap remains: roughly
        // 0.0005 of 0.3, well within the tolerance.
        EXPECT_GT(Fill(), target - 0.01f) << "close to the target after a second";
        EXPECT_NEAR(Back(), 1 - Fill(), 1e-5f);
        previous = Fill();
    }
    // Full is the exception to the creeping: no frame is run before the checks.
    loading->SetLoadingBarProgress(false, 1.0f);
    EXPECT_EQ(Fill(), 1);
    EXPECT_EQ(Back(), 0);
    EXPECT_TRUE(Shows("LOADING"));

    // A lower report never pulls the bar back.
    loading->SetLoadingBarProgress(false, 0.5f);
    scene.eng().RunFrames(5);
    EXPECT_EQ(Fill(), 1);
}

TEST_F(Screens, TheCancelButtonIsThereOnlyWhileDownloading) {
    scene.director().ChangeMenu(scene.director().aboutMenu.get());
    scene.Settle();
    scene.director().ChangeMenu(loading);
    scene.Settle();
    struct Case {
        bool downloading;
        float progress;
        const char* text;
    };
    // The flag alone decides about the button and the text. The cases mix it with different
    // amounts of progress, including a download at 0.
    for (const Case& c : {Case{true, 0.2f, "DOWNLOADING"}, Case{false, 0.5f, "LOADING"},
                          Case{true, 0, "DOWNLOADING"}, Case{false, 1, "LOADING"}}) {
        loading->SetLoadingBarProgress(c.downloading, c.progress);
        scene.eng().RunFrames(1);
        EXPECT_EQ(loading->cancelButton->activeInHierarchy(), c.downloading) << c.progress;
        EXPECT_EQ(Shows("CANCEL"), c.downloading) << c.progress;
        EXPECT_TRUE(Shows(c.text)) << c.text;
    }

    int cancels = 0;
    LoadingMenu::cancelExperienceDownload = [&] { ++cancels; };
    // The last case above hid the button, so a download is reported again before it can be tapped.
    loading->SetLoadingBarProgress(true, 0.4f);
    scene.eng().RunFrames(1);
    screentest::Tap(scene.eng(), "MenuCanvas/SafeArea/LoadingMenu/CancelButton");
    scene.Settle();
    EXPECT_EQ(cancels, 1);
    // Cancelling returns to the menu that was open before the loading menu, which is why the test
    // visits the about menu first.
    EXPECT_EQ(scene.current(), "aboutMenu");
}

TEST(LoadingBar, CreepsTowardsTheTargetAndStartsAgainFromEmpty) {
    engine::Engine eng(engine::EngineOptions{});
    GameObject* canvas = engine::CreateUIObject("Canvas");
    auto& bar = velmora::BuildLoadingBar(*canvas);
    bar.SetLoadingBarProgress(0.5f);
    eng.RunFrames(1);
    // A tenth of the way from 0 to 0.5.
    EXPECT_NEAR(bar.loadingBar->fillAmount(), 0.05f, 1e-5f);
    eng.RunFrames(100);
    EXPECT_NEAR(bar.loadingBar->fillAmount(), 0.5f, 1e-3f);
    EXPECT_LE(bar.loadingBar->fillAmount(), 0.5f);

    bar.ShowDownLoading();
    EXPECT_EQ(bar.loadingBar->fillAmount(), 0);
    EXPECT_EQ(bar.loadingText->text(), "Downloading");
    // No new report has been made, so the bar must stay empty. With the old target of 0.5 still in
    // force, three frames would have brought it to about 0.136.
    eng.RunFrames(3);
    EXPECT_EQ(bar.loadingBar->fillAmount(), 0) << "the last bar's target is gone";
    bar.ShowLoading();
    EXPECT_EQ(bar.loadingText->text(), "Loading");
}

}  // namespace
