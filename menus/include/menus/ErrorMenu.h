#pragma once
// The error menu: one text and a confirm button. (Minimal form; the error menu's screen and
// confirm handling belong to its own source.)
#include <string>

#include "menus/Menu.h"

namespace velmora {

class ErrorMenu : public Menu {
  public:
    ErrorMenu() = default;
    ErrorMenu(const ErrorMenu&) = default;

    // The shown text is "ERROR: " followed by `text`.
    void SetErrorText(const std::string& text) { errorText = "ERROR: " + text; }
    std::string errorText;
};

}  // namespace velmora
