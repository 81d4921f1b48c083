#pragma once
// The settings menu: the version, the push-notification toggle (or, without permission, a button
// to the system settings), clearing the cache, the developer menu and sign-in.
#include <functional>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/StaticMenu.h"

namespace velmora {

class SettingsMenu : public StaticMenu {
  public:
    SettingsMenu() = default;
    SettingsMenu(const SettingsMenu&) = default;

    engine::Ref<engine::Text> versionText;
    engine::Ref<engine::GameObject> togglePushSubButton, OpenSettingsButton;
    engine::Ref<engine::Image> togglePushSubToggleImage;
    std::shared_ptr<engine::Sprite> toggleEnabled, toggleDisabled;
    // The toggle's state in words, for the user and the "ui" listing.
    engine::Ref<engine::Text> toggleStateText;

    // The push manager's calls: refresh "push_notification_permission", and ask the user for
    // the permission. The push registration connects them when it lands; until then the menu
    // reads the stored permission as it is and the open-settings button does nothing.
    static std::function<void()> refreshPushPermission;
    static std::function<void()> promptPushPermission;

    void OnEnable() override;
    void OnApplicationFocus(bool hasFocus) override;
    void RemapReferences(const engine::ReferenceMap& map) override;

    void OnPushSubUpdated();
    void OnButton_TogglePushSub();
    void OnButton_OpenSettings();
    void OnButton_ClearCache();
    void OnButton_Dev();
    void OnButton_LogIn();
};

// The settings screen under `parent`. Main buttons:
//   <parent>/SettingsMenu/TogglePushSubButton, <parent>/SettingsMenu/OpenSettingsButton,
//   <parent>/SettingsMenu/ClearCacheButton, <parent>/SettingsMenu/DeveloperButton,
//   <parent>/SettingsMenu/LogInButton
SettingsMenu& BuildSettingsMenu(engine::GameObject& parent);

}  // namespace velmora
