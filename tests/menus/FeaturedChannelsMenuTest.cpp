// The featured home against the fake backend: cache-then-fetch, pages of ten with the
// load-more row, the carousel, sorting, opening channels and the offline cases.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "backend/ArcClient.h"
#include "backend/BuildSettings.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/ScrollRect.h"
#include "engine/web/WebRequests.h"
#include "menus/FeaturedChannelsMenu.h"
#include "menus/SettingsMenu.h"
#include "spine/AppManager.h"
#include "storage/DataKeeper.h"
#include "storage/FileManager.h"
#include "support/FakeBackend.h"
#include "support/WebPump.h"

namespace {

using engine::GameObject;
using velmora::FeaturedChannelsMenu;

// Path from the canvas to the list's content object, with a trailing slash so that Tap can append
// a row path directly.
constexpr const char* kContent = "MenuCanvas/SafeArea/FeaturedChannelsMenu/List/Content/";

// Channels "Channel {first}" .. "Channel {first + count - 1}", updated on consecutive days.
std::string ChannelsPage(int first, int count) {
    // Names and ids count from first, so (11, 3) yields ch11 to ch13. A count of 0 leaves a valid
    // object with an empty array.
    std::string out = R"({"channels":[)";
    for (int i = first; i < first + count; ++i) {
        if (i != first) out += ",";
        // The number also serves as the day of January, padded to two digits: 9 gives 2026-01-09
        // and 10 gives 2026-01-10. The last channel number must stay at 31 or below for the date
        // to be real.
        out += R"({"id":"ch)" + std::to_string(i) + R"(","name":"Channel )" + std::to_string(i) +
               R"(","description":"d","updatedAt":"2026-01-)" + (i < 10 ? "0" : "") +
               std::to_string(i) + R"(","experiences":2})";
    }
    return out + "]}";
}

// Builds a bare array, not an object with a named list as ChannelsPage does. Numbering starts at
// 0, so the entry at carousel index 1 is "Feature 1" with id f1.
std::string Features(int count) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) {
        if (i) out += ",";
        out += R"({"id":"f)" + std::to_string(i) + R"(","name":"Feature )" + std::to_string(i) +
               R"(","description":"d"})";
    }
    return out + "]";
}

// A menu scene whose featured home is the real one, against its own fake backend.
struct HomeRun {
    // Declared before the scene, so it is destroyed after it: members go in reverse order, and the
    // scene can still reach its server while it shuts down.
    testsupport::FakeBackend server;
    menutest::MenuScene scene;
    FeaturedChannelsMenu* home = nullptr;

