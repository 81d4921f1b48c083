#pragma once
// The menu of the 360 offer: what it is, and a button to its early-access page.
#include "engine/core/GameObject.h"
#include "menus/StaticMenu.h"

namespace velmora {

class Velmora360Menu : public StaticMenu {
  public:
    Velmora360Menu() = default;
    Velmora360Menu(const Velmora360Menu&) = default;

    void OnButton_LearnMore();
};

// The screen under `parent`. Main buttons:
//   <parent>/Velmora360Menu/LearnMoreButton
Velmora360Menu& BuildVelmora360Menu(engine::GameObject& parent);

}  // namespace velmora
