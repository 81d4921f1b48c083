// The menu director: the first menu, ChangeMenu and its gates, going back, error routing, two
// changes side by side, slides, the safe area, screen sleep, shared components, side menus.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MenuFixture.h"
#include "backend/ArcClient.h"
#include "engine/core/Screen.h"
#include "menus/MenuData.h"
#include "menus/SafeAreaPaddingScaler.h"
#include "menus/StaticMenu.h"
#include "spine/SettingsKeys.h"
#include "storage/CacheManager.h"

namespace {

using engine::GameObject;
using engine::StoredSettings;
using menutest::MenuScene;
using menutest::ProbeMenu;
using menutest::Recorder;
using velmora::Menu;
using velmora::MenuDirector;
namespace keys = velmora::keys;

// ASSERT_TRUE leaves only this helper when it fails: the test is marked as failed, but the calling
// code runs on. That is why it can be used from void functions and loops without further checks.
void Store(const std::string& key, const std::string& value) {
    ASSERT_TRUE(StoredSettings::SetString(key, value).ok());
}

// ---- the first menu

struct FirstMenuCase {
    // Used as the test's name suffix by the generator at the end of the suite, so it has to be
    // unique in the table and made of letters, digits or underscores.
    const char* name;
    bool seenTutorial;
    const char* token;        // nullptr: absent
    const char* brand;        // nullptr: absent
    const char* lastChannel;  // nullptr: absent
    bool returnToPreview;
    const char* expected;
    // What the expected menu's first recorded show must have been called with: true for a menu put
    // up at once, false for one that comes in with its transition.
    bool instant;
};

// Holds no scene of its own: each test body builds one, because the settings have to be written
// between making the scene and booting it.
class FirstMenu : public ::testing::TestWithParam<FirstMenuCase> {};

// Writes the row's settings, boots, lets the director settle and then checks which menu came up,
// how it was shown and what is left of the stored channel. Null columns write no key at all, which
// is a different case from the empty string in EmptyBrand.
TEST_P(FirstMenu, FollowsTheStoredSettings) {
    const FirstMenuCase& c = GetParam();
    MenuScene scene;
    if (c.seenTutorial) {
        ASSERT_TRUE(StoredSettings::SetInt(keys::HasSeenTutorial1, 1).ok());
    }
    if (c.token) Store(keys::auth_token, c.token);
    if (c.brand) Store(keys::brand_id, c.brand);
    if (c.lastChannel) Store(keys::LastChannelId, c.lastChannel);
    scene.Boot(false, [&](menutest::SceneParts& p) {
        if (!c.returnToPreview) return;
        // The controller only lends its flag here; its object stays inactive.
        GameObject* g = GameObject::Create("_main");
        // Switched off before the component is added, so the component never sits on an active
        // object.
        g->SetActive(false);
        auto* v = g->AddComponent<velmora::Velm>();
        v->returnToPreview = true;
        p.director->velm = v;
    });
    auto* page = dynamic_cast<ProbeMenu*>(scene.director().channelPageMenu.get());
    // Has to be set before Settle, while the channel is still to be opened. The Channel row
    // expects this page to be the current menu, and it is the probe that puts itself up when
    // opened.
    page->showsItselfOnOpen = true;
    scene.Settle();
    EXPECT_EQ(scene.current(), c.expected);
    Menu* shown = scene.Field(c.expected);
    ASSERT_NE(shown, nullptr);
    // Stops the test here if nothing was shown, since front() on an empty list is undefined.
    ASSERT_FALSE(Recorder(shown)->shows.empty());
    EXPECT_EQ(Recorder(shown)->shows.front(), c.instant);
    // The last channel opens once; before the tutorial it waits.
    EXPECT_EQ(StoredSettings::HasKey(keys::LastChannelId), c.lastChannel && !c.seenTutorial);
}

// White label needs both a token and a non-empty brand: TokenAlone, BrandWithoutToken and
// EmptyBrand all end on the public home. The stored channel "favorites" is not opened as a channel
// but leads to the favorites menu, or to the activity menu in white label. ReturnToPreview leaves
// the tutorial unseen on purpose, to show that the preview flag wins over the tutorial.
INSTANTIATE_TEST_SUITE_P(
    Director, FirstMenu,
    ::testing::Values(
        FirstMenuCase{"FirstLaunch", false, nullptr, nullptr, nullptr, false, "tutorialMenu", true},
        FirstMenuCase{"FirstLaunchEvenWithAChannel", false, nullptr, nullptr, "42", false,
                      "tutorialMenu", true},
        FirstMenuCase{"Public", true, nullptr, nullptr, nullptr, false, "featuredChannelsMenu",
                      true},
        FirstMenuCase{"TokenAlone", true, "t0k", nullptr, nullptr, false, "featuredChannelsMenu",
                      true},
        FirstMenuCase{"BrandWithoutToken", true, nullptr, "7", nullptr, false,
                      "featuredChannelsMenu", true},
        FirstMenuCase{"EmptyBrand", true, "t0k", "", nullptr, false, "featuredChannelsMenu", true},
        FirstMenuCase{"WhiteLabel", true, "t0k", "7", nullptr, false, "homeWhiteLabel", true},
        FirstMenuCase{"Favorites", true, nullptr, nullptr, "favorites", false, "favoritesMenu",
                      false},
        FirstMenuCase{"FavoritesWhiteLabel", true, "t0k", "7", "favorites", false, "activityMenu",
                      false},
        FirstMenuCase{"Channel", true, nullptr, nullptr, "42", false, "channelPageMenu", false},
        FirstMenuCase{"ReturnToPreview", false, nullptr, nullptr, nullptr, true, "developerMenu",
                      false}),
    [](const auto& info) { return std::string(info.param.name); });

// TEST uses only the suite name and not the parameterized fixture above. The rows of that fixture
// run under Director/FirstMenu, so the two kinds of test do not clash.
TEST(FirstMenu, ChannelOpensOnceThenHome) {
    MenuScene scene;
    ASSERT_TRUE(StoredSettings::SetInt(keys::HasSeenTutorial1, 1).ok());
    Store(keys::LastChannelId, "42");
    scene.Boot();
    scene.Settle();
    auto* page = dynamic_cast<ProbeMenu*>(scene.director().channelPageMenu.get());
    // Comparing the whole list checks that the page got this one message, once, and nothing else.
    // The page is not told to show itself here, as the message alone proves the channel was
    // opened.
    ASSERT_EQ(page->messages, std::vector<std::string>{"OpenChannel"});
    EXPECT_EQ(page->lastArg, "42");
    // The next menu scene opens at home.
    engine::SceneManager::LoadScene(1);
    // Gives the scene load time to happen before settling. The page pointer above belongs to the
    // scene being left, so nothing reads it from here on.
    scene.eng().RunFrames(2);
    scene.Settle();
    EXPECT_EQ(scene.current(), "featuredChannelsMenu");
}

// Back from an experience the app reopens the page it was chosen on; that page's back button
// leads home, as if the user had come from there.
TEST(FirstMenu, ARestoredPageGoesBackHome) {
    struct Case {
        const char* lastChannel;
        bool whiteLabel;
        const char* restored;
        const char* home;
    };
    // The public favorites case comes straight after a white-label one, so it also relies on a new
    // scene starting without the token and brand of the case before.
    for (const Case& c : {Case{"42", false, "channelPageMenu", "featuredChannelsMenu"},
                          Case{"42", true, "channelPageMenu", "homeWhiteLabel"},
                          Case{"favorites", false, "favoritesMenu", "featuredChannelsMenu"},
                          Case{"favorites", true, "activityMenu", "homeWhiteLabel"}}) {
        SCOPED_TRACE(std::string(c.lastChannel) + (c.whiteLabel ? " white-label" : " public"));
        // Made anew in each round, so that every case goes through a complete start with its own
        // settings.
        MenuScene scene;
        ASSERT_TRUE(StoredSettings::SetInt(keys::HasSeenTutorial1, 1).ok());
        if (c.whiteLabel) {
            Store(keys::auth_token, "t0k");
            Store(keys::brand_id, "7");
        }
        Store(keys::LastChannelId, c.lastChannel);
        scene.Boot();
        auto* page = dynamic_cast<ProbeMenu*>(scene.director().channelPageMenu.get());
        page->showsItselfOnOpen = true;
        scene.Settle();
        // Going back only means something from the restored page, so a wrong page ends the test
        // here.
        ASSERT_EQ(scene.current(), c.restored);
        // Nothing was shown before the restored page in this run, so the way home has to come from
        // the director's own record of where to go back to. In the second case that is
        // homeWhiteLabel, not the public home.
        scene.director().ReturnToPreviousMenu();
        scene.Settle();
        EXPECT_EQ(scene.current(), c.home);
    }
}

TEST(FirstMenu, ReturnToPreviewConnectsTheDeveloperMenu) {
    MenuScene scene;
    scene.Boot(false, [](menutest::SceneParts& p) {
        GameObject* g = GameObject::Create("_main");
        g->SetActive(false);
        auto* v = g->AddComponent<velmora::Velm>();
        v->returnToPreview = true;
        p.director->velm = v;
    });
    scene.Settle();
    auto* dev = dynamic_cast<ProbeMenu*>(scene.director().developerMenu.get());
    // The full list is compared, so a second connect or any other message would fail as well.
    EXPECT_EQ(dev->messages, std::vector<std::string>{"OnButton_ConnectToPlugin"});
}

// The override makes the director treat the tutorial as unseen although the setting says 1. Both
// values of the flag are run: in the editor the tutorial comes up, outside it the same override is
// ignored and home is shown.
TEST(FirstMenu, EditorOverrideForgetsTheTutorialOnlyInTheEditor) {
    for (bool editor : {false, true}) {
        MenuScene scene;
        // A static flag shared by all directors, so it is set explicitly in both rounds and before
        // Boot, where the first menu is still undecided.
        MenuDirector::runningInEditor = editor;
        ASSERT_TRUE(StoredSettings::SetInt(keys::HasSeenTutorial1, 1).ok());
        scene.Boot(false,
                   [](menutest::SceneParts& p) { p.director->editorTutorialOverride = true; });
        scene.Settle();
        EXPECT_EQ(scene.current(), editor ? "tutorialMenu" : "featuredChannelsMenu") << editor;
    }
}

TEST(FirstMenu, ViewingSceneShowsNothingItself) {
    MenuScene scene;
    // The argument picks the viewing scene. Its director registers 4 menus, against 27 in a menu
    // scene, and leaves the current menu null.
    scene.Boot(true);
    scene.Settle();
    EXPECT_EQ(scene.director().GetCurrentMenu(), nullptr);
    EXPECT_EQ(scene.director().menus.size(), 4u);  // view, loading, error, watermark
}

// ---- creation

TEST(Creation, RestoresTheTokenAndHidesSideMenusAndNotice) {
    // No Settle here: all of this must be true as soon as Boot returns. The token is stored
    // without a brand, so it is restored into the client while the mode stays public.
    MenuScene scene;
    Store(keys::auth_token, "secret-token");
    scene.Boot();
    MenuDirector& d = scene.director();
    EXPECT_EQ(velmora::ArcClient::authToken, "secret-token");
    EXPECT_FALSE(d.whiteLabelMode);
    EXPECT_FALSE(d.publicSideMenu->activeSelf());
    EXPECT_FALSE(d.whiteLabelSideMenu->activeSelf());
    EXPECT_FALSE(d.offlineNotice->activeSelf());
}

TEST(Creation, EveryMenuGetsItsOwnTransitionCopy) {
    MenuScene scene;
    // One transition object given to two menus. A transition knows the single menu object it
    // moves, so if the two kept sharing it, showing one menu would move the other.
    std::shared_ptr<velmora::MenuTransition> shared = std::make_shared<velmora::SlideTransition>();
    scene.Boot(false, [&](menutest::SceneParts& p) {
        p.director->aboutMenu->transition = shared;
        p.director->helpMenu->transition = shared;
    });
    MenuDirector& d = scene.director();
    EXPECT_EQ(d.menus.size(), 27u);
    EXPECT_NE(d.aboutMenu->transition, shared);
    EXPECT_NE(d.aboutMenu->transition, d.helpMenu->transition);
    // Each copy must be bound to its own menu, not merely be a different object. The director's
    // back pointer and the inactive start state are set in the same initialisation.
    EXPECT_EQ(d.aboutMenu->transition->menuObject(), d.aboutMenu->gameObject());
    EXPECT_EQ(d.helpMenu->menuDirector.get(), &d);
    EXPECT_FALSE(d.helpMenu->gameObject()->activeSelf());
}

struct BrokenCase {
    const char* name;
    bool dropMenu;  // else drop its transition
    // Text that must turn up in the log when the initialisation stops.
    const char* line;
};

class BrokenScene : public ::testing::TestWithParam<BrokenCase> {};

// Boots a sound scene first, then plants the fault and runs InitializeMenus again by hand, so that
// its return value can be read directly.
TEST_P(BrokenScene, StopsInitialisingAtTheFault) {
    engine::LogCapture log;
    MenuScene scene;
    scene.Boot(false, [](menutest::SceneParts&) {});
    // A second initialisation with the fault: settings is the 8th menu, about the 14th.
    MenuDirector& d = scene.director();
    // Cleared as a marker. The first run had set it, so if the second run went on past the fault
    // to this later menu, the pointer would be back.
    d.aboutMenu->menuDirector = nullptr;
    if (GetParam().dropMenu) {
        d.settingsMenu = nullptr;
    } else {
        d.settingsMenu->transition.reset();
    }
    EXPECT_FALSE(d.InitializeMenus());
    EXPECT_TRUE(log.Contains(GetParam().line));
    // Settings is the 8th menu, so 8 - 1 = 7 were registered before the stop. That the count is 7
    // and not more than 27 also shows that the list is built afresh on each initialisation.
    EXPECT_EQ(d.menus.size(), 7u);
    EXPECT_EQ(d.aboutMenu->menuDirector.get(), nullptr);  // after the fault: untouched
}

INSTANTIATE_TEST_SUITE_P(Director, BrokenScene,
                         ::testing::Values(BrokenCase{"MissingMenu", true, "Menu missing!"},
                                           BrokenCase{"MissingTransition", false,
                                                      "Transition missing on menu!"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- ChangeMenu

class Changes : public ::testing::Test {
  protected:
    // Puts every test of this fixture on the same starting point. With the tutorial marked as seen
    // and no token or brand stored, the public home is the first menu, and the tests count on it
    // as their first previousMenu.
    void SetUp() override {
        ASSERT_TRUE(StoredSettings::SetInt(keys::HasSeenTutorial1, 1).ok());
        scene.Boot();
        scene.Settle();
        ASSERT_EQ(scene.current(), "featuredChannelsMenu");
    }
    // Takes the menu by its field name in the director and waits for the change to end. A change
    // that the director refuses is no error here; the current menu simply stays what it was.
    void Go(const std::string& field) {
        scene.director().ChangeMenu(scene.Field(field));
        scene.Settle();
    }
    // Turns a menu reference back into its field name, so that failures print a readable name and
    // not an address.
    std::string Name(const engine::Ref<Menu>& m) { return scene.director().FieldNameOf(m.get()); }
    MenuScene scene;
};

TEST_F(Changes, TheCurrentMenuAgainDoesNothing) {
    engine::LogCapture log;
    Go("settingsMenu");
    // Points at the live list, so size() further down sees later shows, while the count on the
    // next line is a copy from before the repeated call.
    auto* shows = &Recorder(scene.Field("settingsMenu"))->shows;
    const size_t before = shows->size();
    scene.director().ChangeMenu(scene.Field("settingsMenu"));
    // Read before any frame has run: zero means that no change was started, not that one has
    // already finished. previousMenu must not move either, or going back from settings would lead
    // to settings.
    EXPECT_EQ(scene.director().runningChanges(), 0);
    scene.Settle();
    EXPECT_EQ(shows->size(), before);
    EXPECT_EQ(Name(scene.director().previousMenu), "featuredChannelsMenu");
    EXPECT_TRUE(log.Contains("menuToShow: SettingsMenu"));
    EXPECT_TRUE(log.Contains("currentMenu: SettingsMenu"));
}

// The gate sits in front of every way to change menus tried here: a direct ChangeMenu, an error,
// and going back. Only the update menu gets through, and once it is shown, going back does not
// leave it.
TEST_F(Changes, OnlyTheUpdateMenuWhileAnUpdateIsNeeded) {
    velmora::Velm::needsUpdate = true;
    Go("settingsMenu");
    EXPECT_EQ(scene.current(), "featuredChannelsMenu");
    scene.director().OnError("offline");
    scene.Settle();
    EXPECT_EQ(scene.current(), "featuredChannelsMenu");
    Go("updateAppMenu");
    EXPECT_EQ(scene.current(), "updateAppMenu");
    scene.director().ReturnToPreviousMenu();
    scene.Settle();
    EXPECT_EQ(scene.current(), "updateAppMenu");
}

struct PathCase {
    const char* name;
    std::vector<std::string> steps;  // field names; "back" is ReturnToPreviousMenu
    const char* current;
    // The menu that was current just before the last change, whatever it was, so loading, error
    // and view menus count here.
    const char* previous;
    // The menu that going back leads to. Loading, error and view menus are never remembered here,
    // which is what separates it from the previous menu.
    const char* last;
};

// Changes is a plain fixture, so the parameter comes in through WithParamInterface; TestWithParam
// would bring a second Test base.
class ChangePaths : public Changes, public ::testing::WithParamInterface<PathCase> {};

TEST_P(ChangePaths, RememberWhereToGoBack) {
    for (const std::string& step : GetParam().steps) {
        if (step == "back") {
            scene.director().ReturnToPreviousMenu();
            scene.Settle();
        } else {
            Go(step);
        }
    }
    EXPECT_EQ(scene.current(), GetParam().current);
    EXPECT_EQ(Name(scene.director().previousMenu), GetParam().previous);
    EXPECT_EQ(Name(scene.director().lastMenu), GetParam().last);
    // Exactly one menu object is active: the current one.
    int active = 0;
    // Counts over all registered menus, so a menu that was left switched on after a transition is
    // found even if the current one is right.
    for (auto& m : scene.director().menus)
        active += m->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_EQ(active, 1);
}

// LoadingThenErrorThenBack step by step: settings makes home the last menu; loading makes settings
// both previous and last; the error makes loading the previous one and leaves last at settings;
// going back shows settings, with the error menu as previous. Last is still settings, so it equals
// the current menu. After BackAndForth both point at about, since an ordinary menu is remembered
// in both.
INSTANTIATE_TEST_SUITE_P(Director, ChangePaths,
                         ::testing::Values(PathCase{"OneStep",
                                                    {"settingsMenu"},
                                                    "settingsMenu",
                                                    "featuredChannelsMenu",
                                                    "featuredChannelsMenu"},
                                           PathCase{"BackAndForth",
                                                    {"settingsMenu", "aboutMenu", "back"},
                                                    "settingsMenu",
                                                    "aboutMenu",
                                                    "aboutMenu"},
                                           PathCase{
                                               "LoadingThenErrorThenBack",
                                               {"settingsMenu", "loadingMenu", "errorMenu", "back"},
                                               "settingsMenu",
                                               "errorMenu",
                                               "settingsMenu"},
                                           PathCase{"ViewSkipped",
                                                    {"aboutMenu", "viewMenu", "back"},
                                                    "aboutMenu",
                                                    "viewMenu",
                                                    "aboutMenu"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Changes, ErrorThenBackReturnsToTheMenuBeforeTheError) {
    Go("helpMenu");
    Go("loadingMenu");
    // Comes while the loading menu is up, as a failed download would. Going back has to pass over
    // both loading and error and land on help.
    scene.director().OnError("could not download");
    scene.Settle();
    EXPECT_EQ(scene.current(), "errorMenu");
    // The director puts the prefix in front of the message, so callers pass the bare text.
    EXPECT_EQ(scene.director().errorMenu->errorText, "ERROR: could not download");
    scene.director().ReturnToPreviousMenu();
    scene.Settle();
    EXPECT_EQ(scene.current(), "helpMenu");
}

// Two menus do not use the general error menu. The code menu stays up and is handed the message
// through SetError; the scan menu is replaced by scanErrorMenu.
TEST_F(Changes, ErrorRouting) {
    Go("codeMenu");
    scene.director().OnError("no such code");
    scene.Settle();
    EXPECT_EQ(scene.current(), "codeMenu");
    auto* code = dynamic_cast<ProbeMenu*>(scene.Field("codeMenu"));
    EXPECT_EQ(code->messages, std::vector<std::string>{"SetError"});
    EXPECT_EQ(code->lastArg, "no such code");
    // An empty text shows that the general error menu was not even filled in, besides not being
    // shown.
    EXPECT_EQ(scene.director().errorMenu->errorText, "");

    Go("scanMenu");
    scene.director().OnError("bad picture");
    scene.Settle();
    EXPECT_EQ(scene.current(), "scanErrorMenu");
    EXPECT_EQ(scene.director().errorMenu->errorText, "");
}

TEST_F(Changes, ShouldSleepFollowsTheShownMenu) {
    scene.Field("aboutMenu")->shouldSleep = false;
    // Started only after the fixture has shown its first menu, so that whatever was logged for
    // that one cannot upset the check that "Should sleep" is missing.
    engine::LogCapture log;
    Go("aboutMenu");
    EXPECT_EQ(engine::Screen::sleepTimeout, engine::SleepTimeout::NeverSleep);
    EXPECT_FALSE(log.Contains("Should sleep"));
    // The second half matters as much as the first: a menu that allows sleep has to undo the
    // NeverSleep of the one before it, otherwise the screen would stay on from then on.
    Go("helpMenu");
    EXPECT_EQ(engine::Screen::sleepTimeout, engine::SleepTimeout::SystemSetting);
    EXPECT_TRUE(log.Contains("Should sleep"));
}

// The bars belong to the director's scaler and are shared by all menus, so each change has to set
// them both ways: off for about, and on again for help.
TEST_F(Changes, PaddingBarsFollowTheShownMenu) {
    scene.Field("aboutMenu")->showSafeAreaPadding = false;
    auto* scaler = scene.director().safeAreaPaddingScaler.get();
    Go("aboutMenu");
    EXPECT_FALSE(scaler->topPaddingRT->gameObject()->activeSelf());
    EXPECT_FALSE(scaler->bottomPaddingRT->gameObject()->activeSelf());
    Go("helpMenu");
    EXPECT_TRUE(scaler->topPaddingRT->gameObject()->activeSelf());
}

// Sends each handler by its name to the director's object and checks the menu it leads to. The
// names are strings, so a renamed or unregistered handler shows up only when the test runs, not
// when it is compiled.
TEST_F(Changes, HandlersByName) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"OnButton_Code", "codeMenu"},
        {"OnButton_Scan", "scanMenu"},
        {"OnButton_Home", "featuredChannelsMenu"},
        {"OnButton_MyChannels", "myChannelsMenu"},
        {"OnButton_Favorites", "favoritesMenu"},
        {"OnButton_About", "aboutMenu"},
        {"OnButton_Velmora360", "velmora360Menu"},
        {"OnButton_Contact", "contactMenu"},
        {"OnButton_Help", "helpMenu"},
        {"OnButton_Search", "searchMenu"},
        {"OnButton_Login", "loginMenu"},
        {"OnButton_HomeWhiteLabel", "homeWhiteLabel"},
        {"OnButton_HelpWhiteLabel", "helpWhiteLabel"},
        {"OnButton_Account", "accountMenu"},
        {"OnButton_Activity", "activityMenu"},
        {"OnButton_SettingsMenu", "settingsMenu"},
    };
    for (auto [handler, field] : cases) {
        // Always starts from a menu other than the target, because changing to the current menu
        // does nothing and the check would pass without the handler working. About is the usual
        // start; for the about handler itself it is help.
        Go("aboutMenu" == std::string(field) ? "helpMenu" : "aboutMenu");
        // SendMessage reports whether a handler of that name was found, so false here means it is
        // not registered. The last line of the test checks the opposite with an unknown name.
        ASSERT_TRUE(scene.director().gameObject()->SendMessage(handler)) << handler;
        scene.Settle();
        EXPECT_EQ(scene.current(), field) << handler;
    }
    // Back from the code menu goes to the menu before it, whatever it was.
    Go("velmora360Menu");
    Go("codeMenu");
    scene.director().OnButton_BackFromCode();
    scene.Settle();
    EXPECT_EQ(scene.current(), "velmora360Menu");
    EXPECT_FALSE(scene.director().gameObject()->SendMessage("OnButton_Nothing"));
}

TEST_F(Changes, DeleteCacheRemovesTheCacheAndReloads) {
    const auto cache = std::filesystem::path(scene.dataRoot()) / "cache";
    std::filesystem::create_directories(cache / "experiences");
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the pool is told about it below.
    std::ofstream(cache / "experiences" / "a.zorv") << "x";
    // Lies beside the cache folder, not in it, and has to survive the deletion.
    std::ofstream(std::filesystem::path(scene.dataRoot()) / "data.json") << "{}";
    auto& pool = velmora::CacheManager::Instance().experiencesCachePool;
    const std::string bundle = (cache / "experiences" / "a.zorv").string();
    velmora::CacheManager::Instance().Cache(pool, bundle);
    // Makes the zero further down worth something: the pool must hold the file first, or an empty
    // pool would pass.
    ASSERT_GT(pool.TotalSize(), 0);
    scene.director().OnButton_DeleteCache();
    // The pool forgets the deleted file.
    EXPECT_EQ(pool.TotalSize(), 0);
    // The pool is emptied during the call itself, while the scene change needs frames to run, so
    // the folder and the active scene are checked after these.
    scene.eng().RunFrames(2);
    EXPECT_FALSE(std::filesystem::exists(cache));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(scene.dataRoot()) / "data.json"));
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "staging");
}