    // Both API addresses lead to the same fake path, so requests land there whichever of the two
    // is chosen. These settings are shared by the whole process and must be in place before Boot
    // opens the home.
    HomeRun() {
        auto& s = velmora::BackendBuildSettings::Current();
        s.productionApi = server.Url("prod/");
        s.developmentApi = server.Url("prod/");
        velmora::ArcClient::production = true;
        EXPECT_TRUE(engine::StoredSettings::SetInt("HasSeenTutorial1", 1));
    }
    // The offline switch and the build settings outlive this object. Resetting them here keeps one
    // run's values, including an offline state set by a test, from reaching the next run.
    ~HomeRun() {
        engine::WebRequests::settings().offline = false;
        velmora::BackendBuildSettings::Current() = {};
    }
    // Call it before Boot, because the home sends its requests as soon as the director opens it. A
    // later ServeJson for one path changes the answer for the requests that follow.
    void Serve(const std::string& channels, const std::string& features) {
        server.ServeJson("prod/channels/public", channels);
        server.ServeJson("prod/channels/featured", features);
    }
    // The director opens the home at start, which builds it.
    void Boot() {
        scene.Boot(false, [this](menutest::SceneParts& p) {
            using namespace velmora;
            // Puts the real menu in the director's field and keeps a pointer to it. The pointer is
            // null until Boot has run, so the helpers that read home can't be used earlier.
            home = &screentest::Replace(p, p.director->featuredChannelsMenu,
                                        BuildFeaturedChannelsMenu);
            home->transition = std::make_shared<AppearTransition>();
            GameObject::Create("DataKeeper")->AddComponent<DataKeeper>();
            // Created only when no instance exists yet, so that the scene never ends up with two.
            if (!AppManager::Instance())
                GameObject::Create("AppManager")->AddComponent<AppManager>();
        });
        scene.Settle();
    }
    // Frames until the home's two requests have been answered and it is built.
    bool WaitUntilBuilt() {
        // Two requests mean one for channels and one for features. The card check matters too:
        // with an empty channel list this would never become true, so tests that wait here must
        // serve at least one channel.
        return testsupport::StepUntil(scene.eng(), [&] {
            return server.requests().size() >= 2 && home->hasBuilt && CardTitles().size() > 0;
        });
    }
    void Frames(int n = 3) { scene.eng().RunFrames(n); }
    // The row is a path below the content object, for example "Divider/SortButton" for a button
    // inside the divider row.
    void Tap(const std::string& row) { screentest::Tap(scene.eng(), std::string(kContent) + row); }
    // Scrolls the list to its end, as a user reaching the load-more row does.
    void ScrollToEnd() {
        auto* view = GameObject::Find("MenuCanvas/SafeArea/FeaturedChannelsMenu/List");
        // A failed ASSERT here returns from this helper only; the calling test carries on with its
        // next line.
        ASSERT_NE(view, nullptr);
        // Position 0 is the bottom of the list and 1 the top. The single frame afterwards lets the
        // scroll take effect before anything is tapped.
        view->GetComponent<engine::ScrollRect>()->SetVerticalNormalizedPosition(0);
        Frames(1);
    }
    // The rows of the list by object name, in order.
    std::vector<std::string> Rows() const {
        // Reads the live children, so the result covers the featured card, the divider and the
        // load-more row as well as the channel cards. Take it again after each change to the list.
        std::vector<std::string> out;
        engine::Transform* content = home->homeContentRT->transform();
        for (int i = 0; i < content->childCount(); ++i)
            out.push_back(content->GetChild(i)->gameObject()->name);
        return out;
    }
    // The titles of the channel cards, in order.
    std::vector<std::string> CardTitles() const {
        // Gives the text as shown, which is upper case: the served name "Channel 10" is expected
        // as "CHANNEL 10". The featured card is not among them, so the size equals the number of
        // channels listed.
        std::vector<std::string> out;
        for (auto* card : home->homeContentRT->gameObject()
                              ->GetComponentsInChildren<velmora::FeaturedChannelButton>())
            out.push_back(card->titleText->text());
        return out;
    }
    std::string Carousel() const {
        // Yields an empty string when no featured card exists, so a comparison fails cleanly
        // instead of following a null pointer.
        auto* card = home->featuredButton.get();
        return card ? card->titleText->text() : "";
    }
    bool NoticeShown() { return scene.parts().director->offlineNotice->activeSelf(); }
    // Returns one query string per channel request, in the order they are listed by the server.
    // Note that recorded paths start with a slash, while the paths given to ServeJson do not.
    std::vector<std::string> ChannelQueries() const {
        std::vector<std::string> out;
        for (const auto& r : server.RequestsTo("/prod/channels/public"))
            out.push_back(r.query);
        return out;
    }
    // Tests use this path both to read what the home has written and to plant a cache before Boot.
    std::string CachePath() const {
        return scene.dataRoot() + "/cache/menus/featured_channels.json";
    }
};

