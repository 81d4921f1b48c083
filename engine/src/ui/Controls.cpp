/*
 * Turns pointer, selection and keyboard events into state changes and callbacks for buttons,
 * toggles and text fields. Selectable counts presses, and the derived controls act on the click
 * that the UISystem sends after a release. A text field opens the shared screen keyboard when an
 * edit starts, takes over its text in ProcessKeyboard, and leaves the edit through EndEdit. Text
 * from code and from the keyboard passes through the same Filter, so text_ holds filtered text
 * whichever way it was set.
 */
#include <algorithm>
#include <utility>

#include "UISystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScreenKeyboard.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

// --- Selectable

void Selectable::OnPointerDown(const PointerEventData&) {
    // A count, not a flag: two fingers can hold the same control, and it stays pressed until both
    // are gone.
    ++pressCount_;
}
void Selectable::OnPointerUp(const PointerEventData&) {
    pressCount_ = std::max(0, pressCount_ - 1);
}
void Selectable::OnPointerCancel(const PointerEventData&) {
    pressCount_ = std::max(0, pressCount_ - 1);
}
void Selectable::OnDisable() {
    // A hidden control loses its presses: showing it again before the release clicks nothing.
    pressCount_ = 0;
    // Pointers drop this control and the selection is cleared if it was here, so a later release
    // finds nothing to click.
    if (detail::UISystem* ui = detail::UISystem::Find()) ui->Forget(this);
}

// --- Button

void Button::OnPointerClick(const PointerEventData&) {
    Press();
}

bool Button::Press() {
    // Checked here as well as before the click is sent, because code can call Press directly;
    // false tells it that no callback ran.
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

// --- Toggle

void Toggle::SetIsOn(bool on) {
    if (isOn_ == on) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(isOn_);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}
void Toggle::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    SetIsOn(!isOn_);
}
void Toggle::OnEnable() {
    ShowGraphic();
}
void Toggle::ShowGraphic() {
    // The check mark is shown by enabling its graphic, so its object stays active.
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

// --- InputField

namespace {
KeyboardType KeyboardFor(InputContentType t) {
    switch (t) {
        case InputContentType::EmailAddress:
            return KeyboardType::EmailAddress;
        case InputContentType::IntegerNumber:
        case InputContentType::Pin:
            return KeyboardType::NumberPad;
        default:
            return KeyboardType::Default;
    }
}
}  // namespace

std::string InputField::Filter(std::string t) const {
    // One line: a field never holds a line break.
    std::erase_if(t, [](char c) { return c == '\n' || c == '\r'; });
    if (contentType == InputContentType::IntegerNumber || contentType == InputContentType::Pin) {
        std::string digits;
        for (size_t i = 0; i < t.size(); ++i) {
            const char c = t[i];
            // A minus counts only before the first kept digit of an integer: "a-1-2" becomes
            // "-12", while a Pin gives "12".
            const bool sign =
                c == '-' && digits.empty() && contentType == InputContentType::IntegerNumber;
            if ((c >= '0' && c <= '9') || sign) digits += c;
        }
        t = std::move(digits);
    }
    // The limit counts bytes, and 0 or less means no limit. With a limit of 2, "aé" (3 bytes)
    // would be cut inside the "é", so the cut moves back to 1 and "a" remains.
    if (characterLimit > 0 && static_cast<int>(t.size()) > characterLimit) {
        size_t cut = static_cast<size_t>(characterLimit);
        // Never split a UTF-8 character.
        while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80)
            --cut;
        t.resize(cut);
    }
    return t;
}

