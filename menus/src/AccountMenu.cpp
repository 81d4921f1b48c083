/*
 * Builds the account screen and runs its password form. The builder creates the objects, stores
 * references to them in the menu and connects the buttons to its handlers; the handlers then work
 * through those references alone. Two panels share the middle of the screen: the form, and a
 * confirm box that replaces it once the new password has been typed the same way twice. The name
 * and email come from the stored settings each time the menu is enabled.
 */
#include "menus/AccountMenu.h"

#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"
#include "menus/LogOutMenu.h"
#include "menus/MenuTransition.h"
#include "menus/OutsideLinks.h"
#include "menus/ScreenLayout.h"
#include "spine/SettingsKeys.h"

namespace velmora {

namespace {

// A reference that gives no object is skipped, so handlers can run on a menu whose parts are not
// all set.
void SetActive(const engine::Ref<engine::GameObject>& g, bool active) {
    if (auto* o = g.get()) o->SetActive(active);
}

// Plain text or password entry; the field is switched off and on so it shows the change.
void Reveal(engine::InputField* field, const engine::Ref<engine::GameObject>& shown,
            const engine::Ref<engine::GameObject>& hidden, bool reveal) {
    if (!field) return;
    field->contentType =
        reveal ? engine::InputContentType::Standard : engine::InputContentType::Password;
    field->gameObject()->SetActive(false);
    field->gameObject()->SetActive(true);
    // The two objects are always set to opposite states, so one toggle button is offered at a
    // time.
    SetActive(shown, reveal);
    SetActive(hidden, !reveal);
}

// An unset field reads as empty text, the same as a field nobody has typed in.
std::string TextOf(const engine::Ref<engine::InputField>& f) {
    return f ? f->text() : std::string();
}

}  // namespace

// The builder leaves both labels empty; reading the settings here picks up a login that changed
// while the menu was hidden.
void AccountMenu::OnEnable() {
    if (auto* t = nameLabel.get()) t->SetText(engine::StoredSettings::GetString(keys::login_name));
    if (auto* t = emailLabel.get())
        t->SetText(engine::StoredSettings::GetString(keys::login_email));
}

void AccountMenu::ShowCurrentPassword() {
    Reveal(currentPassword.get(), currentPasswordShown, currentPasswordHidden, true);
}
void AccountMenu::HideCurrentPassword() {
    Reveal(currentPassword.get(), currentPasswordShown, currentPasswordHidden, false);
}
void AccountMenu::ShowNewPassword() {
    Reveal(newPassword.get(), newPasswordShown, newPasswordHidden, true);
}
void AccountMenu::HideNewPassword() {
    Reveal(newPassword.get(), newPasswordShown, newPasswordHidden, false);
}
void AccountMenu::ShowConfirmPassword() {
    Reveal(confirmPassword.get(), confirmPasswordShown, confirmPasswordHidden, true);
}
void AccountMenu::HideConfirmPassword() {
    Reveal(confirmPassword.get(), confirmPasswordShown, confirmPasswordHidden, false);
}

bool AccountMenu::ConfirmNewPasswordMatch() const {
    // Two empty fields are no new password.
    const std::string typed = TextOf(newPassword);
    // "abc" and "abc" pass; "abc" and "abd" fail, and so do two empty fields, although their texts
    // are equal.
    return !typed.empty() && typed == TextOf(confirmPassword);
}

// Looser than ConfirmNewPasswordMatch: two empty fields are equal, so they show no mismatch
// message, yet they still cannot be confirmed.
void AccountMenu::EndConfirmEdit() {
    SetActive(confirmErrorText, TextOf(newPassword) != TextOf(confirmPassword));
}

void AccountMenu::ConfirmPasswordChange() {
    if (!ConfirmNewPasswordMatch()) return;
    engine::Log::Info("sending password update!");
    // The typed passwords are cleared before the form is hidden, so they do not stay in its fields
    // behind the confirm box.
    for (auto* f : {currentPassword.get(), newPassword.get(), confirmPassword.get()}) {
        if (f) f->SetText("");
    }
    SetActive(changePasswordBox, false);
    SetActive(confirmBox, true);
}

void AccountMenu::SetError() {
    SetActive(errorText, true);
    SetActive(errorOutline, true);
    SetActive(errorIcon, true);
}

void AccountMenu::OnButton_ResetPassword() {
    links::Open(links::PasswordResetPage());
}

void AccountMenu::OnButton_LogOut() {
    LogOutOfAccount(menuDirector.get());
}

// The base class remaps its own references first. A reference field added to this class needs a
// line here too, or a copied menu keeps pointing at the objects of the one it was copied from.
void AccountMenu::RemapReferences(const engine::ReferenceMap& map) {
    StaticMenu::RemapReferences(map);
    for (auto* g :
         {&changePasswordBox, &confirmBox, &currentPasswordShown, &currentPasswordHidden,
          &newPasswordShown, &newPasswordHidden, &confirmPasswordShown, &confirmPasswordHidden,
          &confirmErrorText, &errorText, &errorOutline, &errorIcon})
        engine::RemapRef(*g, map);
    engine::RemapRef(currentPassword, map);
    engine::RemapRef(newPassword, map);
    engine::RemapRef(confirmPassword, map);
    engine::RemapRef(nameLabel, map);
    engine::RemapRef(emailLabel, map);
}

AccountMenu& BuildAccountMenu(engine::GameObject& parent) {
    using screen::Box;
    // The root starts inactive, so OnEnable does not run before the labels below are assigned.
    engine::GameObject& root = screen::MenuRoot(parent, "AccountMenu");
    auto* menu = root.AddComponent<AccountMenu>();
    menu->title = "Account";
    auto slide = std::make_shared<SlideTransition>();
    slide->originDirection = SlideTransition::Direction::right;  // a page comes in from the side
    menu->transition = slide;
    engine::Ref<AccountMenu> ref(menu);
    // Turns a member function into a click handler. It captures the reference rather than the raw
    // pointer, so a click that arrives after the menu is gone finds null and does nothing.
    auto call = [ref](void (AccountMenu::*handler)()) {
        return [ref, handler] {
            if (auto* m = ref.get()) (m->*handler)();
        };
    };
    auto& title = screen::AddText(root, "TitleText", menu->title, Box{40, 110, 560, 70}, 42);
    title.SetBold(true);
    menu->nameLabel = &screen::AddText(root, "NameLabel", "", Box{40, 200, 560, 50}, 30);
    menu->emailLabel = &screen::AddText(root, "EmailLabel", "", Box{40, 250, 560, 50}, 26,
                                        engine::TextAnchor::MiddleCenter, screen::kMutedText);

    // With no box given the panel covers the full 640 x 1136 screen, so the boxes of its children
    // can be written in screen coordinates.
    engine::GameObject& box = screen::AddPanel(root, "ChangePasswordBox");
    menu->changePasswordBox = &box;
    screen::AddText(box, "ChangePasswordTitle", "Change your password", Box{40, 340, 560, 50}, 30);
    // One password line of the form. The member pointers say which fields of the menu the loop
    // fills and which handlers its two buttons call, so the three lines share one piece of
    // building code.
    struct Row {
        const char* name;
        const char* placeholder;
        float y;
        engine::Ref<engine::InputField> AccountMenu::*field;
        engine::Ref<engine::GameObject> AccountMenu::*shown;
        engine::Ref<engine::GameObject> AccountMenu::*hidden;
        void (AccountMenu::*show)();
        void (AccountMenu::*hide)();
    };
    // The lines start 100 units apart and are 80 high, which leaves gaps of 20. Across, the field
    // ends at 40 + 440 = 480 and the button starts at 490.
    for (const Row& row :
         {Row{"CurrentPassword", "Current password", 410, &AccountMenu::currentPassword,
              &AccountMenu::currentPasswordShown, &AccountMenu::currentPasswordHidden,
              &AccountMenu::ShowCurrentPassword, &AccountMenu::HideCurrentPassword},
          Row{"NewPassword", "New password", 510, &AccountMenu::newPassword,
              &AccountMenu::newPasswordShown, &AccountMenu::newPasswordHidden,
              &AccountMenu::ShowNewPassword, &AccountMenu::HideNewPassword},
          Row{"ConfirmPassword", "Confirm the new password", 610, &AccountMenu::confirmPassword,
              &AccountMenu::confirmPasswordShown, &AccountMenu::confirmPasswordHidden,
              &AccountMenu::ShowConfirmPassword, &AccountMenu::HideConfirmPassword}}) {
        const std::string name = row.name;
        menu->*row.field =
            &screen::AddInputField(box, name + "Input", row.placeholder, Box{40, row.y, 440, 80},
                                   engine::InputContentType::Password);
        // While hidden the "show" button is offered, while shown the "hide" button.
        engine::Button& show = screen::AddButton(box, name + "ShowButton", "SHOW",
                                                 Box{490, row.y, 110, 80}, call(row.show), 22);
        // Both buttons take the same box, so one of them has to be inactive at any time.
        engine::Button& hide = screen::AddButton(box, name + "HideButton", "HIDE",
                                                 Box{490, row.y, 110, 80}, call(row.hide), 22);
        // The names describe the password, not the button: the SHOW button belongs to the hidden
        // state and the HIDE button to the shown one.
        menu->*row.hidden = show.gameObject();
        menu->*row.shown = hide.gameObject();
        // Matches the field's starting type, Password; Reveal keeps the two in step from here on.
        hide.gameObject()->SetActive(false);
    }
    // The message is updated when editing of the confirm field ends. The change button does not
    // rely on it and compares the texts again itself.
    menu->confirmPassword->onEndEdit.Add([ref](const std::string&) {
        if (auto* m = ref.get()) m->EndConfirmEdit();
    });
    engine::Text& mismatch = screen::AddText(box, "ConfirmErrorText", "The passwords do not match",
                                             Box{40, 695, 560, 40}, 24,
                                             engine::TextAnchor::MiddleLeft, {1, 0.4f, 0.4f, 1});
    menu->confirmErrorText = mismatch.gameObject();
    mismatch.gameObject()->SetActive(false);
    engine::Text& error =
        screen::AddText(box, "ErrorText", "That password is not right", Box{40, 380, 560, 30}, 22,
                        engine::TextAnchor::MiddleLeft, {1, 0.4f, 0.4f, 1});
    menu->errorText = error.gameObject();
    // A frame 4 units wider than the current-password field on each side: 40 - 4 = 36 and 410 - 4
    // = 406, with sizes 440 + 8 = 448 and 80 + 8 = 88.
    engine::Image& outline =
        screen::AddImage(box, "ErrorOutline", Box{36, 406, 448, 88}, {1, 0.4f, 0.4f, 0.35f});
    // The outline lies over the field and is added after it, so it must not take the taps meant
    // for the field.
    outline.raycastTarget = false;
    menu->errorOutline = outline.gameObject();
    engine::Image& icon =
        screen::AddImage(box, "ErrorIcon", Box{440, 430, 32, 32}, {1, 0.4f, 0.4f, 1});
    // The icon also lies inside the field, near its right end (440 to 472 of 480), and lets taps
    // through for the same reason.
    icon.raycastTarget = false;
    menu->errorIcon = icon.gameObject();
    // All three error parts start hidden; SetError shows them together.
    for (auto* g : {menu->errorText.get(), menu->errorOutline.get(), menu->errorIcon.get()})
        g->SetActive(false);
    screen::AddButton(box, "ConfirmChangeButton", "CHANGE PASSWORD", Box{40, 750, 560, 90},
                      call(&AccountMenu::ConfirmPasswordChange), 28);

    // Uses the same area as the form, so it stays inactive until ConfirmPasswordChange hides the
    // form and shows this box.
    engine::GameObject& confirm = screen::AddPanel(root, "ConfirmBox");
    menu->confirmBox = &confirm;
    screen::AddText(confirm, "ConfirmText",
                    "To finish changing your password, open the password page of your account "
                    "and set the new one there.",
                    Box{40, 400, 560, 200}, 28);
    screen::AddButton(confirm, "ResetPasswordButton", "OPEN THE PASSWORD PAGE",
                      Box{40, 640, 560, 90}, call(&AccountMenu::OnButton_ResetPassword), 28);
    confirm.SetActive(false);

    // Placed on the root rather than in either panel, so logging out stays possible whichever
    // panel is shown.
    screen::AddButton(root, "LogOutButton", "LOG OUT", Box{120, 1000, 400, 80},
                      call(&AccountMenu::OnButton_LogOut), 28, {1, 1, 1, 0.12f});
    return *menu;
}

}  // namespace velmora
