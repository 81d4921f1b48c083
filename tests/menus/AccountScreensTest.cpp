/*
 * Drives the sign-in, account, settings and log-out screens in a booted menu scene against a fake
 * backend, and checks what is shown, stored and sent. The fixture points the build settings at the
 * fake server, but leaves booting to each test, so that stored settings and server answers can be
 * in place first. A test then shows a menu, taps buttons by their path and steps the engine until
 * the director has finished changing menus. Stored settings, build settings and static members of
 * the client outlive a scene, so the fixture sets or resets them around the tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ScreensFixture.h"
#include "backend/ArcClient.h"
#include "backend/BuildSettings.h"
#include "core/Velm.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/settings/StoredSettings.h"
#include "menus/AccountMenu.h"
#include "menus/ErrorMenu.h"
#include "menus/LoadingMenu.h"
#include "menus/LogOutMenu.h"
#include "menus/LoginMenu.h"
#include "menus/SettingsMenu.h"
#include "spine/AppManager.h"
#include "spine/SceneDirector.h"
#include "storage/DataKeeper.h"
#include "storage/StorageState.h"
#include "support/FakeBackend.h"
#include "support/WebPump.h"

namespace {

using engine::GameObject;

using engine::StoredSettings;
using screentest::Shows;
using velmora::ArcClient;
using velmora::DataKeeper;

// Taps find a button by its full path, such as MenuCanvas/SafeArea/LoginMenu/LoginButton, so
// renaming an object in a menu's builder breaks the tests that tap it.
constexpr const char* kRoot = "MenuCanvas/SafeArea/";

struct Accounts : ::testing::Test {
    testsupport::FakeBackend server;
    menutest::MenuScene scene;
    // These four stay null until Boot fills them, and nothing here deletes them.
    velmora::LoginMenu* login = nullptr;
    velmora::AccountMenu* account = nullptr;
    velmora::SettingsMenu* settings = nullptr;
    velmora::LogOutMenu* logOut = nullptr;

    void SetUp() override {
        velmora::ResetStorageState();
        auto& s = velmora::BackendBuildSettings::Current();
        // Both addresses lead to the same prefix, so requests arrive under prod/ whichever of the
        // two is in use. The paths served and inspected in the tests rely on this.
        s.productionApi = server.Url("prod/");
        s.developmentApi = server.Url("prod/");
        ASSERT_TRUE(StoredSettings::SetInt("HasSeenTutorial1", 1));
    }
    void TearDown() override {
        // Fresh defaults drop the address of this test's server, which is gone once the fixture is
        // destroyed.
        velmora::BackendBuildSettings::Current() = {};
        velmora::ResetStorageState();
    }
    // Kept out of SetUp because some state must exist before the scene does: the log-out tests
    // store a token and brand first and expect white-label mode right after booting.
    void Boot() {
        scene.Boot(false, [this](menutest::SceneParts& p) {
            using namespace velmora;
            // Replace is handed the director's own field for the menu. Only the menus whose
            // members the tests touch are kept; the error and loading menus are reached by name
            // and path.
            login = &screentest::Replace(p, p.director->loginMenu, BuildLoginMenu);
            screentest::Replace(p, p.director->errorMenu, BuildErrorMenu);
            screentest::Replace(p, p.director->loadingMenu, BuildLoadingMenu);
            account = &screentest::Replace(p, p.director->accountMenu, BuildAccountMenu);
            settings = &screentest::Replace(p, p.director->settingsMenu, BuildSettingsMenu);
            logOut = &BuildLogOutMenu(screentest::SafeArea(p));
            // This menu is not put in through Replace, so it is given its transition by hand.
            logOut->transition = std::make_shared<AppearTransition>();
            GameObject::Create("DataKeeper")->AddComponent<DataKeeper>();
            // Confirming an error goes through the app manager.
            if (!AppManager::Instance())
                GameObject::Create("AppManager")->AddComponent<AppManager>();
            auto* velm = GameObject::Create("_main")->AddComponent<Velm>();
            // The settings menu test expects these two values back as the text "v2.4.0 - 318".
            velm->version = "2.4.0";
            velm->buildNumber = 318;
            Velm::SetInstance(velm);
        });
        scene.Settle();
        velmora::SceneDirector::currentScene = velmora::SceneDirector::Scenes::menu;
        // Static members keep their value from one test to the next, so they are set on every
        // boot.
        ArcClient::production = true;
    }
    // Settling after the change lets the checks and taps that follow meet the new menu rather than
    // a transition.
    void Show(velmora::Menu* m) {
        scene.director().ChangeMenu(m);
        scene.Settle();
    }
    // Writes a user-list file with a single favourite channel and three empty lists. The channel's
    // name then tells which file the keeper has loaded. Call it after Boot and before the step
    // that makes the keeper switch files.
    void WriteLists(const std::string& file, const std::string& favoriteChannel) {
        std::ofstream(std::filesystem::path(scene.dataRoot()) / file)
            << R"({"favoriteChannels":[")" << favoriteChannel
            << R"("],"favoriteExperiences":[],"watchlistExperiences":[],"historyExperiences":[]})";
    }
    // Returns without waiting for the server's answer, so that a caller can look at the loading
    // menu in between. Callers step the engine themselves until the outcome is on screen.
    void SignIn(const std::string& email, const std::string& password) {
        Show(login);
        login->usernameInput->SetText(email);
        login->passwordInput->SetText(password);
        screentest::Tap(scene.eng(), std::string(kRoot) + "LoginMenu/LoginButton");
    }
};

TEST_F(Accounts, FailedSignInsShowTheirTextAndClearThePassword) {
    struct Case {
        int status;
        const char* serverMessage;
        const char* shown;
    };
    // A 400 and a 401 share one fixed text and hide the server's message; a 500 shows that message
    // after "ERROR: ".
    for (const Case& c : {Case{401, "Wrong password, Ann", "ERROR: Invalid email/password combo"},
                          Case{400, "Bad request", "ERROR: Invalid email/password combo"},
                          Case{500, "Maintenance until noon", "ERROR: Maintenance until noon"}}) {
        SCOPED_TRACE(c.status);
        server.ServeError("prod/users/auth", c.status, c.serverMessage);
        // One scene serves all three cases: login is null on the first pass only, and each later
        // pass starts from the sign-in that confirming the error returned to.
        if (!login) Boot();
        SignIn("ann@example.com", "secret-pw");
        // The current menu's name alone is not enough, as its change may still be running; the tap
        // on the confirm button needs it finished.
        ASSERT_TRUE(testsupport::StepUntil(scene.eng(), [&] {
            return scene.current() == "errorMenu" && scene.director().runningChanges() == 0;
        }));
        EXPECT_TRUE(Shows(c.shown));
        EXPECT_EQ(login->passwordInput->text(), "");
        // Only the password is cleared, so the user need not type the address again.
        EXPECT_EQ(login->usernameInput->text(), "ann@example.com");
        EXPECT_FALSE(StoredSettings::HasKey("auth_token"));
        EXPECT_FALSE(scene.director().whiteLabelMode);
        // The flag is expected after a refused sign-in too, just as after skipping it.
        EXPECT_EQ(StoredSettings::GetInt("HideLogin"), 1);
        // Confirming returns to the sign-in, not to the loading menu between.
        screentest::Tap(scene.eng(), std::string(kRoot) + "ErrorMenu/ConfirmButton");
        scene.Settle();
        EXPECT_EQ(scene.current(), "loginMenu");
    }
}

TEST_F(Accounts, SigningInStoresTheBrandAndMovesTheListsToTheBrandsFile) {
    testsupport::FakeResponse answer;
    answer.body = R"({"token":"brand-tok","brandId":"b1",
        "brandName":"Acme","name":"Ann","email":"ann@example.com"})";
    // The delay keeps the request open while the scene settles. With an immediate answer the
    // loading menu could be gone before it is checked.
    answer.delay = std::chrono::milliseconds(300);
    server.Serve("prod/users/auth", answer);
    Boot();
    // The file name carries the brandId of the answer above: b1 gives data_b1.json. It is written
    // now so that it exists when the keeper switches to it.
    WriteLists("data_b1.json", "brand-channel");
    DataKeeper* keeper = DataKeeper::Instance();
    ASSERT_NE(keeper, nullptr);
    // Starting from the shared file makes the later path check prove a switch.
    ASSERT_EQ(keeper->dataPath, scene.dataRoot() + "/data.json");

    SignIn("ann@example.com", "secret-pw");
    scene.Settle();
    ASSERT_EQ(scene.current(), "loadingMenu");
    EXPECT_TRUE(Shows("LOADING"));
    EXPECT_FALSE(Shows("CANCEL")) << "a sign-in is no download to cancel";
    ASSERT_TRUE(testsupport::StepUntil(scene.eng(), [&] {
        return scene.current() == "homeWhiteLabel" && scene.director().runningChanges() == 0;
    }));
    EXPECT_EQ(StoredSettings::GetString("auth_token"), "brand-tok");
    EXPECT_EQ(StoredSettings::GetString("brand_id"), "b1");
    EXPECT_EQ(StoredSettings::GetString("brand_name"), "Acme");
    EXPECT_EQ(ArcClient::authToken, "brand-tok");
    EXPECT_TRUE(scene.director().whiteLabelMode);
    EXPECT_EQ(keeper->dataPath, scene.dataRoot() + "/data_b1.json");
    EXPECT_TRUE(keeper->IsFavoriteChannel("brand-channel"));
    auto sent = server.RequestsTo("prod/users/auth");
    ASSERT_EQ(sent.size(), 1u);
    // The body is compared as text, so the order of the keys and the lack of spaces count too.
    EXPECT_EQ(sent[0].body, R"({"email":"ann@example.com","password":"secret-pw"})");
}

TEST_F(Accounts, LoggingOutKeepsTheBrandNameAndReturnsToTheSharedLists) {
    // Stored before booting, because the assertions after Boot expect the token and white-label
    // mode to be restored from these settings.
    for (auto [k, v] : {std::pair{"auth_token", "brand-tok"},
                        {"brand_id", "b1"},
                        {"brand_name", "Acme"},
                        {"login_name", "Ann"},
                        {"login_email", "ann@example.com"}})
        ASSERT_TRUE(StoredSettings::SetString(k, v));
    Boot();
    // The keeper is on the brand's file at this point, so finding this channel later shows that
    // logging out loaded the shared one.
    WriteLists("data.json", "shared-channel");
    ASSERT_TRUE(scene.director().whiteLabelMode);
    ASSERT_EQ(ArcClient::authToken, "brand-tok");

    Show(account);
    EXPECT_TRUE(Shows("Ann"));
    EXPECT_TRUE(Shows("ann@example.com"));
    screentest::Tap(scene.eng(), std::string(kRoot) + "AccountMenu/LogOutButton");

    // No wait for the server stands between the tap and these checks: the session's keys go at
    // once, while the brand name and the user's name and address stay.
    EXPECT_FALSE(StoredSettings::HasKey("auth_token"));
    EXPECT_FALSE(StoredSettings::HasKey("brand_id"));
    EXPECT_EQ(StoredSettings::GetString("brand_name"), "Acme");
    EXPECT_EQ(StoredSettings::GetString("login_name"), "Ann");
    EXPECT_EQ(StoredSettings::GetString("login_email"), "ann@example.com");
    EXPECT_EQ(ArcClient::authToken, "");
    DataKeeper* keeper = DataKeeper::Instance();
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->dataPath, scene.dataRoot() + "/data.json");
    EXPECT_TRUE(keeper->IsFavoriteChannel("shared-channel"));
    // The menus are rebuilt by the menu scene, through staging.
    EXPECT_EQ(StoredSettings::GetInt("Staging_NextScene", -1), 0);
    // The settings are checked straight after the tap, but the scene change is given two frames to
    // happen.
    scene.eng().RunFrames(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "staging");
}

TEST_F(Accounts, TheLogOutMenuLogsOutAndItsBackButtonDoesNot) {
    ASSERT_TRUE(StoredSettings::SetString("auth_token", "brand-tok"));
    ASSERT_TRUE(StoredSettings::SetString("brand_id", "b1"));
    Boot();
    // The confirmation is no menu of the director's: the screen that offers it sets it up.
    logOut->menuDirector = &scene.director();
    // Settings is shown last so that going back is a visible change. If the account menu were
    // already current, the check below would pass even with a back button that did nothing.
    Show(account);
    Show(settings);
    logOut->OnButton_Back();
    scene.Settle();
    EXPECT_EQ(scene.current(), "accountMenu");
    EXPECT_TRUE(StoredSettings::HasKey("brand_id"));
    // Called directly on the same menu whose back button has just left the brand in place, so the
    // removal checked below comes from this call.
    logOut->LogOut();
    EXPECT_FALSE(StoredSettings::HasKey("brand_id"));
    EXPECT_FALSE(StoredSettings::HasKey("auth_token"));
    EXPECT_FALSE(scene.director().whiteLabelMode);
}

TEST_F(Accounts, ThePasswordFormChecksTheTwoNewFieldsBeforeConfirming) {
    Boot();
    Show(account);
    auto* box = account->changePasswordBox.get();
    auto* confirm = account->confirmBox.get();
    struct Case {
        const char* fresh;
        const char* again;
        bool mismatch;
        bool confirms;
    };
    // Two empty fields give no mismatch text but do not confirm either, and "new-px" differs in
    // one letter only. The confirming case must stay last: it closes the form and leaves open the
    // confirm box that the tap after the loop needs.
    for (const Case& c : {Case{"", "", false, false}, Case{"new-pw", "new-px", true, false},
                          Case{"new-pw", "new-pw", false, true}}) {
        SCOPED_TRACE(std::string(c.fresh) + "/" + c.again);
        account->currentPassword->SetText("old-pw");
        account->newPassword->SetText(c.fresh);
        account->confirmPassword->SetText(c.again);
        // Ends the edit by hand, so the mismatch text can be checked before the confirm button is
        // tapped.
        account->EndConfirmEdit();
        EXPECT_EQ(account->confirmErrorText->activeInHierarchy(), c.mismatch);
        screentest::Tap(scene.eng(),
                        std::string(kRoot) + "AccountMenu/ChangePasswordBox/ConfirmChangeButton");
        EXPECT_EQ(confirm->activeSelf(), c.confirms);
        EXPECT_EQ(box->activeSelf(), !c.confirms);
        // A refused attempt keeps what was typed for correction; a confirmed one empties the
        // fields.
        EXPECT_EQ(account->newPassword->text(), c.confirms ? "" : c.fresh);
        EXPECT_EQ(account->currentPassword->text(), c.confirms ? "" : "old-pw");
    }
    // The confirm box sends the user to the account service's page.
    screentest::Tap(scene.eng(), std::string(kRoot) + "AccountMenu/ConfirmBox/ResetPasswordButton");
    // A fatal assertion, because back() on an empty list is undefined.
    ASSERT_FALSE(engine::Application::openedUrls().empty());
    EXPECT_EQ(engine::Application::openedUrls().back(),
              velmora::BackendBuildSettings::kDefaultPasswordResetPage);
}

TEST_F(Accounts, ShowAndHideSwitchAPasswordFieldAndItsIndicators) {
    Boot();
    Show(account);
    account->newPassword->SetText("new-pw");
    ASSERT_TRUE(account->newPassword->isHidden());
    // One star stands for each character: "new-pw" has six.
    EXPECT_TRUE(Shows("******"));
    screentest::Tap(scene.eng(),
                    std::string(kRoot) + "AccountMenu/ChangePasswordBox/NewPasswordShowButton");
    EXPECT_FALSE(account->newPassword->isHidden());
    EXPECT_TRUE(Shows("new-pw"));
    EXPECT_TRUE(account->newPasswordShown->activeSelf());
    EXPECT_FALSE(account->newPasswordHidden->activeSelf());
    EXPECT_TRUE(account->currentPassword->isHidden()) << "only that field";
    screentest::Tap(scene.eng(),
                    std::string(kRoot) + "AccountMenu/ChangePasswordBox/NewPasswordHideButton");
    EXPECT_TRUE(account->newPassword->isHidden());
    // Hiding must mask the text again, not merely swap the indicators.
    EXPECT_FALSE(Shows("new-pw"));
    EXPECT_FALSE(account->newPasswordShown->activeSelf());
    EXPECT_TRUE(account->newPasswordHidden->activeSelf());
}

TEST_F(Accounts, TheSettingsMenuOffersTheToggleOnlyWithPermission) {
    Boot();
    struct Case {
        int permission;
        int subscribed;
        bool toggle;
        const char* state;
    };
    // Permissions of -1 and 0 are treated alike. The third case is subscribed and still gets no
    // toggle, so the subscription alone does not bring it up.
    for (const Case& c : {Case{1, 1, true, "ON"}, Case{1, 0, true, "OFF"},
                          Case{-1, 1, false, nullptr}, Case{0, 0, false, nullptr}}) {
        SCOPED_TRACE(c.permission);
        ASSERT_TRUE(StoredSettings::SetInt("push_notification_permission", c.permission));
        ASSERT_TRUE(StoredSettings::SetInt("push_notification_subbed", c.subscribed));
        Show(settings);
        EXPECT_EQ(settings->togglePushSubButton->activeSelf(), c.toggle);
        // Exactly one of the two buttons is active in each case.
        EXPECT_EQ(settings->OpenSettingsButton->activeSelf(), !c.toggle);
        EXPECT_EQ(Shows("ALLOW"), !c.toggle);
        // The state is null where no toggle is offered, so there is no ON or OFF text to look for.
        if (c.state) {
            EXPECT_TRUE(Shows(c.state));
        }
        EXPECT_TRUE(Shows("v2.4.0 - 318"));
        // Leaves the settings menu so that the next pass opens it anew and shows the values stored
        // for that case.
        Show(account);
    }
}

TEST_F(Accounts, ReturningFromTheBackgroundRereadsThePermission) {
    ASSERT_TRUE(StoredSettings::SetInt("push_notification_permission", 0));
    Boot();
    Show(settings);
    ASSERT_TRUE(Shows("ALLOW"));
    // The user allowed notifications in the system settings meanwhile.
    ASSERT_TRUE(StoredSettings::SetInt("push_notification_permission", 1));
    // Losing and regaining focus stands for the trip to the system settings. The menu is not shown
    // again in between, so only the return can have refreshed it.
    engine::Application::SimulateFocus(false);
    engine::Application::SimulateFocus(true);
    EXPECT_FALSE(Shows("ALLOW"));
    EXPECT_TRUE(settings->togglePushSubButton->activeSelf());
}

TEST_F(Accounts, TogglingSendsTheOppositeAndShowsWhatTheServerAnswered) {
    // The answer deliberately contradicts the request: the tap asks for false and the server says
    // true. A menu that flipped its own state without reading the answer would show OFF and fail.
    server.ServeJson("prod/users/me", R"({"notifications":true})");
    ASSERT_TRUE(StoredSettings::SetInt("push_notification_permission", 1));
    ASSERT_TRUE(StoredSettings::SetInt("push_notification_subbed", 1));
    Boot();
    Show(settings);
    ASSERT_TRUE(Shows("ON"));
    screentest::Tap(scene.eng(), std::string(kRoot) + "SettingsMenu/TogglePushSubButton");
    ASSERT_TRUE(testsupport::StepUntil(
        scene.eng(), [&] { return !server.RequestsTo("prod/users/me").empty(); }));
    // The wait above ends when the server has the request, which is before the client has dealt
    // with the answer; these frames give it time to.
    scene.eng().RunFrames(5);
    auto sent = server.RequestsTo("prod/users/me");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "PATCH");
    EXPECT_EQ(sent[0].body, R"({"notifications":false})");
    EXPECT_EQ(StoredSettings::GetInt("push_notification_subbed"), 1);
    EXPECT_TRUE(Shows("ON"));
}

TEST_F(Accounts, SettingsButtonsLeadToSignInAndTheDeveloperMenu) {
    Boot();
    Show(settings);
    screentest::Tap(scene.eng(), std::string(kRoot) + "SettingsMenu/LogInButton");
    scene.Settle();
    EXPECT_EQ(scene.current(), "loginMenu");
    // The first tap has left for the sign-in, so settings must be shown again before its other
    // button can be tapped.
    Show(settings);
    screentest::Tap(scene.eng(), std::string(kRoot) + "SettingsMenu/DeveloperButton");
    scene.Settle();
    EXPECT_EQ(scene.current(), "developerMenu");
}

TEST_F(Accounts, SkippingTheSignInShowsThePublicChannelsOnce) {
    Boot();
    Show(login);
    screentest::Tap(scene.eng(), std::string(kRoot) + "LoginMenu/SkipButton");
    scene.Settle();
    EXPECT_EQ(scene.current(), "featuredChannelsMenu");
    EXPECT_EQ(StoredSettings::GetInt("HideLogin"), 1);
    // Skipping must not contact the account service at all, not even with empty fields.
    EXPECT_TRUE(server.RequestsTo("prod/users/auth").empty());
}

}  // namespace
