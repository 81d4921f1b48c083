#pragma once
// The platform's on-screen keyboard: a text field asks it to open with a text and a kind of
// entry, reads what the user types and sees when the user is done. The simulated keyboard
// records every open and close (a secure entry's text only as asterisks) and lets a script or
// a test act as the user.
//
//   auto& kb = static_cast<SimulatedScreenKeyboard&>(ScreenKeyboard::Current());
//   kb.SetText("hello");   // the user typed
//   kb.Submit();           // the user pressed Done: status Done, keyboard closed
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class KeyboardType { Default, EmailAddress, NumberPad, Url };

enum class KeyboardStatus { Visible, Done, Canceled, LostFocus };

struct KeyboardRequest {
    std::string text;
    KeyboardType type = KeyboardType::Default;
    bool secure = false;  // password entry: the keyboard does not echo or remember the text
    bool multiline = false;
    std::string placeholder;
};

[[nodiscard]] const char* KeyboardTypeName(KeyboardType type);

class ScreenKeyboard {
  public:
    virtual ~ScreenKeyboard() = default;
    // Shows the keyboard for a new entry (replacing one that is open).
    virtual void Open(const KeyboardRequest& request) = 0;
    // Hides it; nothing happens when it is not open.
    virtual void Close() = 0;
    [[nodiscard]] virtual bool visible() const = 0;
    // The entry's text as the user has typed it so far.
    [[nodiscard]] virtual const std::string& text() const = 0;
    [[nodiscard]] virtual KeyboardStatus status() const = 0;

    // The service in use; each engine starts with a fresh simulated one.
    static ScreenKeyboard& Current();
    static void SetCurrent(std::shared_ptr<ScreenKeyboard> keyboard);
};

struct KeyboardRecord {
    enum class Kind { Open, Close };
    Kind kind = Kind::Open;
    std::string text;  // at that moment; asterisks for a secure entry
    KeyboardType type = KeyboardType::Default;
    bool secure = false;
    KeyboardStatus status = KeyboardStatus::Visible;  // for a close: how the entry ended
};

class SimulatedScreenKeyboard : public ScreenKeyboard {
  public:
    void Open(const KeyboardRequest& request) override;
    void Close() override;
    [[nodiscard]] bool visible() const override { return visible_; }
    [[nodiscard]] const std::string& text() const override { return text_; }
    [[nodiscard]] KeyboardStatus status() const override { return status_; }

    // What the user does. Each is ignored (false) while the keyboard is closed.
    bool SetText(std::string text);   // the whole entry now reads `text`
    bool Type(const std::string& s);  // appends
    bool Submit();                    // Done: the keyboard closes with status Done
    bool Cancel();                    // the entry is dismissed: closes with status Canceled

    [[nodiscard]] const KeyboardRequest& request() const { return request_; }
    [[nodiscard]] const std::vector<KeyboardRecord>& records() const { return records_; }

  private:
    void Record(KeyboardRecord::Kind kind);
    KeyboardRequest request_;
    std::string text_;
    bool visible_ = false;
    KeyboardStatus status_ = KeyboardStatus::Done;
    std::vector<KeyboardRecord> records_;
};

}  // namespace engine
