/*
 * Holds one process-wide keyboard, by default a simulated one that displays nothing and logs what
 * happens to it. Open starts a session; Submit, Cancel, Close or another Open ends it, and each
 * opening and ending adds a record. Text can change only while the keyboard is visible.
 */
#include "engine/core/ScreenKeyboard.h"

namespace engine {

namespace {
std::shared_ptr<ScreenKeyboard>& CurrentKeyboard() {
    static std::shared_ptr<ScreenKeyboard> keyboard = std::make_shared<SimulatedScreenKeyboard>();
    return keyboard;
}
}  // namespace

const char* KeyboardTypeName(KeyboardType type) {
    switch (type) {
        case KeyboardType::Default:
            return "default";
        case KeyboardType::EmailAddress:
            return "email";
        case KeyboardType::NumberPad:
            return "number";
        case KeyboardType::Url:
            return "url";
    }
    // Reached only by a value outside the enumerators above.
    return "default";
}

ScreenKeyboard& ScreenKeyboard::Current() {
    return *CurrentKeyboard();
}

// Null puts a fresh simulated keyboard in place, so Current always has an object to return.
void ScreenKeyboard::SetCurrent(std::shared_ptr<ScreenKeyboard> keyboard) {
    CurrentKeyboard() =
        keyboard ? std::move(keyboard) : std::make_shared<SimulatedScreenKeyboard>();
}

void SimulatedScreenKeyboard::Open(const KeyboardRequest& request) {
    // The earlier session is closed in the log first, while request_ and text_ still describe it.
    if (visible_) {
        status_ = KeyboardStatus::LostFocus;
        Record(KeyboardRecord::Kind::Close);
    }
    request_ = request;
    text_ = request.text;
    visible_ = true;
    status_ = KeyboardStatus::Visible;
    Record(KeyboardRecord::Kind::Open);
}

void SimulatedScreenKeyboard::Close() {
    // After Submit or Cancel the keyboard is already hidden, so a late Close keeps Done or
    // Canceled and adds no second record.
    if (!visible_) return;
    visible_ = false;
    if (status_ == KeyboardStatus::Visible) status_ = KeyboardStatus::LostFocus;
    Record(KeyboardRecord::Kind::Close);
}

bool SimulatedScreenKeyboard::SetText(std::string text) {
    if (!visible_) return false;
    text_ = std::move(text);
    return true;
}

bool SimulatedScreenKeyboard::Type(const std::string& s) {
    if (!visible_) return false;
    text_ += s;
    return true;
}

bool SimulatedScreenKeyboard::Submit() {
    if (!visible_) return false;
    // Set before Record, which copies the current status.
    status_ = KeyboardStatus::Done;
    visible_ = false;
    Record(KeyboardRecord::Kind::Close);
    return true;
}

bool SimulatedScreenKeyboard::Cancel() {
    if (!visible_) return false;
    status_ = KeyboardStatus::Canceled;
    visible_ = false;
    Record(KeyboardRecord::Kind::Close);
    return true;
}

void SimulatedScreenKeyboard::Record(KeyboardRecord::Kind kind) {
    // A password is never kept in clear outside the field that owns it.
    std::string shown = request_.secure ? std::string(text_.size(), '*') : text_;
    records_.push_back({kind, std::move(shown), request_.type, request_.secure, status_});
}

}  // namespace engine