TEST(FeaturedHome, AFullPageOffersMoreAndTheNextPageIsAppended) {
    struct Case {
        int firstPage;
        bool loadMore;
    };
    // The page size is 10. A page of 10 may have a successor and so gets the load-more row; a page
    // of 9 is short and must be the last.
    for (const Case& c : {Case{10, true}, Case{9, false}}) {
        SCOPED_TRACE(c.firstPage);
        HomeRun run;
        run.Serve(ChannelsPage(1, c.firstPage), Features(1));
        run.Boot();
        ASSERT_TRUE(run.WaitUntilBuilt());
        run.Frames();
        EXPECT_EQ(run.CardTitles().size(), static_cast<size_t>(c.firstPage));
        // Guards the two index reads below, which would run past the end of a shorter list.
        ASSERT_GE(run.Rows().size(), 2u);
        EXPECT_EQ(run.Rows()[0], "FeaturedCard");
        EXPECT_EQ(run.Rows()[1], "Divider");
        EXPECT_EQ(run.Rows().back() == "LoadMore", c.loadMore);
        if (!c.loadMore) continue;

        // The fake answers by path and ignores the page number, so the second page has to replace
        // the first one before the button is tapped.
        run.server.ServeJson("prod/channels/public", ChannelsPage(11, 3));
        run.ScrollToEnd();
        run.Tap("LoadMore/LoadMoreButton");
        // Ten cards from page 1 plus three from page 2. Had the new page replaced the old one, the
        // count would stop at 3 and the wait would fail.
        ASSERT_TRUE(
            testsupport::StepUntil(run.scene.eng(), [&] { return run.CardTitles().size() == 13; }));
        run.Frames();
        EXPECT_EQ(run.ChannelQueries(),
                  (std::vector<std::string>{"page=1&limit=10", "page=2&limit=10"}));
        const auto titles = run.CardTitles();
        EXPECT_EQ(titles[9], "CHANNEL 10");
        EXPECT_EQ(titles[10], "CHANNEL 11") << "page 2 starts at index 10";
        EXPECT_EQ(titles[12], "CHANNEL 13");
        EXPECT_NE(run.Rows().back(), "LoadMore") << "a page of 3 is the last one";
        // The cache holds both pages.
        velmora::HomeMenuData cached;
        auto text = velmora::FileManager::LoadTextFile(run.CachePath());
        ASSERT_TRUE(text);
        // Parsing into a fresh object shows that the stored text can be loaded again, not merely
        // that a file exists.
        ASSERT_TRUE(cached.FromJson(*text));
        EXPECT_EQ(cached.channels.size(), 13u);
    }
}

TEST(FeaturedHome, AFailedLoadMoreAddsNothingAndOffersNoMore) {
    HomeRun run;
    run.Serve(ChannelsPage(1, 10), Features(1));
    run.Boot();
    ASSERT_TRUE(run.WaitUntilBuilt());
    run.Frames();
    // Only the channel path starts to fail, and only after page 1 has been built, so the first ten
    // cards come from a good answer.
    run.server.ServeError("prod/channels/public", 500, "down");
    run.ScrollToEnd();
    run.Tap("LoadMore/LoadMoreButton");
    // This waits until the server has recorded the second request, which can be before the menu
    // has handled the answer. The five frames that follow give it time to react.
    ASSERT_TRUE(
        testsupport::StepUntil(run.scene.eng(), [&] { return run.ChannelQueries().size() == 2; }));
    run.Frames(5);
    EXPECT_EQ(run.CardTitles().size(), 10u);
    // The row disappears after a failure too, although page 1 was full.
    EXPECT_NE(run.Rows().back(), "LoadMore");
}

TEST(FeaturedHome, TheCarouselWrapsWithinTheFirstFourFeatures) {
    struct Case {
        int features;
        std::vector<std::string> presses;  // "next" or "prev", from entry 0
        std::vector<int> shown;            // the entry after each press
    };
    // At most four entries take part. With 6 features, "prev" from entry 0 leads to 3 and then 2,
    // and the fourth "next" returns to 0. With 2 features the wrap comes after entry 1, and a
    // single feature stays at 0 in both directions.
    for (const Case& c : {Case{2, {"next", "next"}, {1, 0}}, Case{2, {"prev"}, {1}},
                          Case{6, {"next", "next", "next", "next"}, {1, 2, 3, 0}},
                          Case{6, {"prev", "prev"}, {3, 2}}, Case{1, {"next", "prev"}, {0, 0}}}) {
        SCOPED_TRACE(c.features);
        HomeRun run;
        run.Serve(ChannelsPage(1, 2), Features(c.features));
        run.Boot();
        ASSERT_TRUE(run.WaitUntilBuilt());
        run.Frames();
        EXPECT_EQ(run.Carousel(), "FEATURE 0");
        for (size_t i = 0; i < c.presses.size(); ++i) {
            run.Tap(c.presses[i] == "next" ? "FeaturedCard/NextButton" : "FeaturedCard/PrevButton");
            // Index and displayed title are checked separately, since the index could move without
            // the card being redrawn.
            EXPECT_EQ(run.home->currentFeature, c.shown[i]) << c.presses[i] << " #" << i;
            EXPECT_EQ(run.Carousel(), "FEATURE " + std::to_string(c.shown[i]));
        }
    }
}