// ---- shared components and side menus

struct ModeCase {
    const char* name;
    bool whiteLabel;
};

class Modes : public ::testing::TestWithParam<ModeCase> {
  protected:
    // Token and brand together switch the director to white label; the public run stores neither.
    // They are written before the scene boots, since the mode has to be known by the time the
    // footers and side menus are picked.
    void Boot() {
        ASSERT_TRUE(StoredSettings::SetInt(keys::HasSeenTutorial1, 1).ok());
        if (GetParam().whiteLabel) {
            Store(keys::auth_token, "t0k");
            Store(keys::brand_id, "7");
        }
        scene.Boot(false, [](menutest::SceneParts& p) {
            MenuDirector& d = *p.director;
            // The public footer is listed in both modes. In white label the director has to put
            // its own footer in that place, which the footer test checks. Help lists the header
            // alone, so going there must drop the footer and keep the header.
            d.aboutMenu->activeMenuComponents = {p.header, p.publicFooter};
            d.helpMenu->activeMenuComponents = {p.header};
        });
        scene.Settle();
    }
    MenuScene scene;
};

TEST_P(Modes, TheFooterOfTheMode) {
    engine::LogCapture log;
    Boot();
    MenuDirector& d = scene.director();
    // Refers to the pieces of the scene, so the footers compared below are the very objects given
    // to the menus at boot.
    auto& parts = scene.parts();
    d.ChangeMenu(d.aboutMenu.get());
    scene.Settle();
    velmora::MenuComponent* shown =
        GetParam().whiteLabel ? parts.whiteLabelFooter : parts.publicFooter;
    velmora::MenuComponent* hidden =
        GetParam().whiteLabel ? parts.publicFooter : parts.whiteLabelFooter;
    EXPECT_TRUE(log.Contains(GetParam().whiteLabel ? "white label ver" : "public ver"));
    EXPECT_TRUE(shown->gameObject()->activeSelf());
    // Being active is not enough: a component in use is also moved under the active parent, and
    // back under the inactive one when the next menu does not list it.
    EXPECT_EQ(shown->transform()->parent(), d.activeMenuComponentsParent.get());
    EXPECT_FALSE(hidden->gameObject()->activeSelf());
    EXPECT_TRUE(parts.header->gameObject()->activeSelf());

    d.ChangeMenu(d.helpMenu.get());
    scene.Settle();
    EXPECT_FALSE(shown->gameObject()->activeSelf());
    EXPECT_EQ(shown->transform()->parent(), d.inactiveMenuComponentsParent.get());
    // Both menus list the header, so it has to stay on through the change.
    EXPECT_TRUE(parts.header->gameObject()->activeSelf());
}

