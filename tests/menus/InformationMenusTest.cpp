/*
 * Runs the about, contact, help and update menus and the two side menus inside a director's scene,
 * and checks the addresses they open, the texts they show and which side entry is emphasised. The
 * fixture first fills the process-wide build settings with test addresses. Each test then calls
 * Boot itself, which swaps the real menus into the director, because some tests must store
 * settings or add a menu beforehand. From there the tests change menus through the director, tap
 * buttons by object path and read the result from the screen or from the list of opened addresses.
 */
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "backend/BuildSettings.h"
#include "core/Velm.h"
#include "engine/core/Application.h"
#include "engine/settings/StoredSettings.h"
#include "menus/AboutMenu.h"
#include "menus/ContactMenu.h"
#include "menus/HelpMenu.h"
#include "menus/HelpWhiteLabelMenu.h"
#include "menus/SideMenu.h"
#include "menus/UpdateAppMenu.h"
#include "menus/Velmora360Menu.h"

namespace {

using engine::GameObject;

using screentest::Shows;
using velmora::BackendBuildSettings;
using velmora::MenuDirector;
using velmora::SideMenu;

struct Information : ::testing::Test {
    menutest::MenuScene scene;
    SideMenu* side = nullptr;
    SideMenu* whiteLabelSide = nullptr;

    // Runs before the test body, so the addresses are in place by the time a test calls Boot.
    void SetUp() override {
        ASSERT_TRUE(engine::StoredSettings::SetInt("HasSeenTutorial1", 1));
        auto& s = BackendBuildSettings::Current();
        s.supportEmail = "help@maker.test";
        s.webSite = "https://maker.test/";
        s.earlyAccessPage = "https://maker.test/early";
        s.storePage = "https://store.test/velmora";
    }
    // The build settings are shared by the whole process; without this the test addresses would
    // leak into later tests.
    void TearDown() override { BackendBuildSettings::Current() = {}; }

