#pragma once
// The public help menu: how to use the app, and a button that writes to support.
#include "engine/core/GameObject.h"
#include "menus/StaticMenu.h"

namespace velmora {

class HelpMenu : public StaticMenu {
  public:
    HelpMenu() = default;
    HelpMenu(const HelpMenu&) = default;

    void OnButton_ContactUs();
};

// The screen under `parent`. Main buttons:
//   <parent>/HelpMenu/ContactUsButton
HelpMenu& BuildHelpMenu(engine::GameObject& parent);

}  // namespace velmora
