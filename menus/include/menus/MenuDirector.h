#pragma once
// The menu navigation controller of one application scene: shows one menu at a time, remembers
// where to go back to, and routes error texts to the error menu.
//
// This is the part the app's spine needs (changing menus, the update lock, errors, going back);
// transitions, shared menu components, the safe area and the first-menu choice come with the
// menus themselves.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "menus/Menu.h"
#include "spine/MenuPresenter.h"

namespace velmora {

class Velm;

class MenuDirector : public MenuPresenter {
  public:
    bool isViewScene = false;

    // Menu references, set on the scene.
    engine::Ref<Menu> viewMenu, watermarkMenu, loadingMenu;
    engine::Ref<ErrorMenu> errorMenu;
    engine::Ref<Menu> loginMenu, featuredChannelsMenu, codeMenu, channelPageMenu, tutorialMenu,
        scanMenu, scanErrorMenu, updateAppMenu, settingsMenu, developerMenu, homeMenu,
        myChannelsMenu, favoritesMenu, aboutMenu, velmora360Menu, contactMenu, helpMenu, searchMenu,
        homeWhiteLabel, channelPageWhiteLabel, activityMenu, accountMenu, helpWhiteLabel;

    engine::Ref<Menu> currentMenu, previousMenu, lastMenu;
    engine::Ref<Velm> velm;

    void ChangeMenu(Menu* menuToShow, bool instant = false);
    void ReturnToPreviousMenu() override;
    [[nodiscard]] Menu* GetCurrentMenu() const { return currentMenu.get(); }
    void OnError(const std::string& newError) override;
    void ShowMenu(MenuId menu, bool instant = false) override;

    // The field name under which `menu` is referenced ("featuredChannelsMenu"), or empty.
    [[nodiscard]] std::string FieldNameOf(const Menu* menu) const;

    // Every menu field with its name, in declaration order (the order of MenuId).
    [[nodiscard]] std::vector<std::pair<const char*, Menu*>> MenuFields() const;
};

}  // namespace velmora