// One handler serves both modes, and exactly one of the two side menus may open. Closing must
// leave both off, whichever was open.
TEST_P(Modes, SideMenuOfTheMode) {
    Boot();
    MenuDirector& d = scene.director();
    ASSERT_TRUE(d.gameObject()->SendMessage("OnButton_EnableSideMenu"));
    EXPECT_EQ(d.whiteLabelSideMenu->activeSelf(), GetParam().whiteLabel);
    EXPECT_EQ(d.publicSideMenu->activeSelf(), !GetParam().whiteLabel);
    d.OnButton_DisableSideMenu();
    EXPECT_FALSE(d.whiteLabelSideMenu->activeSelf());
    EXPECT_FALSE(d.publicSideMenu->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Director, Modes,
                         ::testing::Values(ModeCase{"Public", false}, ModeCase{"WhiteLabel", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- two changes side by side

struct SideBySideCase {
    const char* name;
    // How long each menu's slide lasts; the change to settings is always asked for first.
    float settingsSeconds, aboutSeconds;
    const char* winner;
};

class SideBySide : public ::testing::TestWithParam<SideBySideCase> {};

// A second ChangeMenu neither cancels nor queues behind the first: both run, and each makes its
// menu current when it finishes. The later finish therefore wins, even if it was asked for
// earlier.
TEST_P(SideBySide, TheOneFinishingLastDecides) {
    MenuScene scene;
    ASSERT_TRUE(StoredSettings::SetInt(keys::HasSeenTutorial1, 1).ok());
    scene.Boot(false, [](menutest::SceneParts& p) {
        // Builds a new slide for each call, so the two menus can have different lengths.
        auto slide = [](float seconds) {
            auto s = std::make_shared<velmora::SlideTransition>();
            s->transitionDuration = seconds;
            return s;
        };
        p.director->settingsMenu->transition = slide(GetParam().settingsSeconds);
        p.director->aboutMenu->transition = slide(GetParam().aboutSeconds);
    });
    scene.Settle();
    MenuDirector& d = scene.director();
    d.ChangeMenu(d.settingsMenu.get());
    d.ChangeMenu(d.aboutMenu.get());
    // Both count as running as soon as they are asked for, before any frame.
    EXPECT_EQ(d.runningChanges(), 2);
    scene.eng().RunFrames(2);
    // Two frames at 60 a second are about 0.03 s, less than the shortest slide of 0.1 s, so
    // neither can be done yet.
    EXPECT_EQ(d.runningChanges(), 2);
    scene.Settle();
    EXPECT_EQ(d.runningChanges(), 0);
    EXPECT_EQ(scene.current(), GetParam().winner);
    // Home for either winner, since both changes started from it; the loser must not appear as a
    // menu to go back to.
    EXPECT_EQ(d.FieldNameOf(d.previousMenu.get()), "featuredChannelsMenu");
    // Exactly one menu stays shown: the loser's menu does not linger under the winner.
    for (auto [name, menu] : d.MenuFields()) {
        // Fields may be empty, and these have no object to look at.
        if (!menu) continue;
        EXPECT_EQ(menu->gameObject()->activeSelf(), name == std::string(GetParam().winner)) << name;
    }
}

// SettingsSlower: about is done after 0.1 s and settings after 0.4 s, so settings stays although
// it was asked for first. With SameLength both end together and about, started second, is the one
// that decides.
INSTANTIATE_TEST_SUITE_P(Director, SideBySide,
                         ::testing::Values(SideBySideCase{"SettingsSlower", 0.4f, 0.1f,
                                                          "settingsMenu"},
                                           SideBySideCase{"AboutSlower", 0.1f, 0.4f, "aboutMenu"},
                                           SideBySideCase{"SameLength", 0.2f, 0.2f, "aboutMenu"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- slides

TEST(Slide, FromUpStartsAboveAndTakesFourTenths) {
    MenuScene scene;
    ASSERT_TRUE(StoredSettings::SetInt(keys::HasSeenTutorial1, 1).ok());
    scene.Boot(false, [](menutest::SceneParts& p) {
        auto s = std::make_shared<velmora::SlideTransition>();
        s->originDirection = velmora::SlideTransition::Direction::up;
        // With a straight line, position follows time in proportion, which makes the fractions
        // checked below exact enough to work out by hand.
        s->movementCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
        p.director->settingsMenu->transition = s;
    });
    scene.Settle();
    MenuDirector& d = scene.director();
    // The director gave the menu its own copy, so the slide is fetched from the menu; the object
    // made in the setup is not the one that moves.
    auto* slide = dynamic_cast<velmora::SlideTransition*>(d.settingsMenu->transition.get());
    ASSERT_NE(slide, nullptr);
    // Not set anywhere in this test, so this checks the default length.
    EXPECT_FLOAT_EQ(slide->transitionDuration, 0.4f);
    auto* rect = engine::RectOf(d.settingsMenu.get());

    // Shown by itself, from where it slides in.
    slide->Show(false);
    EXPECT_FALSE(slide->isDone);
    // The first step is taken in the frame it starts: 1/24 of the way.
    EXPECT_NEAR(rect->offsetMin().y, 1136 * (1 - 1.0f / 24), 0.5f);
    EXPECT_FLOAT_EQ(rect->offsetMin().x, 0);
    EXPECT_EQ(rect->offsetMin().y, rect->offsetMax().y);  // moves as a whole
    // Showing moves the menu to the end of its parent's children.
    EXPECT_EQ(rect->GetSiblingIndex(), rect->transform()->parent()->childCount() - 1);

    int frames = 0;
    // The limit keeps a slide that never ends from hanging the test; the count is then 100 and
    // fails the range below.
    while (!slide->isDone && frames < 100) {
        scene.eng().RunFrames(1);
        ++frames;
        // One step was taken within Show, so after 11 more frames 12 of 24 are done: half of 1136
        // is 568, give or take one step of about 47.
        if (frames == 11) {
            EXPECT_NEAR(rect->offsetMin().y, 1136 * 0.5f, 1136 / 24.0f);
        }
    }
    // 0.4 s at 60 frames a second: 24 frames, one more when the sum falls short of 1.
    EXPECT_GE(frames, 23);
    EXPECT_LE(frames, 25);
    EXPECT_FLOAT_EQ(rect->offsetMin().y, 0);
    EXPECT_FLOAT_EQ(rect->offsetMax().y, 0);

    // Called on the slide itself and not through ChangeMenu. Hiding runs the same way backwards,
    // ending at the offset where showing began.
    slide->Hide(false);
    scene.Settle();
    // Up to 30 frames cover the 24 of the slide with some to spare, and the loop still ends if it
    // never reports being done.
    for (int i = 0; i < 30 && !slide->isDone; ++i)
        scene.eng().RunFrames(1);
    EXPECT_FLOAT_EQ(rect->offsetMin().y, 1136);
}

// Each side moves the menu by one full 640 or 1136 along one axis and leaves the other at zero, so
// the menu just clears its place. The offset depends on the direction alone and can be read from a
// slide that has no menu.
TEST(Slide, OffsetsOfEachSide) {
    using D = velmora::SlideTransition::Direction;
    const std::vector<std::pair<D, engine::Vector2>> cases = {
        {D::left, {-640, 0}}, {D::right, {640, 0}}, {D::up, {0, 1136}}, {D::down, {0, -1136}}};
    for (auto [dir, want] : cases) {
        velmora::SlideTransition s;
        s.originDirection = dir;
        EXPECT_EQ(s.OffScreenOffset().x, want.x);
        EXPECT_EQ(s.OffScreenOffset().y, want.y);
    }
}

// ---- safe area

struct SafeAreaCase {
    const char* name;
    int width, height;
    bool editor;
    bool hostArea;      // the host sets the notched area
    engine::Rect area;  // pixels the director should use
};

class SafeArea : public ::testing::TestWithParam<SafeAreaCase> {};

// Checks one area in three forms: the pixels the director reports, the anchors of the UI parent as
// fractions of the screen, and the heights of the two padding bars in canvas units.
TEST_P(SafeArea, AnchorsAndPadding) {
    const SafeAreaCase& c = GetParam();
    MenuScene scene(c.width, c.height);
    MenuDirector::runningInEditor = c.editor;
    if (c.hostArea) {
        // Set before Boot, so the first layout already uses it. Rows without it leave the area to
        // the director.
        engine::Screen::SimulateSafeArea(c.area);
    }
    scene.Boot();
    scene.Settle();
    MenuDirector& d = scene.director();
    const engine::Rect got = d.GetSafeArea();
    // Half a pixel of slack, because the simulated areas come from fractions of the screen size.
    EXPECT_NEAR(got.x, c.area.x, 0.5f);
    EXPECT_NEAR(got.y, c.area.y, 0.5f);
    EXPECT_NEAR(got.width, c.area.width, 0.5f);
    EXPECT_NEAR(got.height, c.area.height, 0.5f);

    const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    // For the notched phone the anchors run from 102 / 2436 = 0.042 to (102 + 2202) / 2436 = 0.946
    // in height, and from 0 to 1 in width.
    EXPECT_NEAR(d.uiParent->anchorMin().x, c.area.x / w, 1e-4);
    EXPECT_NEAR(d.uiParent->anchorMin().y, c.area.y / h, 1e-4);
    EXPECT_NEAR(d.uiParent->anchorMax().x, (c.area.x + c.area.width) / w, 1e-4);
    EXPECT_NEAR(d.uiParent->anchorMax().y, (c.area.y + c.area.height) / h, 1e-4);

    auto* scaler = d.safeAreaPaddingScaler.get();
    const float scale = scaler->uiCanvas->scaleFactor;
    EXPECT_NEAR(scale, w / 640, 1e-3);  // the scaler matches the width
    // Bar heights are in canvas units, so pixels are divided by the scale. For the notched phone
    // that is 1125 / 640 = 1.758, giving 132 / 1.758 = 75.1 above and 102 / 1.758 = 58.0 below.
    EXPECT_NEAR(scaler->topPaddingRT->size().y, (h - c.area.y - c.area.height) / scale, 0.05f);
    EXPECT_NEAR(scaler->bottomPaddingRT->size().y, c.area.y / scale, 0.05f);
    EXPECT_FLOAT_EQ(scaler->topPaddingRT->sizeDelta().x, 0);  // the widths stay
    // The simulated area is kept by Screen itself and would carry over into the next test. All
    // checks above are EXPECT, so this line is reached even when some of them fail.
    engine::Screen::ClearSafeArea();
}

// The landscape row works out to x = 132 and width = 2172, which leaves 132 pixels on either side,
// and y = 63 with height 1062, which reaches the top edge. Its top bar is therefore zero high,
// while the bottom one is not.
INSTANTIATE_TEST_SUITE_P(
    Director, SafeArea,
    ::testing::Values(
        // A notched phone: 132 pixels of notch above, 102 of home bar below.
        SafeAreaCase{"NotchedFromTheHost", 1125, 2436, false, true, {0, 102, 1125, 2202}},
        // Inside the editor the same phone is simulated.
        SafeAreaCase{"NotchedInTheEditor", 1125, 2436, true, false, {0, 102, 1125, 2202}},
        SafeAreaCase{"NotchedLandscapeInTheEditor",
                     2436,
                     1125,
                     true,
                     false,
                     {0.054187194f * 2436, 0.056f * 1125, 0.89162564f * 2436, 0.944f * 1125}},
        // Outside the editor the notched size alone changes nothing.
        SafeAreaCase{"NotchedSizeOutsideTheEditor", 1125, 2436, false, false, {0, 0, 1125, 2436}},
        SafeAreaCase{"PlainPhone", 1080, 1920, true, false, {0, 0, 1080, 1920}}),
    [](const auto& info) { return std::string(info.param.name); });

// The layout has to be redone while the app runs, not only at boot.
TEST(SafeArea, FollowsAScreenChange) {
    MenuScene scene(1080, 1920);
    scene.Boot();
    scene.Settle();
    engine::Screen::SimulateSafeArea({0, 100, 1080, 1700});
    engine::Screen::SimulateSize(1080, 1920);
    scene.eng().RunFrames(1);
    // Same size: the director waits for the canvas to change size.
    engine::Screen::SimulateSize(1125, 2436);
    // Set before the next frame runs, so that the new area is in place by the time the director
    // notices the new canvas size.
    engine::Screen::SimulateSafeArea({0, 102, 1125, 2202});
    scene.eng().RunFrames(2);
    // 102 / 2436 = 0.0419, while the earlier area on the old screen would give 100 / 1920 =
    // 0.0521, so a layout that was not redone fails clearly.
    EXPECT_NEAR(scene.director().uiParent->anchorMin().y, 102.0f / 2436, 1e-4);
    engine::Screen::ClearSafeArea();
}

// ---- data holders

TEST(MenuData, DateTimeTextRoundTrips) {
    using velmora::MenuData;
    // Parsing and formatting must be exact opposites, leading zeros included, as in the seconds
    // "07".
    const auto t = MenuData::GetDateTime("2026-12-23 20:15:07");
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(MenuData::GetDateTimeString(*t), "2026-12-23 20:15:07");
    // Each text breaks one rule: nothing at all, month 13, 30 February, no time, a character too
    // many, hour 24. An impossible date has to be refused and not rolled over into the next month
    // or day.
    for (const char* bad : {"", "2026-13-01 00:00:00", "2026-02-30 00:00:00", "2026-12-23",
                            "2026-12-23 20:15:07x", "2026-12-23 24:00:00"})
        EXPECT_FALSE(MenuData::GetDateTime(bad).has_value()) << bad;
}

}  // namespace

namespace {

// ---- operations by name

class CountingMenu : public velmora::Menu {
  public:
    // Has to be written out, because declaring the copy constructor takes away the implicit
    // default one.
    CountingMenu() = default;
    CountingMenu(const CountingMenu&) = default;
    // Kept per object, which is how the test tells whether the template or its copy was pressed.
    int presses = 0;
    void OnButton_Press() { ++presses; }
};

TEST(MenuOperations, RunByNameOnTheMenuTheyAreSentTo) {
    engine::Engine eng;
    auto tmpl = GameObject::CreateTemplate("Menu");
    auto* original = tmpl->AddComponent<CountingMenu>();
    // Registered on the template before it is copied, and as a pointer to a member, not bound to
    // an object. The copy therefore brings the operation along and can run it on itself.
    original->AddOperation("OnButton_Press", &CountingMenu::OnButton_Press);
    GameObject* copy = engine::Instantiate(*tmpl);
    ASSERT_TRUE(copy->SendMessage("OnButton_Press"));
    // One press must land on the copy. Had the operation kept a pointer to the object it was
    // registered on, the template would count 1 and the copy 0.
    EXPECT_EQ(copy->GetComponent<CountingMenu>()->presses, 1);
    EXPECT_EQ(original->presses, 0);  // the copy's own operation, not the template's
    // An unknown name is reported by the return value.
    EXPECT_FALSE(copy->SendMessage("OnButton_Other"));
}

}  // namespace
