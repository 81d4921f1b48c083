#pragma once
// The account menu of a signed-in brand user: name and e-mail, a password change form with
// show/hide buttons per field, and log-out.
//
// No request for the password change exists on the account service yet: the form checks the
// fields and then sends the user to the service's password-reset page (the confirm box says
// so) instead of claiming a change that was never made.
#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "menus/StaticMenu.h"

namespace velmora {

class AccountMenu : public StaticMenu {
  public:
    AccountMenu() = default;
    AccountMenu(const AccountMenu&) = default;

    engine::Ref<engine::GameObject> changePasswordBox, confirmBox;
    engine::Ref<engine::InputField> currentPassword, newPassword, confirmPassword;
    engine::Ref<engine::GameObject> currentPasswordShown, currentPasswordHidden, newPasswordShown,
        newPasswordHidden, confirmPasswordShown, confirmPasswordHidden;
    engine::Ref<engine::GameObject> confirmErrorText, errorText, errorOutline, errorIcon;
    engine::Ref<engine::Text> nameLabel, emailLabel;

    void OnEnable() override;

    void ShowCurrentPassword();
    void HideCurrentPassword();
    void ShowNewPassword();
    void HideNewPassword();
    void ShowConfirmPassword();
    void HideConfirmPassword();
    // The new and the confirm field hold the same, non-empty text.
    [[nodiscard]] bool ConfirmNewPasswordMatch() const;
    // Shows the mismatch text exactly when the two differ.
    void EndConfirmEdit();
    void ConfirmPasswordChange();
    void SetError();
    void OnButton_ResetPassword();
    void OnButton_LogOut();

    void RemapReferences(const engine::ReferenceMap& map) override;
};

// The account screen under `parent`. Main buttons:
//   <parent>/AccountMenu/ChangePasswordBox/{CurrentPassword,NewPassword,ConfirmPassword}Input,
//   .../ChangePasswordBox/{Current,New,Confirm}PasswordShowButton (and ...HideButton),
//   .../ChangePasswordBox/ConfirmChangeButton, <parent>/AccountMenu/ConfirmBox/ResetPasswordButton,
//   <parent>/AccountMenu/LogOutButton
AccountMenu& BuildAccountMenu(engine::GameObject& parent);

}  // namespace velmora
