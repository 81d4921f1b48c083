/*
 * Runs the app frame by frame in AppHarness and checks the road from launch through staging to the
 * menu, and from one scene to the next. A scene change is a stored number that staging picks up,
 * so a test steps the engine after ChangeScene before it looks at the scene. What must outlast a
 * scene travels in StoredSettings, in static flags or in AppManager. Tests that prepare such state
 * before launch build the harness with start set to false, and call Start() once the state is in
 * place.
 */
#include <gtest/gtest.h>

#include "backend/ArcClient.h"
#include "core/Velm.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/settings/StoredSettings.h"
#include "menus/MenuDirector.h"
#include "spine/AppManager.h"
#include "spine/SceneDirector.h"
#include "storage/CacheManager.h"
#include "support/app/AppHarness.h"

using namespace velmora;
using engine::StoredSettings;
using testsupport::AppHarness;

TEST(Startup, FirstLaunchShowsStagingForThreeFramesThenTheMenuScene) {
    engine::LogCapture log;
    AppHarness app({}, /*start=*/false);
    // emplace() makes the optional hold an empty list, which is where the count 0 in the log line
    // checked below comes from.
    CacheManager::Instance().activeMenuCache.emplace();  // pictures a menu holds
    app.eng().Start();
    int stagingFrames = 0;
    // The bound of 100 ends the loop if staging never hands over; the scene check below then fails
    // instead of the test hanging.
    while (app.sceneName() == "staging" && stagingFrames < 100) {
        ++stagingFrames;
        app.eng().Step();
    }
    EXPECT_GE(stagingFrames, 3);
    EXPECT_EQ(app.sceneName(), "menu");
    EXPECT_EQ(log.Count("Cleanup memory"), 1);
    // Staging empties the menu pictures (tests/app/StorageInAppTest checks what it clears).
    EXPECT_TRUE(log.Contains("Clearing active menu cache 0"));
    EXPECT_EQ(engine::GC::collectCount(), 1);
    EXPECT_EQ(engine::Resources::unloadCount(), 1);
    ASSERT_NE(Velm::Instance(), nullptr);
    ASSERT_NE(AppManager::Instance(), nullptr);
    EXPECT_EQ(engine::Application::targetFrameRate, 60);
    EXPECT_EQ(engine::Screen::sleepTimeout, engine::SleepTimeout::NeverSleep);
    EXPECT_FALSE(Velm::Instance()->arAnchor->activeSelf());
    EXPECT_FALSE(ArcClient::guid.empty());  // the controller started the backend client
}

TEST(Startup, OpenAppEventIsSentOncePerProcessAcrossReturnsToTheMenu) {
    engine::LogCapture log;
    AppHarness app;
    ASSERT_TRUE(app.RunUntilScene("menu"));
    // With the first arrival this makes three arrivals at the menu in one process, and still one
    // event is expected.
    for (int i = 0; i < 2; ++i) {
        SceneDirector::ChangeScene(SceneDirector::Scenes::menu);
        app.eng().Step();
        // Seeing staging first proves that the menu awaited next is a newly loaded one and not the
        // scene being left.
        ASSERT_EQ(app.sceneName(), "staging");
        ASSERT_TRUE(app.RunUntilScene("menu"));
    }
    const std::string sent =
        "Sending to XAPI: " + ArcClient::GetApiPrefix() + ArcClient::xapi_appLoggedIn;
    int events = 0;
    // The address is compared as a prefix, so whatever the log line holds after it does not
    // matter.
    for (const auto& e : log.entries())
        events += e.text.starts_with(sent) ? 1 : 0;
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(Velm::isFirstBoot);
}

TEST(Startup, AppManagerSurvivesSceneChangesAndFindsEachScenesMenuDirector) {
    engine::LogCapture log;
    AppHarness app;
    ASSERT_TRUE(app.RunUntilScene("menu"));
    // Kept as a plain pointer to compare after the scene change: the same address means the
    // manager was carried over and not built again.
    AppManager* manager = AppManager::Instance();
    auto* menuDirector = dynamic_cast<MenuDirector*>(manager->menuDirector());
    ASSERT_NE(menuDirector, nullptr);
    EXPECT_FALSE(menuDirector->isViewScene);
    SceneDirector::ChangeScene(SceneDirector::Scenes::viewExperience);
    ASSERT_TRUE(app.RunUntilScene("viewExperience"));
    EXPECT_EQ(AppManager::Instance(), manager);
    // The director is asked for again, because the one found above belonged to the menu scene; the
    // new one must report itself as the view scene's.
    ASSERT_NE(manager->menuDirector(), nullptr);
    EXPECT_TRUE(dynamic_cast<MenuDirector*>(manager->menuDirector())->isViewScene);
    EXPECT_EQ(log.Count("AppManager awake"), 1);
    EXPECT_EQ(SceneDirector::currentScene, SceneDirector::Scenes::viewExperience);
}