    // The optional callback runs last, when the real menus and the version object are in place, so
    // a test can still replace any of them. An empty one is skipped.
    void Boot(const menutest::MenuScene::Customize& more = {}) {
        scene.Boot(false, [this, more](menutest::SceneParts& p) {
            using namespace velmora;
            screentest::Replace(p, p.director->aboutMenu, BuildAboutMenu);
            screentest::Replace(p, p.director->contactMenu, BuildContactMenu);
            screentest::Replace(p, p.director->helpMenu, BuildHelpMenu);
            screentest::Replace(p, p.director->helpWhiteLabel, BuildHelpWhiteLabelMenu);
            screentest::Replace(p, p.director->velmora360Menu, BuildVelmora360Menu);
            screentest::Replace(p, p.director->updateAppMenu, BuildUpdateAppMenu);
            for (auto* field : {&p.director->publicSideMenu, &p.director->whiteLabelSideMenu})
                if (auto* old = field->get()) {
                    // The new side menu is later found by its path. Renaming the old object first
                    // keeps it from matching that path, even if it is still in the hierarchy for a
                    // moment.
                    old->name = "Replaced";
                    engine::Destroy(old);
                }
            side = &BuildSideMenu(*p.canvas);
            whiteLabelSide = &BuildWhiteLabelSideMenu(*p.canvas);
            // The director refers to side menus by game object, while the tests need the
            // components, so both are kept.
            p.director->publicSideMenu = side->gameObject();
            p.director->whiteLabelSideMenu = whiteLabelSide->gameObject();
            GameObject* main = GameObject::Create("_main");
            auto* velm = main->AddComponent<Velm>();
            // The version and build number together give the text "v2.4.0 (318)" that the contact
            // and side menus are expected to show.
            velm->version = "2.4.0";
            velm->buildNumber = 318;
            Velm::SetInstance(velm);
            if (more) more(p);
        });
        scene.Settle();
    }
    // Settling lets the change of menu finish, so a tap that follows meets the new menu.
    void Show(velmora::Menu* m) {
        scene.director().ChangeMenu(m);
        scene.Settle();
    }
};

TEST_F(Information, EachInformationButtonOpensItsOutsideAddress) {
    Boot();
    auto& d = scene.director();
    struct Case {
        velmora::Menu* menu;
        const char* button;
        const char* url;
    };
    // The expected addresses derive from SetUp: the mail links join "mailto:", the support address
    // and a fixed subject, while the other buttons open the configured page unchanged.
    for (const Case& c : {
             Case{d.aboutMenu.get(), "AboutMenu/LearnMoreButton", "https://maker.test/"},
             Case{d.velmora360Menu.get(), "Velmora360Menu/LearnMoreButton",
                  "https://maker.test/early"},
             Case{d.helpMenu.get(), "HelpMenu/ContactUsButton",
                  "mailto:help@maker.test?subject=Velmora"},
             Case{d.helpWhiteLabel.get(), "HelpWhiteLabel/ContactUsButton",
                  "mailto:help@maker.test?subject=Velmora"},
             Case{d.contactMenu.get(), "ContactMenu/ContactUsButton",
                  "mailto:help@maker.test?subject=Velmora"},
             Case{d.updateAppMenu.get(), "UpdateAppMenu/UpdateButton",
                  "https://store.test/velmora"},
         }) {
        Show(c.menu);
        // The list of opened addresses keeps growing, so each case compares with its size just
        // before the tap.
        const size_t before = engine::Application::openedUrls().size();
        screentest::Tap(scene.eng(), std::string("MenuCanvas/SafeArea/") + c.button);
        // Asserted rather than expected: if nothing was opened, back() would return the previous
        // case's address or read an empty list.
        ASSERT_EQ(engine::Application::openedUrls().size(), before + 1) << c.button;
        EXPECT_EQ(engine::Application::openedUrls().back(), c.url);
    }
}

TEST_F(Information, TheUpdateMenuNamesTheStoreAndTheContactMenuTheVersion) {
    Boot();
    Show(scene.director().updateAppMenu.get());
    EXPECT_TRUE(
        Shows("We've added some new features that require an app update.\n\nIf the update "
              "hasn't yet propagated on the Google Play Store in your region, please wait "
              "and try again later."));
    Show(scene.director().contactMenu.get());
    EXPECT_TRUE(Shows("v2.4.0 (318)"));
}

// A menu class of one of the entries, specialised.
class BrandedAboutMenu : public velmora::AboutMenu {};

TEST_F(Information, TheSideMenuEmphasisesTheEntryOfTheCurrentMenuAlsoForASubclass) {
    velmora::Menu* branded = nullptr;
    // Capturing by reference is fine here because Boot runs the callback before it returns.
    Boot([&](menutest::SceneParts& p) {
        GameObject* g = engine::CreateUIObject("BrandedAbout", screentest::SafeArea(p).transform());
        engine::RectOf(g)->Stretch();
        auto* m = g->AddComponent<BrandedAboutMenu>();
        m->transition = std::make_shared<velmora::AppearTransition>();
        // Not the director's about menu: a menu of the about kind in another field.
        if (auto* old = p.director->homeMenu.get()) {
            old->gameObject()->name = "Replaced";
            engine::Destroy(old->gameObject());
        }
        p.director->homeMenu = m;
        branded = m;
    });
    auto& d = scene.director();
    struct Case {
        velmora::Menu* menu;
        int entry;  // -1: none
    };
    // The help menu has no entry. Its -1 equals no index in the loop below, so every entry must
    // then look normal.
    for (const Case& c :
         {Case{d.featuredChannelsMenu.get(), SideMenu::allChannels},
          Case{d.codeMenu.get(), SideMenu::code},
          Case{d.myChannelsMenu.get(), SideMenu::myChannels},
          Case{d.favoritesMenu.get(), SideMenu::favorites}, Case{branded, SideMenu::about},
          Case{d.contactMenu.get(), SideMenu::contact}, Case{d.helpMenu.get(), -1}}) {
        SCOPED_TRACE(c.menu->gameObject()->name);
        Show(c.menu);
        d.OnButton_EnableSideMenu();
        scene.eng().RunFrames(1);
        ASSERT_TRUE(side->gameObject()->activeInHierarchy());
        for (int e = 0; e < SideMenu::kEntryCount; ++e) {
            const engine::Text* t = side->entries[static_cast<size_t>(e)].get();
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->bold(), e == c.entry) << "entry " << e;
            // The current entry gets size 33 and bold type, and the others keep the side menu's
            // own default size. Checking all entries also catches emphasis left over from the
            // previous case.
            EXPECT_EQ(t->fontSize(), e == c.entry ? 33 : static_cast<int>(side->defaultFont))
                << "entry " << e;
        }
        EXPECT_TRUE(Shows("v2.4.0 (318)"));
        d.OnButton_DisableSideMenu();
        scene.eng().RunFrames(1);
        for (const auto& t : side->entries)
            EXPECT_FALSE(t->bold()) << "closing returns every entry to normal";
    }
}

TEST_F(Information, SideMenuEntriesOpenTheirMenuAndCloseTheSideMenu) {
    Boot();
    auto& d = scene.director();
    d.OnButton_EnableSideMenu();
    scene.eng().RunFrames(1);
    // The tap does two things: it changes the current menu and closes the side menu.
    screentest::Tap(scene.eng(), "MenuCanvas/SideMenu/Panel/ContactButton");
    scene.Settle();
    EXPECT_EQ(scene.current(), "contactMenu");
    EXPECT_FALSE(side->gameObject()->activeSelf());

    d.OnButton_EnableSideMenu();
    scene.eng().RunFrames(1);
    // The close button, in contrast, only hides the side menu and leaves the contact menu current.
    screentest::Tap(scene.eng(), "MenuCanvas/SideMenu/CloseButton");
    EXPECT_FALSE(side->gameObject()->activeSelf());
    EXPECT_EQ(scene.current(), "contactMenu");
}

TEST_F(Information, TheWhiteLabelSideMenuShowsTheStoredBrandName) {
    // Stored before Boot, so that the scene starts with a token and a brand. The same side menu
    // button then brings up the white-label version instead of the public one.
    ASSERT_TRUE(engine::StoredSettings::SetString("auth_token", "tok"));
    ASSERT_TRUE(engine::StoredSettings::SetString("brand_id", "b1"));
    ASSERT_TRUE(engine::StoredSettings::SetString("brand_name", "Acme Toys"));
    Boot();
    scene.director().OnButton_EnableSideMenu();
    scene.eng().RunFrames(1);
    ASSERT_TRUE(whiteLabelSide->gameObject()->activeInHierarchy());
    EXPECT_FALSE(side->gameObject()->activeInHierarchy());
    EXPECT_TRUE(Shows("Acme Toys"));
}

}  // namespace
