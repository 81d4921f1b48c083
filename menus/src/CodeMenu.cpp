/*
 * Takes a code typed by the user, hands it to the Velm controller and shows or hides an error
 * below the input field. Submitting the field and pressing GO both end in OnButton_LoadCode, which
 * empties the field, hides the old error and passes the code on. An error arrives through
 * SetError, called directly or by a message of that name, and is taken down by the next non-empty
 * code or the next OnEnable.
 */
#include "menus/CodeMenu.h"

#include "core/Velm.h"
#include "engine/core/Log.h"
#include "menus/MenuDirector.h"
#include "menus/ScreenLayout.h"

namespace velmora {

namespace {

constexpr engine::Color kErrorColor{0.95f, 0.33f, 0.3f, 1};

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (auto* g = object.get()) g->SetActive(shown);
}

}  // namespace

void CodeMenu::EndEdit(bool submitted) {
    if (submitted) OnButton_LoadCode();
}

void CodeMenu::OnButton_LoadCode() {
    engine::InputField* field = codeInputField.get();
    const std::string code = field ? field->text() : std::string();
    // The text is copied before this, since clearing the field would lose it. The field is emptied
    // even when no controller is found below.
    if (field) field->SetText("");
    if (code.empty()) return;
    // Has to come before ProcessCode: hiding afterwards would wipe out an error raised while the
    // code is being processed.
    HideError();
    MenuDirector* d = menuDirector.get();
    Velm* velm = d ? d->velm.get() : nullptr;
    if (!velm) {
        engine::Log::Warning("The code menu has no controller to load a code with");
        return;
    }
    // A typed code never carries a return URL: one left by a link must not survive it.
    velm->HandleArguments();
    velm->ProcessCode(code);
}

void CodeMenu::SetError(const std::string& error) {
    Show(errorText, true);
    Show(errorOutline, true);
    Show(errorIcon, true);
    if (auto* t = errorTMP.get()) t->SetText(error);
}

void CodeMenu::HideError() {
    Show(errorText, false);
    Show(errorOutline, false);
    Show(errorIcon, false);
}

// Goes by the text object's own active flag, which SetError and HideError switch together with the
// outline and the icon.
bool CodeMenu::isShowingError() const {
    const auto* g = errorText.get();
    return g && g->activeSelf();
}

void CodeMenu::OnEnable() {
    StaticMenu::OnEnable();
    HideError();
}

bool CodeMenu::ReceiveMessage(std::string_view message, const std::any& arg) {
    if (message == "SetError") {
        // The pointer form of any_cast gives null instead of throwing when the argument holds
        // another type, such as a string literal. The error is then shown without text.
        const auto* text = std::any_cast<std::string>(&arg);
        SetError(text ? *text : std::string());
        return true;
    }
    return StaticMenu::ReceiveMessage(message, arg);
}

void CodeMenu::RemapReferences(const engine::ReferenceMap& map) {
    StaticMenu::RemapReferences(map);
    engine::RemapRef(codeInputField, map);
    engine::RemapRef(errorText, map);
    engine::RemapRef(errorOutline, map);
    engine::RemapRef(errorIcon, map);
    engine::RemapRef(errorTMP, map);
}

CodeMenu& BuildCodeMenu(engine::GameObject& parent) {
    using screen::Box;
    engine::GameObject& root = screen::MenuRoot(parent, "CodeMenu");
    auto* menu = root.AddComponent<CodeMenu>();
    menu->title = "Enter a code";
    engine::Ref<CodeMenu> ref(menu);
    screen::AddText(root, "TitleText", menu->title, Box{40, 150, 560, 60}, 36).SetBold(true);
    screen::AddText(root, "BodyText", "Type the code of an experience, such as BRAND.ITEM.",
                    Box{60, 230, 520, 80}, 26);
    // The outline is 6 units larger than the input box on each side (60 - 6 = 54, 520 + 12 = 532)
    // and is added first, so that only its rim shows around the field.
    menu->errorOutline =
        screen::AddImage(root, "ErrorOutline", Box{54, 344, 532, 92}, kErrorColor).gameObject();
    menu->codeInputField = &screen::AddInputField(root, "CodeInput", "Code", Box{60, 350, 520, 80});
    menu->codeInputField->onSubmit.Add([ref](const std::string&) {
        if (auto* m = ref.get()) m->EndEdit(true);
    });
    menu->errorIcon = screen::AddText(root, "ErrorIcon", "!", Box{60, 450, 40, 50}, 30,
                                      engine::TextAnchor::MiddleCenter, kErrorColor)
                          .gameObject();
    auto& message = screen::AddText(root, "ErrorText", "", Box{110, 450, 470, 90}, 24,
                                    engine::TextAnchor::UpperLeft, kErrorColor);
    menu->errorTMP = &message;
    menu->errorText = message.gameObject();
    screen::AddButton(root, "LoadButton", "GO", Box{60, 580, 520, 90}, [ref] {
        if (auto* m = ref.get()) m->OnButton_LoadCode();
    });
    menu->HideError();
    return *menu;
}

}  // namespace velmora
