#pragma once
// The error menu: one error text and a confirm button. Confirming returns to the menu before
// the error in the menu scene, or to the menu scene from the viewing scene (the app manager
// decides which).
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "menus/Menu.h"

namespace velmora {

class ErrorMenu : public Menu {
  public:
    ErrorMenu() = default;
    ErrorMenu(const ErrorMenu&) = default;

    static constexpr const char* kPrefix = "ERROR: ";

    // The shown text is "ERROR: " followed by `text`; the label shows it when there is one.
    void SetErrorText(const std::string& text);
    std::string errorText;  // what is shown, prefix included
    engine::Ref<engine::Text> errorTextLabel;

    void OnButton_Confirm();
    void RemapReferences(const engine::ReferenceMap& map) override;
};

// The error screen under `parent`. Main buttons:
//   <parent>/ErrorMenu/ConfirmButton
ErrorMenu& BuildErrorMenu(engine::GameObject& parent);

}  // namespace velmora
