/*
 * Drives the numbered panels of MenuManager, the controller behind them and the Skinner inside a
 * booted menu scene, with a local fake server answering the web requests. PanelMenu points both
 * server addresses at that fake, adds the manager and the controller while the scene is being
 * built, and lets the scene settle. A test then registers its routes, calls a handler and, where
 * an answer is awaited, runs frames through Step before reading panels, stored settings, requests
 * or the log. Routes and log captures have to exist before the call that needs them. InPlace adds
 * a channel with a loadable bundle, and Skinning adds an object to colour.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "backend/ArcClient.h"
#include "backend/BuildSettings.h"
#include "core/Velm.h"
#include "engine/assets/ImageConversion.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/settings/StoredSettings.h"
#include "menus/IntroductionMenu.h"
#include "menus/MenuManager.h"
#include "menus/ScreensState.h"
#include "menus/Skinner.h"
#include "spine/AppManager.h"
#include "storage/CacheManager.h"
#include "storage/FileManager.h"
#include "support/BundleBuilder.h"
#include "support/BundleFormat.h"
#include "support/FakeBackend.h"
#include "support/WebPump.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::StoredSettings;
using velmora::ArcClient;
using velmora::MenuManager;
using velmora::Skinner;
using velmora::Velm;
using velmora::WhiteLabelInfo;

// Initialising this constant registers the environment before main runs the tests; the variable is
// only a way to make the call. GoogleTest takes ownership of the pointer, so it must not be
// deleted here.
const auto* const kFormat = ::testing::AddGlobalTestEnvironment(new testsupport::AppBundleFormat);

struct PanelMenu : ::testing::Test {
    // Declared before scene, hence destroyed after it: requests still open when the engine shuts
    // down have a server to talk to.
    testsupport::FakeBackend server;
    menutest::MenuScene scene;
    MenuManager* manager = nullptr;
    Velm* velm = nullptr;

    void SetUp() override {
        // A static shared by all tests in the process, so it has to be filled before Boot and is
        // put back to its defaults in TearDown. Routes are served as "prod/..." while recorded
        // request paths begin with a slash, "/prod/...".
        auto& s = velmora::BackendBuildSettings::Current();
        s.productionApi = server.Url("prod/");
        s.developmentApi = server.Url("dev/");
        ASSERT_TRUE(StoredSettings::SetInt("HasSeenTutorial1", 1));
        scene.Boot(false, [this](menutest::SceneParts& p) {
            // Created only when there is no instance yet, so the scene does not end up with two.
            if (!velmora::AppManager::Instance())
                GameObject::Create("AppManager")->AddComponent<velmora::AppManager>();
            manager = &velmora::BuildMenuManager(screentest::SafeArea(p));
            // A value that no route or typed code uses, so finding it in LastChannel proves that
            // the default was taken.
            manager->defaultChannel = "fallback";
            velm = GameObject::Create("_main")->AddComponent<Velm>();
            // Other code reaches the controller through the static instance, and the controller
            // reaches the panels through menuMgr; both links are made by hand here.
            Velm::SetInstance(velm);
            velm->menuMgr = manager;
        });
        scene.Settle();
        // Set after the scene has settled, so each test starts on the server whose routes are
        // under prod/, whatever ran during the boot.
        ArcClient::production = true;
    }
    // Runs while the scene is still alive; the scene's own resets follow later, when the fixture's
    // members are destroyed.
    void TearDown() override {
        velmora::BackendBuildSettings::Current() = {};
        velmora::ResetScreensState();
    }

    // Tests wrap this in ASSERT_TRUE, because the expectations after it mean nothing unless the
    // awaited state was reached.
    bool Step(const std::function<bool()>& done) {
        return testsupport::StepUntil(scene.eng(), done);
    }
    // The names of the panels shown now.
    std::vector<std::string> ActivePanels() {
        std::vector<std::string> out;
        // Empty slots in the panel list are skipped. activeSelf is the panel's own switch, so an
        // inactive parent does not hide a panel from this list.
        for (auto& panel : manager->menuPanels)
            if (panel && panel->activeSelf()) out.push_back(panel->name);
        return out;
    }
    std::string ErrorShown() { return manager->errorText->text(); }
    // Requests whose path starts with `prefix`.
    size_t RequestsUnder(const std::string& prefix) {
        size_t n = 0;
        for (const auto& r : server.requests())
            n += r.path.rfind(prefix, 0) == 0;
        return n;
    }
    // Routes answering a keyword with a brand id and the brand with its skin keys.
    void ServeBrand(const std::string& keyword, const std::string& extra = "") {
        // Every keyword leads to the same brand id, b7, so the brand route does not depend on the
        // keyword.
        server.ServeJson("prod/keywords/" + keyword, R"({"id":"b7"})");
        // extra goes in just before the closing brace and must therefore begin with its own comma,
        // such as ,"key":1 in JSON. Left empty, the object simply closes after the fourth colour.
        server.ServeJson("prod/brands/b7",
                         R"({"id":"b7","name":"Harbour","menuBgColor":"#112233",)"
                         R"("menuTxtColor":"#ffffff","menuBgColorActive":"#445566",)"
                         R"("menuTxtColorActive":"#000000")" +
                             extra + "}");
    }
};

// Panel 3 is the only one that may turn, and only to landscape-left.
struct RotationCase {
    int panel;
    const char* shown;
    // Both the expected rotation flag and, for this panel, the expected isLandscape; its opposite
    // is the expected state of the root canvas.
    bool landscapeLeft;
};

class SelectPanel : public PanelMenu, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(SelectPanel, ShowsOnlyThatPanelWithItsRotationRules) {
    const RotationCase& c = GetParam();
    // These three flags start at the opposite of what is expected below, so a SelectPanel that
    // left one alone would fail.
    engine::Screen::autorotateToLandscapeRight = true;
    engine::Screen::autorotateToPortraitUpsideDown = true;
    engine::Screen::autorotateToLandscapeLeft = !c.landscapeLeft;
    // isLandscape on and the canvas off are what a landscape panel leaves behind. Panel 3 must
    // keep both as they are, and each portrait panel must turn both round.
    manager->isLandscape = true;
    auto* canvas = engine::CreateUIObject("RootCanvas")->AddComponent<engine::Canvas>();
    canvas->SetEnabled(false);
    manager->rootCanvas = canvas;

    manager->SelectPanel(c.panel);
    EXPECT_EQ(manager->currentMenuPanel, c.panel);
    EXPECT_EQ(ActivePanels(), std::vector<std::string>{c.shown});
    EXPECT_TRUE(engine::Screen::autorotateToPortrait);
    EXPECT_EQ(engine::Screen::autorotateToLandscapeLeft, c.landscapeLeft);
    EXPECT_FALSE(engine::Screen::autorotateToLandscapeRight);
    EXPECT_FALSE(engine::Screen::autorotateToPortraitUpsideDown);
    // Only a portrait panel gives the root canvas back and ends landscape.
    EXPECT_EQ(canvas->enabled(), !c.landscapeLeft);
    EXPECT_EQ(manager->isLandscape, c.landscapeLeft);
}

// Without a name generator the cases are numbered 0 to 6 in this order, so inserting one in the
// middle renames those after it.
INSTANTIATE_TEST_SUITE_P(Panels, SelectPanel,
                         ::testing::Values(RotationCase{3, "ExperiencePanel", true},
                                           RotationCase{0, "IntroPanel", false},
                                           RotationCase{2, "CodePanel", false},
                                           RotationCase{4, "LoadingPanel", false},
                                           RotationCase{5, "ErrorPanel", false},
                                           RotationCase{8, "FeaturedChannelsPanel", false},
                                           RotationCase{9, "ChannelGalleryPanel", false}));

TEST_F(PanelMenu, StartsOnTheLoadingPanelAsReturnTargetAndAnUnknownPanelShowsNone) {
    EXPECT_EQ(manager->menuToReturnTo, 4);
    EXPECT_TRUE(ActivePanels().empty());
    // A panel is shown first so that the empty list afterwards proves the unknown number hid it,
    // and not merely that nothing was on screen.
    manager->SelectPanel(2);
    engine::LogCapture log;
    manager->SelectPanel(7);
    EXPECT_TRUE(ActivePanels().empty());
    EXPECT_TRUE(log.Contains("No menu panel 7"));
}

TEST_F(PanelMenu, ButtonsSelectTheirPanels) {
    struct Case {
        void (MenuManager::*handler)();
        int panel;
    };
    // Differs from the starting value 4, so Back reaching panel 9 shows that it follows this
    // field.
    manager->menuToReturnTo = 9;
    for (const Case& c :
         {Case{&MenuManager::OnButton_Code, 2}, Case{&MenuManager::OnButton_Channel, 9},
          Case{&MenuManager::OnButton_MenuBack, 9}}) {
        // Leaves the expected panel before each handler. Without it the Back case would pass by
        // doing nothing, as the case before it already ends on 9.
        manager->SelectPanel(0);
        (manager->*c.handler)();
        EXPECT_EQ(manager->currentMenuPanel, c.panel);
    }
    engine::LogCapture log;
    manager->OnButton_Info();
    EXPECT_TRUE(log.Contains("Info button tapped"));
    // A built featured list is shown again without a request.
    manager->builtFeaturedChannels = true;
    manager->OnButton_FeaturedChannels();
    EXPECT_EQ(manager->currentMenuPanel, 8);
    EXPECT_TRUE(server.RequestsTo("/prod/channels/featured").empty());
}

TEST_F(PanelMenu, HandlersAnswerByName) {
    EXPECT_TRUE(manager->gameObject()->SendMessage("OnButton_Code"));
    EXPECT_EQ(manager->currentMenuPanel, 2);
    // Served under "quorlen" because that is the keyword an empty channel name turns into.
    ServeBrand("quorlen");
    EXPECT_TRUE(manager->gameObject()->SendMessage("OnChangeChannel", std::string()));
    ASSERT_TRUE(Step([&] { return server.RequestsTo("/prod/keywords/quorlen").size() == 1; }));
    EXPECT_TRUE(
        manager->gameObject()->SendMessage("OnButton_LoadExperience", std::string("nowhere")));
    // No frame is run in between: the failed search for the item reports its error within the
    // call.
    EXPECT_EQ(ErrorShown(), "Couldn't find channel item with id: nowhere");
    EXPECT_FALSE(manager->gameObject()->SendMessage("OnButton_Unknown"));
}

TEST_F(PanelMenu, LoadErrorMenuShowsTheTextOnTheErrorPanel) {
    manager->LoadErrorMenu("It broke");
    EXPECT_EQ(ActivePanels(), std::vector<std::string>{"ErrorPanel"});
    EXPECT_EQ(ErrorShown(), "It broke");
}

TEST_F(PanelMenu, LegacyFeaturedListMakesOneBlankButtonPerChannelAndLandsOnTheFeaturedPanel) {
    server.ServeJson("prod/channels/featured",
                     R"([{"id":"1","name":"Harbour","keyword":"harb","logo":{"url":"L"}},)"
                     R"({"id":"2","name":"Dunes"},{"id":"3","name":"Fjord"}])");
    manager->LoadFeaturedChannels();
    // The loading panel is up as soon as the call returns, before any answer can have been
    // handled.
    EXPECT_EQ(manager->currentMenuPanel, 4);
    ASSERT_TRUE(Step([&] { return manager->builtFeaturedChannels; }));
    EXPECT_EQ(manager->currentMenuPanel, 8);
    EXPECT_EQ(ActivePanels(), std::vector<std::string>{"FeaturedChannelsPanel"});
    EXPECT_TRUE(MenuManager::hasShownSplash);
    ASSERT_EQ(manager->featuredChannelsData.channels.size(), 3u);
    EXPECT_EQ(manager->featuredChannelsData.channels[0].channelKeyword, "harb");
    EXPECT_EQ(manager->featuredChannelsData.channels[0].logoUrl, "L");
    EXPECT_EQ(manager->featuredChannelsData.channels[2].channelName, "Fjord");
    engine::Transform* content = manager->featuredScrollContentRT->transform();
    EXPECT_EQ(content->childCount(), 3);

    // Built again (the introduction's hook runs it too): the same three buttons.
    manager->builtFeaturedChannels = false;
    // The flag was cleared first because the wait below watches it; left true, the wait would end
    // before the second answer. Three children afterwards, not six, show that the earlier buttons
    // were replaced.
    manager->LoadFeaturedChannels();
    ASSERT_TRUE(Step([&] { return manager->builtFeaturedChannels; }));
    EXPECT_EQ(content->childCount(), 3);
}

TEST_F(PanelMenu, AFailedLegacyFeaturedListStillEndsOnTheFeaturedPanel) {
    server.ServeError("prod/channels/featured", 500, "down");
    manager->OnButton_FeaturedChannels();
    // The flag is set after a failure too. Since a set flag makes the button show the list without
    // asking again, a later tap would bring back the empty panel.
    ASSERT_TRUE(Step([&] { return manager->builtFeaturedChannels; }));
    EXPECT_EQ(manager->currentMenuPanel, 8);
    EXPECT_TRUE(manager->featuredChannelsData.channels.empty());
    EXPECT_EQ(manager->featuredScrollContentRT->transform()->childCount(), 0);
}

TEST_F(PanelMenu, TheIntroductionsLastPageStartsTheLegacyFeaturedList) {
    server.ServeJson("prod/channels/featured", "[]");
    // Checked before use because an unset hook cannot be called.
    ASSERT_TRUE(velmora::IntroductionMenu::startFeaturedChannels);
    velmora::IntroductionMenu::startFeaturedChannels();
    ASSERT_TRUE(Step([&] { return manager->builtFeaturedChannels; }));
    EXPECT_EQ(server.RequestsTo("/prod/channels/featured").size(), 1u);
}

// OnChangeChannel: the keyword asked for, "quorlen" for an empty one.
struct ChannelCase {
    const char* code;
    const char* keyword;
};

class ChangeChannel : public PanelMenu, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(ChangeChannel, LooksUpTheKeywordThenTheBrandAndStoresTheChannel) {
    const ChannelCase& c = GetParam();
    ServeBrand(c.keyword);
    // The capture has to be open before the call, since the wait below looks for a line in it.
    engine::LogCapture log;
    manager->OnChangeChannel(c.code);
    EXPECT_EQ(manager->currentMenuPanel, 4);
    // This line is logged once the brand has arrived, the second of the two requests, so both
    // counts can be read after it.
    ASSERT_TRUE(Step([&] { return log.ContainsSubstring("Menu json fetched: "); }));
    EXPECT_EQ(server.RequestsTo(std::string("/prod/keywords/") + c.keyword).size(), 1u);
    EXPECT_EQ(server.RequestsTo("/prod/brands/b7").size(), 1u);
    // What is stored is the keyword and not the brand id: "quorlen" for the empty code, never b7.
    EXPECT_EQ(StoredSettings::GetString("LastChannel"), c.keyword);
    EXPECT_TRUE(log.ContainsSubstring("Brand ID json fetched: "));
}

INSTANTIATE_TEST_SUITE_P(Codes, ChangeChannel,
                         ::testing::Values(ChannelCase{"", "quorlen"},
                                           ChannelCase{"harbour", "harbour"}));

TEST_F(PanelMenu, AHeaderUrlIsStoredAndAnEmptyOneTakesTheStoredUrl) {
    ServeBrand("harbour");
    manager->LoadChannel("harbour", "http://pictures/h.png");
    // Read without running a frame, so the address is stored by the call itself and does not wait
    // for the look-up.
    EXPECT_EQ(StoredSettings::GetString("LastHeaderURL"), "http://pictures/h.png");
    manager->LoadChannel("harbour", "");
    // An empty address must not overwrite the stored one.
    EXPECT_EQ(StoredSettings::GetString("LastHeaderURL"), "http://pictures/h.png");
}

// A failed keyword look-up stores the default channel and leaves for the menus; an answer
// without an id counts as failed.
struct LookUpFailure {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    int status;
    const char* body;
};

class FailedKeyword : public PanelMenu, public ::testing::WithParamInterface<LookUpFailure> {};

TEST_P(FailedKeyword, StoresTheDefaultChannelAndLeaves) {
    const LookUpFailure& c = GetParam();
    server.ServeJson("prod/keywords/nowhere", c.body, c.status);
    // A marker to wait on. The wait ends at any change of the value, and the exact check after it
    // then reports a wrong channel by name instead of as a timeout.
    ASSERT_TRUE(StoredSettings::SetString("LastChannel", "before"));
    manager->OnChangeChannel("nowhere");
    ASSERT_TRUE(Step([&] { return StoredSettings::GetString("LastChannel") != "before"; }));
    EXPECT_EQ(StoredSettings::GetString("LastChannel"), "fallback");
    // A failed keyword gives no brand id, so the second request must not be made, not even for the
    // 200 answer that lacks an id.
    EXPECT_EQ(RequestsUnder("/prod/brands/"), 0u);
    // The scene change is carried out by the engine while frames run, so the active scene is read
    // only after two of them.
    scene.eng().RunFrames(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->buildIndex(), 0) << "left for staging";
}

INSTANTIATE_TEST_SUITE_P(Answers, FailedKeyword,
                         ::testing::Values(LookUpFailure{"NotFound", 404, R"({"error":"x"})"},
                                           LookUpFailure{"NoId", 200, R"({"name":"x"})"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanelMenu, SaveLastChannelInfoStoresTheColoursAndTheSplashPicture) {
    // Width and height differ so that swapping them on the way through PNG and disk would be
    // noticed.
    engine::Texture2D picture(4, 2);
    const auto png = engine::ImageConversion::EncodeToPNG(picture);
    testsupport::FakeResponse answer;
    // Built from iterators because the picture's bytes contain zeros, at which a C string would
    // end.
    answer.body = std::string(png.begin(), png.end());
    answer.contentType = "image/png";
    server.Serve("pictures/splash.png", answer);
    ServeBrand("harbour", R"(,"loadingScreen":{"url":")" + server.Url("pictures/splash.png") +
                              R"(","id":"s1"})");
    engine::LogCapture log;
    manager->OnChangeChannel("harbour");
    // The gallery panel comes up only after the splash picture has been dealt with, which is why
    // the settings and the file can be read straight away.
    ASSERT_TRUE(Step([&] { return manager->CurrentPanel() == MenuManager::kChannelGalleryPanel; }));
    // The four settings follow the brand's keys in the order menuBgColor, menuTxtColor,
    // menuBgColorActive, menuTxtColorActive.
    EXPECT_EQ(StoredSettings::GetString("LastChannel_Color1"), "#112233");
    EXPECT_EQ(StoredSettings::GetString("LastChannel_Color2"), "#ffffff");
    EXPECT_EQ(StoredSettings::GetString("LastChannel_Color3"), "#445566");
    EXPECT_EQ(StoredSettings::GetString("LastChannel_Color4"), "#000000");
    const std::string saved = velmora::FileManager::GetLastChannelDirectoryPath() + "splash.png";
    auto stored = velmora::FileManager::LoadImageFile(saved);
    ASSERT_TRUE(stored) << saved;
    EXPECT_EQ(stored->width(), 4);
    EXPECT_EQ(stored->height(), 2);
}

TEST_F(PanelMenu, AMissingSplashPictureOnlyLogs) {
    // No route is served for none.png, so the picture request fails while the brand itself is
    // found.
    ServeBrand("harbour",
               R"(,"loadingScreen":{"url":")" + server.Url("pictures/none.png") + R"("})");
    engine::LogCapture log;
    manager->OnChangeChannel("harbour");
    ASSERT_TRUE(Step([&] { return manager->CurrentPanel() == MenuManager::kChannelGalleryPanel; }));
    EXPECT_TRUE(log.Contains("Error loading splash image (maybe no image): " +
                             server.Url("pictures/none.png")));
    EXPECT_FALSE(velmora::FileManager::FileExists(
        velmora::FileManager::GetLastChannelDirectoryPath() + "splash.png"));
    // The colours are stored even though the picture failed, and the wait above shows that the
    // gallery still opens.
    EXPECT_EQ(StoredSettings::GetString("LastChannel_Color1"), "#112233");
}

// The code panel's field: the server switch, an empty field, a code, a channel keyword.
TEST_F(PanelMenu, TheServerSwitchCodeFlipsTheServerAndStoresIt) {
    for (bool production : {true, false}) {
        ArcClient::production = production;
        // Both keys are filled in each round, so their absence afterwards proves that the switch
        // removed them.
        ASSERT_TRUE(StoredSettings::SetString("LastChannel", "harbour"));
        ASSERT_TRUE(StoredSettings::SetString("NextAction", "channelMenu"));
        manager->customExperienceInputField->SetText("#ssujbe");
        // The argument "[custom]" stands for the text in the input field; any other argument is
        // taken as an item id.
        manager->OnButton_LoadExperience("[custom]");
        EXPECT_EQ(ArcClient::production, !production);
        // The setting holds the server switched to: 1 for production, 0 for development. Starting
        // from production it must read 0, and the default of -1 keeps an absent key from passing
        // as that 0.
        EXPECT_EQ(StoredSettings::GetInt("LastServer", -1), production ? 0 : 1);
        EXPECT_FALSE(StoredSettings::HasKey("LastChannel"));
        EXPECT_FALSE(StoredSettings::HasKey("NextAction"));
    }
    // The switch code must not be looked up as a channel keyword on either server.
    EXPECT_EQ(RequestsUnder("/prod/keywords/") + RequestsUnder("/dev/keywords/"), 0u);
}

TEST_F(PanelMenu, TheCodeFieldGoesToTheCodeOrTheChannelPath) {
    manager->customExperienceInputField->SetText("");
    manager->OnButton_LoadExperience("[custom]");
    EXPECT_EQ(manager->currentMenuPanel, 2) << "an empty field asks again";

    // A dotted code is looked up by its keywords, upper-cased.
    server.ServeError("prod/keywords/HARB/TOUR", 404, "no");
    // The dot becomes a slash and the letters are raised, so "harb.tour" is requested as
    // HARB/TOUR.
    manager->customExperienceInputField->SetText("harb.tour");
    manager->OnButton_LoadExperience("[custom]");
    EXPECT_EQ(manager->currentMenuPanel, 4);
    ASSERT_TRUE(Step([&] { return manager->currentMenuPanel == 5; }));
    EXPECT_EQ(ErrorShown(), "Invalid code, please check and try again");
    EXPECT_EQ(server.RequestsTo("/prod/keywords/HARB/TOUR").size(), 1u);

    // Anything else is a channel keyword.
    ServeBrand("harbour");
    engine::LogCapture log;
    manager->customExperienceInputField->SetText("harbour");
    manager->OnButton_LoadExperience("[custom]");
    ASSERT_TRUE(Step([&] { return log.ContainsSubstring("Menu json fetched: "); }));
    // Text without a dot keeps its case, unlike the dotted code above.
    EXPECT_EQ(server.RequestsTo("/prod/keywords/harbour").size(), 1u);
}

TEST_F(PanelMenu, AnItemIdNotInTheCurrentChannelShowsThePanelError) {
    engine::LogCapture log;
    manager->OnButton_LoadExperience("x9");
    // The id is searched for among the items already held, so the error is there when the call
    // returns, with no frame run.
    EXPECT_EQ(manager->currentMenuPanel, 5);
    EXPECT_EQ(ErrorShown(), "Couldn't find channel item with id: x9");
    EXPECT_TRUE(log.Contains("Couldn't find channel item with id: x9"));
}

TEST_F(PanelMenu, ADottedCodeWhoseBundleCannotBeDownloadedShowsTheDownloadError) {
    // The look-up succeeds and names a bundle, but nothing is served at its address, so this
    // failure belongs to the download and has a different text from the 404 on the keyword.
    server.ServeJson("prod/keywords/HARB/TOUR",
                     R"({"id":"e5","zorv":{"url":")" + server.Url("files/missing.zorv") + R"("}})");
    manager->customExperienceInputField->SetText("harb.tour");
    manager->OnButton_LoadExperience("[custom]");
    ASSERT_TRUE(Step([&] { return manager->currentMenuPanel == 5; }));
    EXPECT_EQ(ErrorShown(),
              "ERROR: could not download experience -- check to make sure the name is correct and "
              "you have working connection");
    EXPECT_EQ(StoredSettings::GetString("LastChannel"), "harb") << "the brand part as typed";
    // A failed download must leave no file behind, or the experience would later pass for a cached
    // one.
    EXPECT_FALSE(velmora::FileManager::FileExists(velmora::FileManager::GetFilePath("e5")));
}

TEST_F(PanelMenu, TheControllersPanelErrorsReachTheErrorPanel) {
    server.ServeError("prod/experiences/e1", 404, "no");
    // Called on the controller, not on the manager: the error has to travel through the menuMgr
    // link made in SetUp.
    velm->LoadExperienceFromId("e1");
    ASSERT_TRUE(Step([&] { return manager->currentMenuPanel == 5; }));
    EXPECT_EQ(ErrorShown(), "Invalid experience id, please check and try again");
}

// The in-place path: an item of the current legacy channel is downloaded into its legacy
// folder (or taken from it) and loaded under the controller's AR anchor.
struct InPlace : PanelMenu {
    GameObject* anchor = nullptr;
    // Serves a bundle under files/, makes it the only item of the controller's current channel and
    // gives the controller an anchor to load under. The default version 0.1 lies below the 2.4.0
    // the tests give the app and loads; 9.0 lies above it and is refused.
    void Offer(const std::string& id, const std::string& version = "0.1") {
        // children is a list with one object in it, which is why its braces are nested one level
        // deeper.
        const engine::serialize::Json root = {{"name", "AnchorForAR"},
                                              {"children", {{{"name", "Marker"}}}}};
        const auto bytes = testsupport::BundleBuilder()
                               .Json("Data", "ExperienceInfo", "data.json", {{"version", version}})
                               .Json("AnchorForAR", "GameObject", "anchor.json", root)
                               .Build();
        testsupport::FakeResponse answer;
        answer.body = std::string(bytes.begin(), bytes.end());
        answer.contentType = "application/octet-stream";
        server.Serve("files/" + id + ".zorv", answer);
        auto channel = std::make_shared<velmora::ChannelGalleryChannelData>();
        velmora::ChannelGalleryChannelData::Experience item;
        item.id = id;
        item.zorvUrl = server.Url("files/" + id + ".zorv");
        channel->experiences.push_back(item);
        velm->currentChannelItems = channel;
        anchor = GameObject::Create("ARAnchor");
        // The anchor starts inactive; Loaded looks through its transform, which finds children of
        // an inactive object as well.
        anchor->SetActive(false);
        velm->arAnchor = anchor;
    }
    // The bundle's root is called AnchorForAR but is looked for as ExperienceAnchor; Marker
    // directly beneath it shows that the bundle's own tree was attached. Offer must have run, or
    // anchor is null.
    bool Loaded() { return anchor->transform()->Find("ExperienceAnchor/Marker") != nullptr; }
};

TEST_F(InPlace, AnItemOfTheChannelIsDownloadedCachedAndShownInTheExperiencePanel) {
    Offer("e7");
    velm->version = "2.4.0";
    manager->OnButton_LoadExperience("e7");
    // Waits for both, since the tree and the panel need not appear in the same frame.
    ASSERT_TRUE(Step([&] { return Loaded() && manager->currentMenuPanel == 3; }));
    const std::string path = velmora::FileManager::GetFilePath("e7");
    EXPECT_TRUE(velmora::FileManager::HasLocalCache("e7"));
    const auto& pool = velmora::CacheManager::Instance().experiencesCachePool.objects;
    ASSERT_FALSE(pool.empty());
    // The newest entry of the pool is the last one, so the download just made is expected there.
    EXPECT_EQ(pool.back().path, path);
    EXPECT_EQ(server.RequestsTo("/files/e7.zorv").size(), 1u);

    // Cached now: a second load reads the folder, a custom one downloads again.
    velm->LoadExperience("e7", false);
    ASSERT_TRUE(Step([&] { return velm->currentLoadedAssetBundle != nullptr; }));
    // Extra frames give an unwanted download time to reach the server; otherwise a count of 1
    // might only mean that it was read too early.
    scene.eng().RunFrames(5);
    EXPECT_EQ(server.RequestsTo("/files/e7.zorv").size(), 1u);
    // With true as second argument the cached file is passed over, so the request count has to
    // rise to 2.
    velm->LoadExperience("e7", true);
    ASSERT_TRUE(Step([&] { return server.RequestsTo("/files/e7.zorv").size() == 2; }));
}

TEST_F(InPlace, AChannelTypedInTheCodeFieldOpensItsGalleryAndAnItemLoadsFromIt) {
    // Used here for the served file and the anchor; the channel it sets is dropped on the next
    // line.
    Offer("e9");
    velm->currentChannelItems.reset();  // the gallery gives the items
    // The item comes from the brand's gallery this time: the zorv entry's id is what the later
    // load asks for, and its url is where the bundle is fetched.
    ServeBrand("harbour", R"(,"galleryItems":[{"zorv":{"id":"e9","name":"Tour","url":")" +
                              server.Url("files/e9.zorv") + R"("}}])");
    manager->customExperienceInputField->SetText("harbour");
    manager->OnButton_LoadExperience("[custom]");
    ASSERT_TRUE(Step([&] { return manager->currentMenuPanel == 9; }));
    ASSERT_TRUE(velm->currentChannelItems);
    ASSERT_EQ(velm->currentChannelItems->experiences.size(), 1u);
    EXPECT_EQ(StoredSettings::GetString("LastChannel"), "harbour");
    manager->OnButton_LoadExperience("e9");
    ASSERT_TRUE(Step([&] { return Loaded() && manager->currentMenuPanel == 3; }));
}

TEST_F(InPlace, ABundleForANewerAppShowsTheOutdatedError) {
    // App 2.4.0 against a bundle that asks for 9.0: the file can be downloaded, but the version
    // check has to stop it before anything is attached.
    Offer("e8", "9.0");
    velm->version = "2.4.0";
    velm->LoadExperience("e8", false);
    ASSERT_TRUE(Step([&] { return manager->currentMenuPanel == 5; }));
    EXPECT_EQ(ErrorShown(),
              "ERROR: app outdated, please update via testflight to load this experience");
    EXPECT_FALSE(Loaded());
}

TEST_F(PanelMenu, DeletingAnExperienceRemovesItsLegacyFolderAndLeaves) {
    const std::string path = velmora::FileManager::GetFilePath("e3");
    ASSERT_TRUE(velmora::FileManager::CreateDirectoryIfNeeded(path));
    ASSERT_TRUE(velmora::FileManager::SaveFile(path, std::string_view("bundle")));
    // Makes sure the folder counts as cached first; without this the check after the deletion
    // could pass on a file that was never seen.
    ASSERT_TRUE(velmora::FileManager::HasLocalCache("e3"));
    manager->OnButton_DeleteExperience("e3");
    EXPECT_FALSE(velmora::FileManager::HasLocalCache("e3"));
    // The file has a folder of its own, and that whole folder has to go, not just the file in it.
    EXPECT_FALSE(fs::exists(fs::path(path).parent_path()));
    scene.eng().RunFrames(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->buildIndex(), 0);
}

TEST_F(PanelMenu, BackStoresTheChannelMenuAsNextAction) {
    manager->OnButton_Back();
    // One of the two settings that the server switch removes again.
    EXPECT_EQ(StoredSettings::GetString("NextAction"), "channelMenu");
}

// ---- the skin

const WhiteLabelInfo kSkin{nullptr,
                           nullptr,
                           {0.1f, 0.2f, 0.3f, 1},
                           {0.4f, 0.5f, 0.6f, 1},
                           {0.7f, 0.8f, 0.9f, 1},
                           {0.9f, 0.1f, 0.2f, 1}};

// Takes the colour by value, so the shared skin constants stay as they are.
engine::Color Alpha(engine::Color c, float a) {
    c.a = a;
    return c;
}

// An empty optional means that the kind must leave that graphic alone, at the black it was built
// with.
struct SkinCase {
    const char* name;
    Skinner::SkinnedType type;
    // What the kind colours: the object's own image, its first child text, its second image.
    std::optional<engine::Color> image, text, second;
};

class Skinning : public PanelMenu, public ::testing::WithParamInterface<SkinCase> {
  public:
    engine::Image* image = nullptr;
    engine::Image* second = nullptr;
    engine::Text* text = nullptr;

    GameObject* Build() {
        GameObject* g = engine::CreateUIObject("Skinned");
        // Kept inactive while it is put together, so the Skinner is not enabled before its type is
        // set. Each test decides when to switch the object on.
        g->SetActive(false);
        image = g->AddComponent<engine::Image>();
        GameObject* label = engine::CreateUIObject("Label", g->transform());
        text = label->AddComponent<engine::Text>();
        GameObject* top = engine::CreateUIObject("Top", g->transform());
        second = top->AddComponent<engine::Image>();
        // Black is none of the skin's colours, so any colouring shows.
        for (auto* c : std::initializer_list<engine::Graphic*>{image, text, second})
            c->color = engine::Color::black();
        g->AddComponent<Skinner>()->skinnedType = GetParam().type;
        return g;
    }
    void ExpectSkinned() {
        const SkinCase& c = GetParam();
        // value_or turns "not coloured" into a check for black, so the logo case verifies that all
        // three graphics stay untouched.
        EXPECT_EQ(image->color, c.image.value_or(engine::Color::black()));
        EXPECT_EQ(text->color, c.text.value_or(engine::Color::black()));
        EXPECT_EQ(second->color, c.second.value_or(engine::Color::black()));
    }
    void ExpectUntouched() {
        for (auto* c : std::initializer_list<engine::Graphic*>{image, text, second})
            EXPECT_EQ(c->color, engine::Color::black());
    }
};

TEST_P(Skinning, NothingBeforeASkinThenColoursByKindAtOnce) {
    GameObject* g = Build();
    // Enabling with no skin chosen must change nothing. This relies on the skin, which is static,
    // having been cleared after the previous test.
    g->SetActive(true);
    ExpectUntouched();
    // No frame runs before the check, so the call itself has to reach the Skinners that are
    // enabled.
    MenuManager::SkinChannel(kSkin);
    ExpectSkinned();
}

TEST_P(Skinning, EnabledAfterTheSkinItIsColouredAtOnce) {
    MenuManager::SkinChannel(kSkin);
    GameObject* g = Build();
    // The skin is already chosen, but an object that has not been enabled must not have picked it
    // up yet.
    ExpectUntouched();
    g->SetActive(true);
    ExpectSkinned();
}

TEST_P(Skinning, ADisabledSkinnerIgnoresSkinChanges) {
    GameObject* g = Build();
    g->SetActive(true);
    // Enabled once and then disabled, so this covers a Skinner that has stopped listening and not
    // one that never started.
    g->SetActive(false);
    MenuManager::SkinChannel(kSkin);
    ExpectUntouched();
}

// Has to stay below kSkin: globals of one file are initialised in the order they are defined, and
// a copy made earlier could hold zeros.
const engine::Color kC1 = kSkin.color1, kC2 = kSkin.color2, kC3 = kSkin.color3, kC4 = kSkin.color4;

// uiButton is menuButton with the image at half alpha, and infoButton gives colour 2 to the second
// image in place of the text. Only the gallery item kind uses colours 3 and 4 here.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Skinning,
    ::testing::Values(
        SkinCase{"menuButton", Skinner::SkinnedType::menuButton, kC1, kC2, std::nullopt},
        SkinCase{"galleryItemButton", Skinner::SkinnedType::galleryItemButton, kC3, kC4,
                 std::nullopt},
        SkinCase{"logo", Skinner::SkinnedType::logo, std::nullopt, std::nullopt, std::nullopt},
        SkinCase{"infoButton", Skinner::SkinnedType::infoButton, kC1, std::nullopt, kC2},
        SkinCase{"uiButton", Skinner::SkinnedType::uiButton, Alpha(kC1, 0.5f), kC2, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanelMenu, TheLoadingScreenKindColoursItsNamedChildren) {
    GameObject* g = engine::CreateUIObject("Loading");
    g->SetActive(false);
    auto child = [&](GameObject* parent, const char* name) {
        return engine::CreateUIObject(name, parent->transform());
    };
    auto* background = child(g, "ColorBackground")->AddComponent<engine::Image>();
    // The bar and the text sit under the bar's background, not directly under the object, so the
    // Skinner has to find them at that depth.
    GameObject* barBackground = child(g, "LoadingBarBackground");
    auto* barBack = barBackground->AddComponent<engine::Image>();
    auto* bar = child(barBackground, "LoadingBar")->AddComponent<engine::Image>();
    auto* text = child(barBackground, "LoadingText")->AddComponent<engine::Text>();
    g->AddComponent<Skinner>()->skinnedType = Skinner::SkinnedType::loadingMenu;
    MenuManager::SkinChannel(kSkin);
    g->SetActive(true);
    EXPECT_EQ(background->color, kC3);
    // The same colour as the bar, but at alpha 0.2 so that the filled part stands out against it.
    EXPECT_EQ(barBack->color, Alpha(kC4, 0.2f));
    EXPECT_EQ(bar->color, kC4);
    EXPECT_EQ(text->color, kC4);
}

TEST_F(PanelMenu, TheSplashKindShowsTheSkinsPictureAndAReferenceSetInTheSceneWins) {
    GameObject* g = engine::CreateUIObject("Splash");
    g->SetActive(false);
    // The Skinner's own object has an image too, so there are two candidates and the reference set
    // below decides between them.
    auto* own = g->AddComponent<engine::Image>();
    auto* chosen = engine::CreateUIObject("Chosen", g->transform())->AddComponent<engine::Image>();
    auto* skinner = g->AddComponent<Skinner>();
    skinner->skinnedType = Skinner::SkinnedType::splashImage;
    skinner->splash_image = chosen;
    g->SetActive(true);
    // A copy, because kSkin holds no pictures and is shared by the other tests.
    WhiteLabelInfo skin = kSkin;
    skin.splashImage = std::make_shared<engine::Texture2D>(8, 4);
    MenuManager::SkinChannel(skin);
    ASSERT_NE(chosen->sprite, nullptr);
    // Compares the pointers: the sprite must use the skin's own texture and not a copy of it.
    EXPECT_EQ(chosen->sprite->texture(), skin.splashImage);
    EXPECT_EQ(own->sprite, nullptr);
    // A skin without a picture leaves the splash as it is.
    const auto before = chosen->sprite;
    MenuManager::SkinChannel(kSkin);
    // The same sprite object as before, so it was neither cleared nor built anew.
    EXPECT_EQ(chosen->sprite, before);
}

}  // namespace
