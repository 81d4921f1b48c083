/*
 * Signs a user in with a brand account, or lets them go on without one. Login shows the loading
 * menu and sends the request; LoginCallback receives the answer later and leads either to the
 * error menu or, with the token stored and white-label mode on, to the brand's home. SkipLogin
 * goes straight to the featured channels and leaves token and mode alone.
 */
#include "menus/LoginMenu.h"

#include "backend/ArcClient.h"
#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"
#include "menus/LoadingMenu.h"
#include "menus/MenuDirector.h"
#include "menus/MenuTransition.h"
#include "menus/OutsideLinks.h"
#include "menus/ScreenLayout.h"
#include "spine/SettingsKeys.h"
#include "storage/DataKeeper.h"

namespace velmora {

using engine::StoredSettings;

void LoginMenu::Login() {
    // A failed write is logged by the facade; it only decides whether the login shows again.
    (void)StoredSettings::SetInt(keys::HideLogin, 1);
    MenuDirector* d = menuDirector.get();
    if (d) {
        // Signing in is no download: no cancel button, which would cancel a download.
        if (auto* loading = dynamic_cast<LoadingMenu*>(d->loadingMenu.get()))
            loading->SetLoadingBarProgress(false, 0);
        // Shown before the request goes out, so the user sees the wait and the form is on its way
        // out while the answer is pending.
        d->ChangeMenu(d->loadingMenu.get());
    }
    // An input field that is not set counts as empty text, and the request is sent all the same.
    std::string user = usernameInput ? usernameInput->text() : std::string();
    std::string password = passwordInput ? passwordInput->text() : std::string();
    ArcClient::UserLogin(std::move(user), std::move(password),
                         [self = engine::Ref<LoginMenu>(this)](const Json& response) {
                             // The menu may be gone with its scene when the answer comes.
                             if (auto* m = self.get()) m->LoginCallback(response);
                         });
}

void LoginMenu::LoginCallback(const Json& loginResponse) {
    MenuDirector* d = menuDirector.get();
    // The "error" field alone marks a failure; the text for the user comes from "message".
    if (json::Has(loginResponse, "error")) {
        // Only the password is emptied, so the user can try again without typing the e-mail
        // address anew.
        if (auto* p = passwordInput.get()) p->SetText("");
        if (d && d->errorMenu) {
            d->errorMenu->SetErrorText(json::String(loginResponse, "message"));
            // The loading menu is never stored as lastMenu, so after login, loading and error in
            // turn, ReturnToPreviousMenu leads back to the login.
            d->ChangeMenu(d->errorMenu.get());
        }
        // Leaves before anything is stored, so a failed attempt keeps the token and the mode as
        // they were.
        return;
    }
    const std::string token = json::String(loginResponse, "token");
    const std::string brandId = json::String(loginResponse, "brandId");
    const std::string brandName = json::String(loginResponse, "brandName");
    engine::Log::Info("Logged in, brand: " + brandName);
    // Each failed write is logged by the facade. The token still serves this run from memory;
    // the next start falls back to the stored state.
    (void)StoredSettings::SetString(keys::auth_token, token);
    (void)StoredSettings::SetString(keys::brand_id, brandId);
    (void)StoredSettings::SetString(keys::brand_name, brandName);
    ArcClient::authToken = token;
    // Follows the new token, so the keeper updates under the account that has just signed in.
    if (auto* keeper = DataKeeper::Instance()) keeper->UpdateDataInstance();
    if (d) {
        // Set before the change of menu, because the director reads the mode when it picks the
        // footer for the menu it shows.
        d->whiteLabelMode = true;
        d->ChangeMenu(d->homeWhiteLabel.get());
    }
}

void LoginMenu::SkipLogin() {
    (void)StoredSettings::SetInt(keys::HideLogin, 1);  // see Login
    // The login setting is written here as well, so skipping counts the same as signing in for
    // whether the login shows again.
    if (MenuDirector* d = menuDirector.get()) d->ChangeMenu(d->featuredChannelsMenu.get());
}

void LoginMenu::OnButton_ResetPassword() {
    links::Open(links::PasswordResetPage());
}

void LoginMenu::RemapReferences(const engine::ReferenceMap& map) {
    // The base class remaps its own references first; the two input fields are known only here.
    StaticMenu::RemapReferences(map);
    engine::RemapRef(usernameInput, map);
    engine::RemapRef(passwordInput, map);
}

LoginMenu& BuildLoginMenu(engine::GameObject& parent) {
    using screen::Box;
    engine::GameObject& root = screen::MenuRoot(parent, "LoginMenu");
    auto* menu = root.AddComponent<LoginMenu>();
    menu->title = "Sign in";
    auto slide = std::make_shared<SlideTransition>();
    slide->originDirection = SlideTransition::Direction::right;  // a page comes in from the side
    menu->transition = slide;
    // Shared by all callbacks below, which look the menu up on each event and do nothing once it
    // is gone.
    engine::Ref<LoginMenu> ref(menu);
    auto& title = screen::AddText(root, "TitleText", menu->title, Box{40, 200, 560, 80}, 44);
    title.SetBold(true);
    screen::AddText(root, "BodyText", "Sign in with your brand account to see your own channels.",
                    Box{60, 300, 520, 100}, 26);
    menu->usernameInput =
        &screen::AddInputField(root, "EmailInput", "E-mail", Box{60, 440, 520, 80},
                               engine::InputContentType::EmailAddress);
    menu->passwordInput =
        &screen::AddInputField(root, "PasswordInput", "Password", Box{60, 540, 520, 80},
                               engine::InputContentType::Password);
    // Submitting the password field does the same as the sign-in button; the submitted text is
    // ignored, since Login reads both fields itself.
    menu->passwordInput->onSubmit.Add([ref](const std::string&) {
        if (auto* m = ref.get()) m->Login();
    });
    screen::AddButton(root, "LoginButton", "SIGN IN", Box{60, 670, 520, 90}, [ref] {
        if (auto* m = ref.get()) m->Login();
    });
    screen::AddButton(root, "ResetPasswordButton", "Forgot your password?", Box{60, 780, 520, 60},
                      [ref] {
                          if (auto* m = ref.get()) m->OnButton_ResetPassword();
                      },
                      24, {0, 0, 0, 0});
    screen::AddButton(root, "SkipButton", "Continue without an account", Box{60, 1000, 520, 70},
                      [ref] {
                          if (auto* m = ref.get()) m->SkipLogin();
                      },
                      26, {1, 1, 1, 0.12f});
    return *menu;
}

}  // namespace velmora