TEST(FeaturedHome, SortingRebuildsFromTheDataWithoutARequest) {
    HomeRun run;
    // Updated out of order; names out of order too.
    run.Serve(R"({"channels":[
        {"id":"a","name":"beta","updatedAt":"2026-02-01T10:00:00Z"},
        {"id":"b","name":"Alpha","updatedAt":"2026-03-05T08:00:00Z"},
        {"id":"c","name":"gamma","updatedAt":"2025-12-31T23:59:59Z"}]})",
              Features(3));
    run.Boot();
    ASSERT_TRUE(run.WaitUntilBuilt());
    run.Frames();
    // Moves the carousel off entry 0 first. Otherwise a rebuild that reset it to the start would
    // go unnoticed.
    run.Tap("FeaturedCard/NextButton");
    ASSERT_EQ(run.home->currentFeature, 1);
    // Taken after the build has finished, so the comparison at the end counts only requests caused
    // by sorting.
    const size_t requests = run.server.requests().size();
    struct Case {
        const char* button;
        std::vector<std::string> titles;
    };
    // By date the order is b (March 2026), a (February 2026), c (December 2025). Newest and names
    // happen to give the same titles, so the oldest-first case sits between them: the names sort
    // must really reorder the rows to pass.
    for (const Case& c : {Case{"SortNewestButton", {"ALPHA", "BETA", "GAMMA"}},
                          Case{"SortOldestButton", {"GAMMA", "BETA", "ALPHA"}},
                          Case{"SortNamesButton", {"ALPHA", "BETA", "GAMMA"}}}) {
        SCOPED_TRACE(c.button);
        // The options have to be opened again for each case, because choosing one closes them, as
        // the last check of the loop confirms.
        run.Tap("Divider/SortButton");
        run.Tap(std::string("Divider/SortOptions/") + c.button);
        run.Frames();
        EXPECT_EQ(run.CardTitles(), c.titles);
        EXPECT_EQ(run.Carousel(), "FEATURE 1") << "the carousel keeps its entry";
        EXPECT_FALSE(run.home->homeContentRT->gameObject()
                         ->GetComponentInChildren<velmora::MenuDivider>()
                         ->openSortOptions);
    }
    EXPECT_EQ(run.server.requests().size(), requests);
}

TEST(FeaturedHome, SelectingAChannelOrAFeatureOpensItsPage) {
    HomeRun run;
    run.Serve(ChannelsPage(1, 3), Features(2));
    run.Boot();
    ASSERT_TRUE(run.WaitUntilBuilt());
    run.Frames();
    // The channel page in this scene is a probe that records the messages it receives and their
    // last argument. The cast gives null if the director holds another kind of menu.
    auto* page = dynamic_cast<menutest::ProbeMenu*>(run.scene.director().channelPageMenu.get());
    ASSERT_NE(page, nullptr);
    run.Tap("FeaturedCard/SelectButton");
    EXPECT_EQ(page->lastArg, "f0");
    // Selecting the feature has left the home, so it is opened again before a channel card is
    // pressed.
    run.scene.director().ChangeMenu(run.home);
    run.scene.Settle();
    // The second channel card.
    auto cards = run.home->homeContentRT->gameObject()
                     ->GetComponentsInChildren<velmora::FeaturedChannelButton>();
    ASSERT_EQ(cards.size(), 3u);
    // Index 1 is ch2 because channel ids start at 1, whereas feature ids start at 0.
    ASSERT_TRUE(cards[1]->selectButton->Press());
    EXPECT_EQ(page->lastArg, "ch2");
    // Features and channels open the page through the same message and differ only in the id they
    // pass.
    EXPECT_EQ(page->messages, (std::vector<std::string>{"OpenChannel", "OpenChannel"}));
}