void InputField::SetText(std::string text) {
    std::string t = Filter(std::move(text));
    // Compared after filtering, so input that Filter strips back to the current text raises no
    // event.
    if (t == text_) return;
    text_ = std::move(t);
    ShowText();
    SyncKeyboard();
    onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(std::string text) {
    text_ = Filter(std::move(text));
    ShowText();
    SyncKeyboard();
}

void InputField::SyncKeyboard() {
    // Set from code during an edit: the open entry shows the new text, or the user's next
    // keystroke would bring the old one back.
    if (!focused_ || applyingKeyboard_) return;
    ScreenKeyboard& kb = ScreenKeyboard::Current();
    if (!kb.visible() || kb.text() == text_) return;
    KeyboardRequest req = lastRequest_;
    req.text = text_;
    kb.Open(req);
    // Recorded as seen, so ProcessKeyboard doesn't take this text for typing.
    keyboardSeen_ = text_;
}

std::string InputField::displayedText() const {
    // One mask character per code point, so a hidden "é" shows one, not two.
    if (!isHidden()) return text_;
    int glyphs = 0;
    for (unsigned char ch : text_)
        glyphs += (ch & 0xC0) != 0x80 ? 1 : 0;
    return std::string(static_cast<size_t>(glyphs), kAsterisk);
}

void InputField::ShowText() {
    if (Text* t = textComponent.get()) t->SetText(displayedText());
    if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::Select() {
    if (!IsInteractable()) return;
    if (detail::UISystem* ui = detail::UISystem::Get()) ui->SetSelected(gameObject());
    ActivateInputField();
}

void InputField::ActivateInputField() {
    if (!IsInteractable() || focused_) return;
    detail::UISystem* ui = detail::UISystem::Get();
    if (ui) {
        // The other edit must end before Open below: EndEdit closes the shared keyboard and would
        // otherwise close the one opened for this field.
        if (InputField* other = ui->editing(); other && other != this)
            other->DeactivateInputField();
    }
    focused_ = true;
    textAtEditStart_ = text_;
    keyboardSeen_ = text_;
    KeyboardRequest req;
    req.text = text_;
    req.type = KeyboardFor(contentType);
    req.secure = isHidden();
    if (const auto* p = dynamic_cast<const Text*>(placeholder.get())) req.placeholder = p->text();
    // Kept so that SyncKeyboard can reopen the keyboard with the same type, secrecy and
    // placeholder and only the text changed.
    lastRequest_ = req;
    ScreenKeyboard::Current().Open(req);
    if (ui) ui->SetEditing(this);
}

void InputField::DeactivateInputField() {
    if (focused_) EndEdit(false);
}

void InputField::EndEdit(bool submitted) {
    // Cleared before the callbacks, so one that deactivates this field again doesn't end the edit
    // twice.
    focused_ = false;
    if (detail::UISystem* ui = detail::UISystem::Find(); ui && ui->editing() == this)
        ui->SetEditing(nullptr);
    ScreenKeyboard& kb = ScreenKeyboard::Current();
    // Closed before the callbacks run, so a callback that starts another edit keeps its new
    // keyboard.
    if (kb.visible()) kb.Close();
    if (submitted) onSubmit.Invoke(text_);
    onEndEdit.Invoke(text_);
}

void InputField::ProcessKeyboard() {
    if (!focused_) return;
    const ScreenKeyboard& kb = ScreenKeyboard::Current();
    // Text is applied before the status is looked at, so the last keystrokes are in text_ when
    // Done submits it.
    if (kb.text() != keyboardSeen_) {
        keyboardSeen_ = kb.text();
        applyingKeyboard_ = true;
        SetText(keyboardSeen_);
        applyingKeyboard_ = false;
    }
    switch (kb.status()) {
        case KeyboardStatus::Visible:
            // The keyboard went away without reporting why, which ends the edit without
            // submitting.
            if (!kb.visible()) EndEdit(false);
            break;
        case KeyboardStatus::Done:
            EndEdit(true);
            break;
        case KeyboardStatus::Canceled:
            // Puts back the text from the start of the edit; onValueChanged fires if it differs,
            // then onEndEdit.
            SetText(textAtEditStart_);
            EndEdit(false);
            break;
        case KeyboardStatus::LostFocus:
            EndEdit(false);
            break;
    }
}

void InputField::OnPointerClick(const PointerEventData&) {
    ActivateInputField();
}
void InputField::OnSelect() {
    ActivateInputField();
}
void InputField::OnDeselect() {
    DeactivateInputField();
}
void InputField::OnEnable() {
    ShowText();
}
void InputField::OnDisable() {
    // Hiding a field in mid-edit closes the keyboard and raises onEndEdit, but not onSubmit.
    DeactivateInputField();
    Selectable::OnDisable();
}

}  // namespace engine
