#pragma once
// A text entry field. Selecting it (a click, Select or ActivateInputField) opens the on-screen
// keyboard (engine/core/ScreenKeyboard.h) with its text; while it is being edited the event
// system copies what the keyboard holds into the field each frame. Editing ends when the
// keyboard reports Done (onSubmit, then onEndEdit), Canceled (the text returns to what it was
// when editing began, then onEndEdit), or lost focus, or when the pointer presses elsewhere
// or the field is deselected or hidden (onEndEdit).
//
// `textComponent` shows the text (asterisks for a password), `placeholder` is shown while the
// text is empty.
//
//   InputField* f = g->AddComponent<InputField>();
//   f->contentType = InputContentType::Password;
//   f->onSubmit.Add([](const std::string& t) { Login(t); });
#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/ScreenKeyboard.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class Text;

enum class InputContentType : std::int32_t {
    Standard = 0,
    Password = 1,
    EmailAddress = 2,
    IntegerNumber = 3,
    Pin = 4  // digits, hidden like a password
};

class InputField : public Selectable {
  public:
    InputField() = default;
    InputField(const InputField&) = default;

    static constexpr char kAsterisk = '*';

    InputContentType contentType = InputContentType::Standard;
    int characterLimit = 0;  // 0: no limit (counted in bytes of UTF-8 text)
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    Event<const std::string&> onSubmit;

    [[nodiscard]] const std::string& text() const { return text_; }
    // Applies the character limit and the content type's characters; raises onValueChanged
    // when the text changes. Updates the open keyboard when editing.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    // What the text component shows: the text, or asterisks for a hidden entry.
    [[nodiscard]] std::string displayedText() const;
    [[nodiscard]] bool isHidden() const {
        return contentType == InputContentType::Password || contentType == InputContentType::Pin;
    }

    // Being edited (the keyboard is open for this field).
    [[nodiscard]] bool isFocused() const { return focused_; }
    // Makes it the selected object and starts editing.
    void Select();
    // Starts editing: opens the keyboard. Nothing when it is not interactable.
    void ActivateInputField();
    // Ends editing (onEndEdit) and closes the keyboard.
    void DeactivateInputField();

    void OnPointerClick(const PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnEnable() override;
    void OnDisable() override;

    // The event system's per-frame call while the field is being edited.
    void ProcessKeyboard();

  private:
    void EndEdit(bool submitted);
    void ShowText();
    void SyncKeyboard();
    std::string Filter(std::string text) const;
    std::string text_;
    std::string textAtEditStart_;
    std::string keyboardSeen_;  // the keyboard's text last copied into the field
    KeyboardRequest lastRequest_;
    bool applyingKeyboard_ = false;
    bool focused_ = false;
};

}  // namespace engine
