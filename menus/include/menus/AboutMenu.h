#pragma once
// The about menu: what the app is, and a button to the maker's web site.
#include "engine/core/GameObject.h"
#include "menus/StaticMenu.h"

namespace velmora {

class AboutMenu : public StaticMenu {
  public:
    AboutMenu() = default;
    AboutMenu(const AboutMenu&) = default;

    void OnButton_LearnMore();
};

// The screen under `parent`. Main buttons:
//   <parent>/AboutMenu/LearnMoreButton
AboutMenu& BuildAboutMenu(engine::GameObject& parent);

}  // namespace velmora
