#pragma once
// The help menu of white-label mode: the brand user's help, and a button that writes to support.
#include "engine/core/GameObject.h"
#include "menus/StaticMenu.h"

namespace velmora {

class HelpWhiteLabelMenu : public StaticMenu {
  public:
    HelpWhiteLabelMenu() = default;
    HelpWhiteLabelMenu(const HelpWhiteLabelMenu&) = default;

    void OnButton_ContactUs();
};

// The screen under `parent`. Main buttons:
//   <parent>/HelpWhiteLabel/ContactUsButton
HelpWhiteLabelMenu& BuildHelpWhiteLabelMenu(engine::GameObject& parent);

}  // namespace velmora
