/*
 * Puts the static hooks, skin data, skin listeners and splash flag shared by the menu screens back
 * to their empty state; hooks and listeners that are still wanted must be set again afterwards.
 */
#include "menus/ScreensState.h"

#include "menus/IntroductionMenu.h"
#include "menus/LoadingMenu.h"
#include "menus/MenuManager.h"
#include "menus/SettingsMenu.h"
#include "menus/ViewMenu.h"

namespace velmora {

void ResetScreensState() {
    LoadingMenu::cancelExperienceDownload = nullptr;
    ViewMenu::placesOnSurfaces = nullptr;
    ViewMenu::leaveExperience = nullptr;
    SettingsMenu::refreshPushPermission = nullptr;
    SettingsMenu::promptPushPermission = nullptr;
    IntroductionMenu::startFeaturedChannels = nullptr;
    MenuManager::currentWhiteLabelInfo.reset();
    MenuManager::onChannelSkinChanged.Clear();
    MenuManager::hasShownSplash = false;
}

}  // namespace velmora
