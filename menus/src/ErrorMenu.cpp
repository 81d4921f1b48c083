/*
 * Shows an error text with one OK button, whose tap is passed to AppManager. The text is kept in
 * errorText as well as in the label, and both are set through SetErrorText.
 */
#include "menus/ErrorMenu.h"

#include "menus/MenuTransition.h"
#include "menus/ScreenLayout.h"
#include "spine/AppManager.h"

namespace velmora {

void ErrorMenu::SetErrorText(const std::string& text) {
    // The prefix is put before the new text, not before the stored one, so repeated calls do not
    // pile up prefixes. The text is stored even while there is no label.
    errorText = kPrefix + text;
    if (auto* label = errorTextLabel.get()) label->SetText(errorText);
}

void ErrorMenu::OnButton_Confirm() {
    if (auto* app = AppManager::Instance()) app->OnButton_ConfirmError();
}

void ErrorMenu::RemapReferences(const engine::ReferenceMap& map) {
    Menu::RemapReferences(map);
    engine::RemapRef(errorTextLabel, map);
}

ErrorMenu& BuildErrorMenu(engine::GameObject& parent) {
    using screen::Box;
    engine::GameObject& root = screen::MenuRoot(parent, "ErrorMenu");
    auto* menu = root.AddComponent<ErrorMenu>();
    menu->transition = std::make_shared<AppearTransition>();
    auto& title =
        screen::AddText(root, "TitleText", "Something went wrong", Box{40, 300, 560, 80}, 40);
    title.SetBold(true);
    // Starting from the stored text keeps label and field in agreement before the first
    // SetErrorText.
    menu->errorTextLabel =
        &screen::AddText(root, "ErrorText", menu->errorText, Box{50, 420, 540, 320}, 30,
                         engine::TextAnchor::UpperCenter);
    screen::AddButton(root, "ConfirmButton", "OK", Box{120, 900, 400, 90},
                      [m = engine::Ref<ErrorMenu>(menu)] {
                          if (auto* e = m.get()) e->OnButton_Confirm();
                      });
    return *menu;
}

}  // namespace velmora
