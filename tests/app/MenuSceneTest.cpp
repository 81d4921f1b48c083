// The build's menu and viewing scenes as the app runs them: every menu the director lists is
// there with its transition, the first menu follows the stored settings the controller and the
// director read, and the viewing scene holds only the in-experience menus.
#include <gtest/gtest.h>

#include "backend/ArcClient.h"
#include "core/Velm.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"
#include "menus/MenuDirector.h"
#include "spine/SceneDirector.h"
#include "support/app/AppHarness.h"

using namespace velmora;
using engine::StoredSettings;
using testsupport::AppHarness;

namespace {

MenuDirector* Director() {
    return engine::FindObjectOfType<MenuDirector>();
}

void Settle(AppHarness& app) {
    app.eng().Step();
    for (int i = 0; i < 120 && Director() && Director()->runningChanges() > 0; ++i)
        app.eng().Step();
}

std::string Current() {
    MenuDirector* d = Director();
    return d ? d->FieldNameOf(d->GetCurrentMenu()) : "";
}

}  // namespace

TEST(MenuScene, EveryListedMenuIsBuiltWithItsTransition) {
    engine::LogCapture log;
    AppHarness app;
    ASSERT_TRUE(app.RunUntilScene("menu"));
    Settle(app);
    MenuDirector* d = Director();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(log.Contains("Menu missing!"));
    EXPECT_FALSE(log.Contains("Transition missing on menu!"));
    EXPECT_EQ(d->menus.size(), 27u);
    for (auto& [name, menu] : d->MenuFields()) {
        ASSERT_NE(menu, nullptr) << name;
        EXPECT_NE(menu->transition, nullptr) << name;
        EXPECT_EQ(menu->menuDirector.get(), d) << name;
    }
    EXPECT_EQ(Current(), "tutorialMenu");
    EXPECT_NE(d->publicSideMenu.get(), nullptr);
    EXPECT_NE(d->whiteLabelSideMenu.get(), nullptr);
    EXPECT_NE(d->offlineIcon.get(), nullptr);
    EXPECT_NE(d->safeAreaPaddingScaler.get(), nullptr);
}

TEST(MenuScene, BackFromAPreviewOpensTheDeveloperMenu) {
    AppHarness app({}, /*start=*/false);
    ASSERT_TRUE(StoredSettings::SetInt("HasSeenTutorial1", 1).ok());
    ASSERT_TRUE(StoredSettings::SetString("NextAction", "previewMenu").ok());
    app.eng().Start();
    ASSERT_TRUE(app.RunUntilScene("menu"));
    Settle(app);
    // The controller reads the next action before the director chooses.
    EXPECT_TRUE(Velm::Instance()->returnToPreview);
    EXPECT_EQ(Current(), "developerMenu");
}

TEST(MenuScene, AStoredSignInRestoresTheTokenAndOpensTheBrandHome) {
    AppHarness app({}, /*start=*/false);
    ASSERT_TRUE(StoredSettings::SetInt("HasSeenTutorial1", 1).ok());
    ASSERT_TRUE(StoredSettings::SetString("auth_token", "tok-1").ok());
    ASSERT_TRUE(StoredSettings::SetString("brand_id", "7").ok());
    app.eng().Start();
    ASSERT_TRUE(app.RunUntilScene("menu"));
    Settle(app);
    EXPECT_EQ(ArcClient::authToken, "tok-1");
    EXPECT_TRUE(Director()->whiteLabelMode);
    EXPECT_EQ(Current(), "homeWhiteLabel");
}

TEST(MenuScene, TheViewingSceneHoldsTheInExperienceMenusOnly) {
    AppHarness app;
    ASSERT_TRUE(app.RunUntilScene("menu"));
    SceneDirector::ChangeScene(SceneDirector::Scenes::viewExperience);
    ASSERT_TRUE(app.RunUntilScene("viewExperience"));
    Settle(app);
    MenuDirector* d = Director();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isViewScene);
    EXPECT_EQ(d->menus.size(), 4u);
    // The viewer shows the loading menu when it is created; with nothing staged it stays idle.
    EXPECT_EQ(d->GetCurrentMenu(), d->loadingMenu.get());
    EXPECT_EQ(d->settingsMenu.get(), nullptr);
}