TEST(FeaturedHome, TheCachedCopyShowsAtOnceAndReopeningSendsNothing) {
    HomeRun run;
    // A cache from an earlier run.
    velmora::HomeMenuData cached;
    cached.channels.resize(2);
    cached.channels[0].id = "old1";
    cached.channels[0].name = "Cached one";
    cached.channels[1].id = "old2";
    cached.channels[1].name = "Cached two";
    auto json = cached.ToJson();
    ASSERT_TRUE(json);
    // The folder must exist before the file is saved, and both steps must come before Boot, which
    // is when the home looks for its cache.
    std::filesystem::create_directories(run.scene.dataRoot() + "/cache/menus");
    ASSERT_TRUE(velmora::FileManager::SaveTextFile(run.CachePath(), json->dump()));
    testsupport::FakeResponse slow;
    slow.body = ChannelsPage(1, 4);
    // The delay leaves a window after Boot in which only the cached channels can be on screen. The
    // features are answered without delay.
    slow.delay = std::chrono::milliseconds(400);
    run.server.Serve("prod/channels/public", slow);
    run.server.ServeJson("prod/channels/featured", Features(2));
    run.Boot();
    EXPECT_EQ(run.CardTitles(), (std::vector<std::string>{"CACHED ONE", "CACHED TWO"}))
        << "shown before the answer";
    EXPECT_TRUE(screentest::Shows("CACHED ONE"));
    // The fetched page replaces the cached one: four cards, not two plus four.
    ASSERT_TRUE(
        testsupport::StepUntil(run.scene.eng(), [&] { return run.CardTitles().size() == 4; }));
    run.Frames();
    EXPECT_EQ(run.Carousel(), "FEATURE 0");
    // Away and back: the built home stays as it is.
    const size_t requests = run.server.requests().size();
    run.scene.director().OnButton_Search();
    run.scene.Settle();
    run.scene.director().OnButton_Home();
    run.scene.Settle();
    // Extra frames give an unwanted request time to reach the server before the counts are
    // compared.
    run.Frames(10);
    EXPECT_EQ(run.server.requests().size(), requests);
    EXPECT_EQ(run.CardTitles().size(), 4u);
}

TEST(FeaturedHome, OpeningTheHomeAgainWhileItFetchesSendsNothingMore) {
    HomeRun run;
    testsupport::FakeResponse slow;
    slow.body = ChannelsPage(1, 3);
    // The channel answer is held back so that leaving and reopening the home can happen while the
    // first fetch is still pending and hasBuilt cannot yet stop a second one.
    slow.delay = std::chrono::milliseconds(500);
    run.server.Serve("prod/channels/public", slow);
    run.server.ServeJson("prod/channels/featured", Features(1));
    run.Boot();
    for (int i = 0; i < 2; ++i) {
        run.scene.director().OnButton_Search();
        run.scene.Settle();
        run.scene.director().OnButton_Home();
        run.scene.Settle();
    }
    ASSERT_TRUE(run.WaitUntilBuilt());
    // Waiting on after the build would reveal a late duplicate request, or a second answer adding
    // its cards again.
    run.Frames(30);
    EXPECT_EQ(run.ChannelQueries().size(), 1u);
    EXPECT_EQ(run.server.RequestsTo("/prod/channels/featured").size(), 1u);
    EXPECT_EQ(run.CardTitles().size(), 3u);
}

