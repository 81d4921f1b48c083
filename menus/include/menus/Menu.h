#pragma once
// A full-screen menu shown by the scene's menu director.
#include <string>

#include "engine/core/Component.h"

namespace velmora {

class MenuDirector;

class Menu : public engine::Component {
  public:
    Menu() = default;
    Menu(const Menu&) = default;

    bool shouldSleep = true;
    bool showSafeAreaPadding = true;
    engine::Ref<MenuDirector> menuDirector;
};

// The error menu: shows one text and a confirm button.
class ErrorMenu : public Menu {
  public:
    void SetErrorText(const std::string& text) { errorText = text; }
    std::string errorText;
};

}  // namespace velmora
