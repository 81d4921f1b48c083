/*
 * Shows the settings page: the push notification switch, the version line and buttons for the
 * cache, sign-in and developer menus. The push row is drawn from two stored settings, permission
 * and subscription, and OnPushSubUpdated is the one place that turns them into visible state. It
 * runs when the page is enabled, when the app regains focus and after a subscription change. The
 * two static hooks connect the page to the platform's permission handling and may be left unset.
 */
#include "menus/SettingsMenu.h"

#include "backend/ArcClient.h"
#include "core/Velm.h"
#include "engine/settings/StoredSettings.h"
#include "menus/MenuDirector.h"
#include "menus/MenuTransition.h"
#include "menus/ScreenLayout.h"
#include "spine/SettingsKeys.h"
#include "storage/CacheManager.h"

namespace velmora {

using engine::StoredSettings;

// Both hooks are shared by all instances and start empty. Calling an empty std::function throws,
// so the callers test them first.
std::function<void()> SettingsMenu::refreshPushPermission;
std::function<void()> SettingsMenu::promptPushPermission;

void SettingsMenu::OnEnable() {
    if (auto* t = versionText.get()) {
        const Velm* velm = Velm::Instance();
        // A version "2.1" with build number 57 reads "v2.1 - 57". Without a Velm instance the line
        // is emptied.
        t->SetText(velm ? "v" + velm->version + " - " + std::to_string(velm->buildNumber)
                        : std::string());
    }
    OnPushSubUpdated();
}

void SettingsMenu::OnApplicationFocus(bool hasFocus) {
    // Back from the system settings: the permission may have changed there.
    if (hasFocus && isActiveAndEnabled()) OnPushSubUpdated();
}

// Refreshes the push row. The hook runs before the settings are read, so that a permission it
// stores during the call already counts. Then one of two buttons is shown: the switch when the
// permission is 1, the ALLOW button for any other value.
void SettingsMenu::OnPushSubUpdated() {
    if (refreshPushPermission) refreshPushPermission();
    const bool allowed = StoredSettings::GetInt(keys::push_notification_permission) == 1;
    if (auto* g = togglePushSubButton.get()) g->SetActive(allowed);
    if (auto* g = OpenSettingsButton.get()) g->SetActive(!allowed);
    // Without permission the switch is hidden, so its colour and text need no update; they are set
    // when the permission is there.
    if (!allowed) return;
    const bool subscribed = StoredSettings::GetInt(keys::push_notification_subbed) == 1;
    if (auto* image = togglePushSubToggleImage.get()) {
        image->sprite = subscribed ? toggleEnabled : toggleDisabled;
        image->color = subscribed ? screen::kAccent : engine::Color{0.45f, 0.47f, 0.52f, 1};
    }
    if (auto* t = toggleStateText.get()) t->SetText(subscribed ? "ON" : "OFF");
}

void SettingsMenu::OnButton_TogglePushSub() {
    // The wanted state is the opposite of the stored one: a stored 1 asks to unsubscribe, any
    // other value asks to subscribe. The switch is not changed here. The callback redraws it from
    // the settings, and the Ref covers a menu destroyed while the request is running.
    const bool subscribed = StoredSettings::GetInt(keys::push_notification_subbed) == 1;
    ArcClient::TogglePushSub(!subscribed, [self = engine::Ref<SettingsMenu>(this)] {
        if (auto* m = self.get()) m->OnPushSubUpdated();
    });
}

void SettingsMenu::OnButton_OpenSettings() {
    if (promptPushPermission) promptPushPermission();
}

void SettingsMenu::OnButton_ClearCache() {
    CacheManager::Instance().ClearCache();
}

void SettingsMenu::OnButton_Dev() {
    if (auto* d = menuDirector.get()) d->ChangeMenu(d->developerMenu.get());
}

void SettingsMenu::OnButton_LogIn() {
    if (auto* d = menuDirector.get()) d->ChangeMenu(d->loginMenu.get());
}

// References declared in this class have to be listed here one by one, because the base call
// handles just its own.
void SettingsMenu::RemapReferences(const engine::ReferenceMap& map) {
    StaticMenu::RemapReferences(map);
    engine::RemapRef(versionText, map);
    engine::RemapRef(togglePushSubButton, map);
    engine::RemapRef(OpenSettingsButton, map);
    engine::RemapRef(togglePushSubToggleImage, map);
    engine::RemapRef(toggleStateText, map);
}

SettingsMenu& BuildSettingsMenu(engine::GameObject& parent) {
    using screen::Box;
    engine::GameObject& root = screen::MenuRoot(parent, "SettingsMenu");
    auto* menu = root.AddComponent<SettingsMenu>();
    menu->title = "Settings";
    auto slide = std::make_shared<SlideTransition>();
    slide->originDirection = SlideTransition::Direction::right;  // a page comes in from the side
    menu->transition = slide;
    engine::Ref<SettingsMenu> ref(menu);
    // Makes a click callback from a member function. The callback holds a Ref, so a click that
    // arrives after the menu is gone does nothing.
    auto call = [ref](void (SettingsMenu::*handler)()) {
        return [ref, handler] {
            if (auto* m = ref.get()) (m->*handler)();
        };
    };
    auto& title = screen::AddText(root, "TitleText", menu->title, Box{40, 110, 560, 70}, 42);
    title.SetBold(true);
    screen::AddText(root, "PushLabel", "Notifications", Box{40, 240, 380, 80}, 30,
                    engine::TextAnchor::MiddleLeft);
    engine::Button& toggle =
        screen::AddButton(root, "TogglePushSubButton", "", Box{440, 250, 160, 60},
                          call(&SettingsMenu::OnButton_TogglePushSub), 26);
    menu->togglePushSubButton = toggle.gameObject();
    // AddButton puts the background Image on the button object itself, so tinting that image
    // colours the whole switch. The label was created with empty text; OnPushSubUpdated writes ON
    // or OFF into it.
    menu->togglePushSubToggleImage = toggle.gameObject()->GetComponent<engine::Image>();
    menu->toggleStateText = screen::LabelOf(toggle);
    engine::Button& open =
        screen::AddButton(root, "OpenSettingsButton", "ALLOW", Box{440, 250, 160, 60},
                          call(&SettingsMenu::OnButton_OpenSettings), 26);
    menu->OpenSettingsButton = open.gameObject();
    screen::AddButton(root, "ClearCacheButton", "CLEAR THE CACHE", Box{40, 380, 560, 90},
                      call(&SettingsMenu::OnButton_ClearCache), 28, {1, 1, 1, 0.12f});
    screen::AddButton(root, "LogInButton", "SIGN IN", Box{40, 500, 560, 90},
                      call(&SettingsMenu::OnButton_LogIn), 28, {1, 1, 1, 0.12f});
    screen::AddButton(root, "DeveloperButton", "DEVELOPER", Box{40, 620, 560, 90},
                      call(&SettingsMenu::OnButton_Dev), 28, {1, 1, 1, 0.12f});
    menu->versionText = &screen::AddText(root, "VersionText", "", Box{40, 1040, 560, 50}, 24,
                                         engine::TextAnchor::MiddleCenter, screen::kMutedText);
    return *menu;
}

}  // namespace velmora