TEST(FeaturedHome, ThePushPromptHidesOnOpeningAndAsksThePushRegistration) {
    HomeRun run;
    run.Serve(ChannelsPage(1, 2), Features(1));
    int prompts = 0;
    // The hook is static and captures a local counter by reference, so it is cleared at the end of
    // the test, before the counter goes out of scope.
    velmora::SettingsMenu::promptPushPermission = [&] { ++prompts; };
    run.Boot();
    ASSERT_TRUE(run.WaitUntilBuilt());
    GameObject* prompt = run.home->pushNotificationModal.get();
    ASSERT_NE(prompt, nullptr);
    EXPECT_FALSE(prompt->activeSelf());
    // Shown by hand, because opening the home leaves the prompt hidden.
    prompt->SetActive(true);
    run.Frames(1);
    screentest::Tap(run.scene.eng(),
                    "MenuCanvas/SafeArea/FeaturedChannelsMenu/PushPrompt/AllowButton");
    EXPECT_EQ(prompts, 1);
    EXPECT_FALSE(prompt->activeSelf());
    // Shown again when the home is left, it is gone when the home is opened again.
    prompt->SetActive(true);
    run.scene.director().OnButton_Search();
    run.scene.Settle();
    run.scene.director().OnButton_Home();
    run.scene.Settle();
    EXPECT_FALSE(prompt->activeSelf());
    // Still 1: hiding the prompt on reopening does not ask for the permission again.
    EXPECT_EQ(prompts, 1);
    velmora::SettingsMenu::promptPushPermission = {};
}

TEST(FeaturedHome, OfflineTheCacheStaysOrTheNoticeShows) {
    struct Case {
        bool cached;
    };
    for (const Case& c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.cached);
        // Carries the cache text from the earlier run to the next. It is copied as a string
        // because each run has its own data root.
        std::optional<std::string> cache;
        if (c.cached) {
            // One online visit leaves the cache behind.
            HomeRun earlier;
            earlier.Serve(ChannelsPage(1, 3), Features(1));
            earlier.Boot();
            ASSERT_TRUE(earlier.WaitUntilBuilt());
            // Read while the earlier run is still alive. That run ends with this block, before the
            // offline one is created.
            cache = velmora::FileManager::LoadTextFile(earlier.CachePath());
            ASSERT_TRUE(cache);
        }
        HomeRun run;
        if (cache) {
            std::filesystem::create_directories(run.scene.dataRoot() + "/cache/menus");
            ASSERT_TRUE(velmora::FileManager::SaveTextFile(run.CachePath(), *cache));
        }
        // Answers are registered even though the device is about to go offline, so that the later
        // visit online finds something to fetch.
        run.Serve(ChannelsPage(1, 3), Features(1));
        // Set after the earlier run is gone, since its destructor switches offline mode off, and
        // before Boot, so the very first fetch is affected.
        engine::WebRequests::settings().offline = true;
        run.Boot();
        ASSERT_TRUE(testsupport::StepUntil(
            run.scene.eng(), [&] { return velmora::AppManager::Instance()->isOffline; }));
        run.Frames(10);
        EXPECT_EQ(run.NoticeShown(), !c.cached);
        EXPECT_EQ(run.CardTitles().size(), c.cached ? 3u : 0u);
        if (c.cached) {
            EXPECT_EQ(run.Carousel(), "FEATURE 0");
            continue;
        }
        // The home must not count as built after a failed first fetch; a built home sends nothing
        // when it is reopened.
        EXPECT_FALSE(run.home->hasBuilt);
        // Back online, opening the home again fetches what it could not.
        engine::WebRequests::settings().offline = false;
        // Being online again is not relied on to trigger a fetch. Leaving the home and opening it
        // once more is what starts it.
        run.scene.director().OnButton_Search();
        run.scene.Settle();
        run.scene.director().OnButton_Home();
        ASSERT_TRUE(run.WaitUntilBuilt());
        run.Frames();
        EXPECT_EQ(run.CardTitles().size(), 3u);
        EXPECT_FALSE(run.NoticeShown());
    }
}

}  // namespace
