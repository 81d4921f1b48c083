/*
 * Asks for confirmation and then logs the brand account out. LogOutOfAccount is a free function,
 * so it can also run without this menu: it clears the stored and the in-memory login, leaves
 * white-label mode, shows the loading menu and loads the menu scene again.
 */
#include "menus/LogOutMenu.h"

#include "backend/ArcClient.h"
#include "engine/settings/StoredSettings.h"
#include "menus/LoadingMenu.h"
#include "menus/MenuDirector.h"
#include "menus/MenuTransition.h"
#include "menus/ScreenLayout.h"
#include "spine/SceneDirector.h"
#include "spine/SettingsKeys.h"
#include "storage/DataKeeper.h"

namespace velmora {

// The director may be null; the login is then still cleared and the scene still changes, only
// without a loading menu in between.
void LogOutOfAccount(MenuDirector* director) {
    using engine::StoredSettings;
    // A delete that fails is logged by the facade; the token is dropped from memory either way,
    // so this run is logged out.
    (void)StoredSettings::DeleteKey(keys::auth_token);
    (void)StoredSettings::DeleteKey(keys::brand_id);
    ArcClient::authToken.clear();
    if (director) director->whiteLabelMode = false;
    // Comes after the token and the mode are reset, so the keeper updates when the app already
    // counts as logged out.
    if (auto* keeper = DataKeeper::Instance()) keeper->UpdateDataInstance();
    if (director) {
        // The progress is set before the menu is shown, so it appears with an empty bar and no
        // cancel button left from an earlier download.
        if (auto* loading = dynamic_cast<LoadingMenu*>(director->loadingMenu.get()))
            loading->SetLoadingBarProgress(false, 0);  // nothing to cancel
        director->ChangeMenu(director->loadingMenu.get());
    }
    SceneDirector::ChangeScene(SceneDirector::Scenes::menu);
}

void LogOutMenu::LogOut() {
    LogOutOfAccount(menuDirector.get());
}

void LogOutMenu::OnButton_Back() {
    if (auto* d = menuDirector.get()) d->ReturnToPreviousMenu();
}

LogOutMenu& BuildLogOutMenu(engine::GameObject& parent) {
    using screen::Box;
    engine::GameObject& root = screen::MenuRoot(parent, "LogOutMenu");
    auto* menu = root.AddComponent<LogOutMenu>();
    menu->title = "Log out";
    menu->transition = std::make_shared<AppearTransition>();
    // The button callbacks hold this reference and test it on each tap, so a tap that comes after
    // the menu is destroyed does nothing.
    engine::Ref<LogOutMenu> ref(menu);
    auto& title = screen::AddText(root, "TitleText", menu->title, Box{40, 300, 560, 80}, 44);
    title.SetBold(true);
    screen::AddText(root, "BodyText",
                    "Log out of your brand account? The app returns to the public channels.",
                    Box{60, 420, 520, 160}, 28);
    screen::AddButton(root, "LogOutButton", "LOG OUT", Box{120, 760, 400, 90}, [ref] {
        if (auto* m = ref.get()) m->LogOut();
    });
    screen::AddButton(root, "BackButton", "CANCEL", Box{120, 880, 400, 80},
                      [ref] {
                          if (auto* m = ref.get()) m->OnButton_Back();
                      },
                      28, {1, 1, 1, 0.12f});
    return *menu;
}

}  // namespace velmora
