#pragma once
// Logging out of a brand account: forgets the token and the brand, leaves white-label mode,
// moves the user lists back to the shared file and rebuilds the menus from the menu scene. The
// brand's name and the account's name and e-mail stay stored.
#include "engine/core/GameObject.h"
#include "menus/StaticMenu.h"

namespace velmora {

class MenuDirector;

class LogOutMenu : public StaticMenu {
  public:
    LogOutMenu() = default;
    LogOutMenu(const LogOutMenu&) = default;

    void LogOut();
    void OnButton_Back();
};

// The log-out steps for the scene's `director` (may be null); LogOutMenu and the account menu's
// log-out button share them.
void LogOutOfAccount(MenuDirector* director);

// The log-out confirmation under `parent`. Main buttons:
//   <parent>/LogOutMenu/LogOutButton, <parent>/LogOutMenu/BackButton
LogOutMenu& BuildLogOutMenu(engine::GameObject& parent);

}  // namespace velmora
