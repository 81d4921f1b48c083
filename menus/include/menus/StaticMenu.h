#pragma once
// A menu with a title and no behaviour of its own: the screens whose behaviour comes later
// exist as these, so the director initialises fully and a user can reach them.
#include <string>

#include "menus/Menu.h"

namespace velmora {

class StaticMenu : public Menu {
  public:
    StaticMenu() = default;
    StaticMenu(const StaticMenu&) = default;

    std::string title;
};

}  // namespace velmora
