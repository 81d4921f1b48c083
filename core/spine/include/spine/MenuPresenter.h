#pragma once
// What the app's lower layers ask of the current scene's menus: show one of the director's
// menus, show an error, go back. The menu director implements it; the controller and the app
// manager reach it through this component type, so they never include a menu header.
//
//   if (auto* menus = velm->menuDirector.get()) menus->ShowMenu(MenuId::updateAppMenu);
#include <string>

#include "engine/core/Component.h"

namespace velmora {

// The director's menu fields, by the names the state output and the scenarios use.
enum class MenuId {
    viewMenu,
    watermarkMenu,
    loadingMenu,
    errorMenu,
    loginMenu,
    featuredChannelsMenu,
    codeMenu,
    channelPageMenu,
    tutorialMenu,
    scanMenu,
    scanErrorMenu,
    updateAppMenu,
    settingsMenu,
    developerMenu,
    homeMenu,
    myChannelsMenu,
    favoritesMenu,
    aboutMenu,
    velmora360Menu,
    contactMenu,
    helpMenu,
    searchMenu,
    homeWhiteLabel,
    channelPageWhiteLabel,
    activityMenu,
    accountMenu,
    helpWhiteLabel,
};
inline constexpr int kMenuIdCount = static_cast<int>(MenuId::helpWhiteLabel) + 1;

class MenuPresenter : public engine::Component {
  public:
    // Shows the menu in that field; an empty field or the current menu does nothing.
    virtual void ShowMenu(MenuId menu, bool instant = false) = 0;
    virtual void OnError(const std::string& newError) = 0;
    virtual void ReturnToPreviousMenu() = 0;
    // The progress of a bundle download (downloading) or load, for the loading menu.
    virtual void SetLoadingProgress(bool /*downloading*/, float /*progress*/) {}
    // Opens the channel page on that channel and shows it.
    virtual void OpenChannelPage(const std::string& channelId) = 0;
};

}  // namespace velmora
