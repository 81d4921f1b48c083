#pragma once
// The code menu, where the road of a typed code starts: a bare keyword or a keyword code
// (brand keyword, ".", experience keyword) goes to the controller's ProcessCode. An error the
// resolver reports while this menu is shown appears under the field instead of in the error
// menu (the director routes it here).
#include <any>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "menus/StaticMenu.h"

namespace velmora {

class CodeMenu : public StaticMenu {
  public:
    CodeMenu() = default;
    CodeMenu(const CodeMenu&) = default;

    engine::Ref<engine::InputField> codeInputField;
    engine::Ref<engine::GameObject> errorText, errorOutline, errorIcon;  // error decorations
    engine::Ref<engine::Text> errorTMP;                                  // the error message

    // The field's end of editing: loads the code when the user submitted it.
    void EndEdit(bool submitted);
    // A non-empty code: no link arguments, then the controller's ProcessCode. The field is
    // emptied either way.
    void OnButton_LoadCode();
    // Shows the error decorations with `error` under the field.
    void SetError(const std::string& error);
    void HideError();
    [[nodiscard]] bool isShowingError() const;

    // Shown again, the menu starts without the error of an earlier visit.
    void OnEnable() override;
    bool ReceiveMessage(std::string_view message, const std::any& arg) override;
    void RemapReferences(const engine::ReferenceMap& map) override;
};

// The code screen under `parent`. Main parts:
//   <parent>/CodeMenu/CodeInput, <parent>/CodeMenu/LoadButton,
//   <parent>/CodeMenu/ErrorText (with ErrorOutline and ErrorIcon, hidden until an error)
CodeMenu& BuildCodeMenu(engine::GameObject& parent);

}  // namespace velmora
