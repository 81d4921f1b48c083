#pragma once
// The sign-in menu of brand users: e-mail and password, sign in, skip, reset the password. A
// successful sign-in stores the token and the brand, switches the director to white-label mode,
// moves the user lists to the brand's file and shows the brand's home.
#include "backend/JsonRead.h"
#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "menus/StaticMenu.h"

namespace velmora {

class LoginMenu : public StaticMenu {
  public:
    LoginMenu() = default;
    LoginMenu(const LoginMenu&) = default;

    engine::Ref<engine::InputField> usernameInput, passwordInput;

    // Shows the loading menu and signs in with the two fields' texts.
    void Login();
    // The sign-in result: {"error", "message"} on failure, the account otherwise.
    void LoginCallback(const Json& loginResponse);
    void SkipLogin();
    void OnButton_ResetPassword();

    void RemapReferences(const engine::ReferenceMap& map) override;
};

// The sign-in screen under `parent`. Main buttons:
//   <parent>/LoginMenu/EmailInput, <parent>/LoginMenu/PasswordInput,
//   <parent>/LoginMenu/LoginButton, <parent>/LoginMenu/SkipButton,
//   <parent>/LoginMenu/ResetPasswordButton
LoginMenu& BuildLoginMenu(engine::GameObject& parent);

}  // namespace velmora