TEST(Startup, StoredNextActionIsReadAndDeletedBeforeTheFirstFrame) {
    struct Case {
        const char* action;
        bool returnToPreview;
    };
    for (const Case& c :
         {Case{"loadExperience", false}, Case{"previewMenu", true}, Case{"", false}}) {
        SCOPED_TRACE(c.action);
        AppHarness app({}, false);
        // Both keys have to be stored before Start(), as the controller reads them in its start
        // step. Of the actions, previewMenu raises returnToPreview and loadExperience does not,
        // yet the keys are deleted either way.
        EXPECT_TRUE(StoredSettings::SetString("NextAction", c.action));
        EXPECT_TRUE(StoredSettings::SetString("LastMenuJSON", "{}"));
        app.eng().Start();
        ASSERT_TRUE(app.RunUntilScene("menu"));
        // Reaching the menu scene is not enough: the controller's start step, which consumes the
        // keys, needs one more frame.
        app.eng().Step();
        EXPECT_FALSE(StoredSettings::HasKey("NextAction"));
        EXPECT_FALSE(StoredSettings::HasKey("LastMenuJSON"));
        EXPECT_EQ(Velm::Instance()->returnToPreview, c.returnToPreview);
    }
}

TEST(Startup, LowMemoryOnOneControllerIsReportedByTheNextOne) {
    AppHarness app;
    ASSERT_TRUE(app.RunUntilScene("menu"));
    app.eng().Step();  // this controller's start step has run
    // Stored after this controller's start step, so it is left for the next controller to find.
    EXPECT_TRUE(StoredSettings::SetString("NextAction", "previewMenu"));
    engine::Application::lowMemory().Invoke();
    // The flag is static, so it outlives this controller and is still set when the next one starts
    // and clears it.
    EXPECT_TRUE(Velm::didGetLowMemory);
    SceneDirector::ChangeScene(SceneDirector::Scenes::menu);
    ASSERT_TRUE(app.RunUntilScene("staging"));
    ASSERT_TRUE(app.RunUntilScene("menu"));
    app.eng().RunFrames(2);
    EXPECT_FALSE(Velm::didGetLowMemory);
    auto* director = dynamic_cast<MenuDirector*>(Velm::Instance()->menuDirector.get());
    EXPECT_EQ(director->errorMenu->errorText, "ERROR: Not enough device memory to load experience");
    EXPECT_TRUE(StoredSettings::HasKey("NextAction"));  // nothing else was done in that step
    EXPECT_FALSE(Velm::Instance()->returnToPreview);
}

TEST(SceneFlow, InvalidSceneNumberIsLoggedAndLoadsNothing) {
    AppHarness app;
    ASSERT_TRUE(app.RunUntilScene("menu"));
    // Capturing starts after launch, so the count below covers just the three bad numbers. Of
    // these, 3 is the first value past captureAR, which is 2.
    engine::LogCapture log;
    for (int bad : {-1, 3, 42})
        SceneDirector::LoadAppScene(bad);
    // Gives a load that was wrongly requested the frames it would need to show up as a scene
    // change.
    app.eng().RunFrames(2);
    EXPECT_EQ(log.Count("Invalid scene provided"), 3);
    EXPECT_EQ(app.sceneName(), "menu");
    EXPECT_EQ(SceneDirector::currentScene, SceneDirector::Scenes::menu);
}

TEST(SceneFlow, DamagedStoredNextSceneContinuesToTheMenuInsteadOfStayingInStaging) {
    AppHarness app({}, false);
    // 9 is no scene number. Staging must warn, fall back to the menu and still delete the key, so
    // that the bad value is not met again at the next launch.
    EXPECT_TRUE(StoredSettings::SetInt("Staging_NextScene", 9));
    engine::LogCapture log;
    app.eng().Start();
    EXPECT_TRUE(app.RunUntilScene("menu"));
    EXPECT_GE(log.CountLevel(engine::LogLevel::Warning), 1);
    EXPECT_FALSE(StoredSettings::HasKey("Staging_NextScene"));
}

TEST(SceneFlow, ChangeSceneStoresTheWantedSceneAndGoesThroughStaging) {
    AppHarness app;
    ASSERT_TRUE(app.RunUntilScene("menu"));
    SceneDirector::ChangeScene(SceneDirector::Scenes::captureAR);
    // The number is stored by ChangeScene itself, before any frame runs; the key is gone once
    // staging has led to the wanted scene.
    EXPECT_EQ(StoredSettings::GetInt("Staging_NextScene"), 2);
    app.eng().Step();
    EXPECT_EQ(app.sceneName(), "staging");
    ASSERT_TRUE(app.RunUntilScene("captureAR"));
    EXPECT_FALSE(StoredSettings::HasKey("Staging_NextScene"));
}
