/*
 * Checks the page that shows one channel as a banner, a divider and a card for each experience
 * that has a bundle. A test sets the backend's answers, boots the scene, opens a channel by id and
 * steps frames until cards, requests or log lines appear. Opening shows a cached copy at once if
 * there is one, then the server's answer replaces it, and the tests cover what happens when that
 * answer is late, broken or absent. Others follow the cards themselves through sorting,
 * favourites, selection and thumbnails. The checks read the built cards as well as the page's
 * data, because a rebuild replaces the card objects.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "BrowseFixture.h"
#include "engine/core/Scene.h"
#include "engine/graphics/Texture2D.h"
#include "menus/ChannelBannerObject.h"
#include "menus/MenuDivider.h"
#include "spine/SettingsKeys.h"
#include "storage/FileManager.h"

namespace {

using browsetest::Browse;
using browsetest::Channel;
using browsetest::Item;
using engine::StoredSettings;
using velmora::ChannelPageExperienceButton;

using ChannelPage = Browse;

// Reads the titles from the cards under the content object, not from page->data, so a check sees
// what was really built. The cards show titles in capitals: "anchor" reads back as "ANCHOR".
std::vector<std::string> Titles(velmora::ChannelPageMenu* page) {
    return browsetest::CardTitles<ChannelPageExperienceButton>(page->experiencesContentRT.get());
}

// Counts the direct children of the content object that are active and hold a Part. Objects that
// are switched off or nested deeper are not counted.
template <class Part>
int Count(velmora::ChannelPageMenu* page) {
    int n = 0;
    engine::GameObject* content = page->experiencesContentRT.get();
    for (int i = 0; i < content->transform()->childCount(); ++i) {
        engine::GameObject* g = content->transform()->GetChild(i)->gameObject();
        if (g->activeSelf() && g->GetComponent<Part>()) ++n;
    }
    return n;
}

// The listed order differs from each of the sorted orders, so a sort that did nothing would be
// noticed. The lower-case "anchor" would come after the capitals in a plain character comparison,
// and e3, the newest by date, must stay off the page because it has no bundle. Four items
// therefore give three cards.
const std::string kHarbour =
    Channel("c1", "Harbour Lights",
            {Item("e1", "Tide", "2026-03-01"), Item("e2", "anchor", "2026-05-01"),
             Item("e3", "No bundle yet", "2026-06-01", false), Item("e4", "Buoy", "2026-01-01")});

TEST_F(ChannelPage, ShowsTheChannelWithACardPerExperienceThatHasABundle) {
    server.ServeJson("prod/channels/c1", kHarbour);
    Boot();
    page->OpenChannel("c1");
    scene.Settle();
    EXPECT_EQ(scene.current(), "channelPageMenu");
    ASSERT_TRUE(Until([&] { return page->cardCount() == 3; }));
    EXPECT_EQ(Titles(page), (std::vector<std::string>{"TIDE", "ANCHOR", "BUOY"}));
    EXPECT_EQ(page->channelName->text(), "HARBOUR LIGHTS");
    EXPECT_EQ(Count<velmora::ChannelBannerObject>(page), 1);
    EXPECT_EQ(Count<velmora::MenuDivider>(page), 1);
    EXPECT_EQ(page->data.id, "c1");
    // Each experience carries the name of its channel, which is still needed once the experience
    // is loaded away from this page.
    for (const auto& e : page->data.experiences)
        EXPECT_EQ(e.channelName, "Harbour Lights") << e.id;
    // The page is kept under the channel's own name.
    EXPECT_TRUE(std::filesystem::exists(CachePath("c1")));
    EXPECT_TRUE(screentest::Shows("TIDE"));
}

TEST_F(ChannelPage, ACachedChannelShowsBeforeItsAnswerAndSendsTheOpenedEventForBoth) {
    server.ServeJson("prod/channels/c1", kHarbour);
    Boot();
    page->OpenChannel("c1");
    ASSERT_TRUE(Until([&] { return page->cardCount() == 3; }));
    // The first visit's event is awaited here so that it is cleared below and not counted with
    // those of the second visit.
    ASSERT_TRUE(UntilRequests(browsetest::kChannelOpened, 1));

    // The channel changed on the server, and answers slowly now.
    testsupport::FakeResponse slow;
    slow.body = Channel("c1", "Harbour Lights", {Item("e9", "Fresh", "2026-07-01")});
    // The delay leaves time to look at the cached page before the new answer can arrive.
    slow.delay = std::chrono::milliseconds(800);
    server.Serve("prod/channels/c1", slow);
    server.ClearRequests();
    // No frame is run between this call and the title check, so the cached cards have to be built
    // inside OpenChannel itself.
    page->OpenChannel("c1");
    // At once, from the cache: the request has not even been answered.
    EXPECT_EQ(Titles(page), (std::vector<std::string>{"TIDE", "ANCHOR", "BUOY"}));
    ASSERT_TRUE(Until([&] { return Titles(page) == std::vector<std::string>{"FRESH"}; }));
    ASSERT_TRUE(UntilRequests(browsetest::kChannelOpened, 2));
    // Drained before the exact count, so that a surplus event has the chance to show. The two
    // expected are one for the cached page and one for the fresh answer.
    Drain();
    const auto events = server.RequestsTo(browsetest::kChannelOpened);
    ASSERT_EQ(events.size(), 2u);
    for (const auto& e : events)
        EXPECT_NE(e.body.find(R"("id":"c1")"), std::string::npos) << e.body;
}

TEST_F(ChannelPage, AChannelWhoseOnlyExperienceHasNoBundleShowsBannerAndDividerOnly) {
    server.ServeJson("prod/channels/c2",
                     Channel("c2", "Empty Shelf", {Item("e1", "Soon", "2026-01-01", false)}));
    Boot();
    page->OpenChannel("c2");
    // The card count is zero both before and after this answer, so the wait is on the channel's id
    // instead.
    ASSERT_TRUE(Until([&] { return page->data.id == "c2"; }));
    scene.Settle();
    EXPECT_EQ(page->cardCount(), 0);
    EXPECT_EQ(Count<velmora::ChannelBannerObject>(page), 1);
    EXPECT_EQ(Count<velmora::MenuDivider>(page), 1);
    EXPECT_EQ(page->channelName->text(), "EMPTY SHELF");
}

TEST_F(ChannelPage, FailuresKeepTheCachedPageOrShowTheOfflineNotice) {
    // One row for each pairing of a cached or unvisited channel with a dead network or a server
    // error. The same page object serves all four rows, so each round has to undo what the last
    // one left.
    struct Case {
        const char* name;
        bool cached;
        bool serverDown;  // else the server answers 500
    };
    for (const Case& c :
         {Case{"cached, network off", true, true}, Case{"cached, server error", true, false},
          Case{"never visited, network off", false, true},
          Case{"never visited, server error", false, false}}) {
        SCOPED_TRACE(c.name);
        // The previous round may have left a 500 on this address, so the good answer is put back
        // first.
        server.ServeJson("prod/channels/c1", kHarbour);
        if (!page) Boot();
        // Every round starts without a cache file, and the cached rows make one by visiting the
        // channel while the server still answers. The page itself may still show cards from the
        // round before.
        std::filesystem::remove(CachePath("c1"));
        if (c.cached) {
            page->OpenChannel("c1");
            ASSERT_TRUE(Until([&] { return page->cardCount() == 3; }));
        }
        if (c.serverDown) {
            // This setting is shared by all requests, so it is switched back at the end of the
            // round.
            engine::WebRequests::settings().offline = true;
        } else {
            server.ServeError("prod/channels/c1", 500, "down");
        }
        server.ClearRequests();
        engine::LogCapture log;
        page->OpenChannel("c1");
        // In the cached rows nothing on screen changes when the fetch fails, so the logged error
        // is what tells that the answer was handled. The capture is new in each round, so an
        // earlier error cannot end the wait.
        ASSERT_TRUE(Until([&] { return log.ContainsSubstring("Error getting json: "); }));
        scene.eng().RunFrames(1);
        engine::GameObject* notice = scene.director().offlineNotice.get();
        ASSERT_NE(notice, nullptr);
        if (c.cached) {
            EXPECT_EQ(Titles(page), (std::vector<std::string>{"TIDE", "ANCHOR", "BUOY"}));
            EXPECT_FALSE(notice->activeSelf());
            // The good copy is not replaced by the failure.
            EXPECT_TRUE(std::filesystem::exists(CachePath("c1")));
        } else {
            // The rounds before this one left three cards and a channel name on the page. Opening
            // a channel with no cached copy must clear both, or the old channel would pass for the
            // new one.
            EXPECT_EQ(page->cardCount(), 0);
            EXPECT_EQ(page->channelName->text(), "") << "the channel opened before";
            EXPECT_TRUE(notice->activeSelf());
            EXPECT_FALSE(std::filesystem::exists(CachePath("c1")));
        }
        engine::WebRequests::settings().offline = false;
        // Hidden by hand, so that a notice seen in the next round was raised by that round.
        notice->SetActive(false);
    }
}

TEST_F(ChannelPage, AnAnswerThatIsNoChannelKeepsTheCachedPage) {
    server.ServeJson("prod/channels/c1", kHarbour);
    Boot();
    page->OpenChannel("c1");
    ASSERT_TRUE(Until([&] { return page->cardCount() == 3; }));
    // The request itself succeeds here and only the body is unusable, so this takes another way
    // than the network and server errors: the text arrives but is refused before it can replace
    // the page or the file.
    server.ServeJson("prod/channels/c1", "<html>gateway</html>");
    server.ClearRequests();
    engine::LogCapture log;
    page->OpenChannel("c1");
    ASSERT_TRUE(
        Until([&] { return log.ContainsSubstring("The channel answer is not a channel"); }));
    scene.eng().RunFrames(1);
    EXPECT_EQ(Titles(page), (std::vector<std::string>{"TIDE", "ANCHOR", "BUOY"}));
    // The file is read back because its presence alone would not show that it still holds the good
    // channel.
    std::ifstream cached(CachePath("c1"));
    std::string text((std::istreambuf_iterator<char>(cached)), {});
    EXPECT_NE(text.find("Harbour Lights"), std::string::npos);
}

TEST_F(ChannelPage, TheAnswerOfAChannelLeftBehindDoesNotReplaceTheNextOne) {
    testsupport::FakeResponse slow;
    slow.body = kHarbour;
    // Channel c1 is asked for first but answers 600 ms later, after c2 has been shown, so the
    // answers arrive in the opposite order to the requests.
    slow.delay = std::chrono::milliseconds(600);
    server.Serve("prod/channels/c1", slow);
    server.ServeJson("prod/channels/c2",
                     Channel("c2", "Second", {Item("x1", "Other", "2026-01-01")}));
    Boot();
    // Started before both requests. The text "Harbour Lights" is in the body of c1 only, so
    // finding it in the log proves that the late answer came.
    engine::LogCapture log;
    page->OpenChannel("c1");
    page->OpenChannel("c2");
    ASSERT_TRUE(Until([&] { return page->data.id == "c2"; }));
    // The late answer has come (the fetch logs the body it got).
    ASSERT_TRUE(Until([&] { return log.ContainsSubstring("Harbour Lights"); }));
    Drain();
    // The late answer is dropped whole: it changes neither the data nor the cards, and it is not
    // saved even under its own id.
    EXPECT_EQ(page->data.id, "c2");
    EXPECT_EQ(Titles(page), (std::vector<std::string>{"OTHER"}));
    // Neither file holds the other channel.
    EXPECT_FALSE(std::filesystem::exists(CachePath("c1")));
    std::ifstream cached(CachePath("c2"));
    std::string text((std::istreambuf_iterator<char>(cached)), {});
    EXPECT_EQ(text.find("Harbour"), std::string::npos);
}

TEST_F(ChannelPage, SortsReorderTheCardsWithoutARequestAndSendTheOpenedEventAgain) {
    server.ServeJson("prod/channels/c1", kHarbour);
    Boot();
    page->OpenChannel("c1");
    ASSERT_TRUE(Until([&] { return page->cardCount() == 3; }));
    ASSERT_TRUE(UntilRequests(browsetest::kChannelOpened, 1));
    Drain();
    // The event of the opening and the channel request are cleared, so the counts below belong to
    // the sorts alone.
    server.ClearRequests();
    struct Case {
        std::function<void(velmora::ChannelPageMenu&)> sort;
        std::vector<std::string> titles;
    };
    // By date the order is May, March, January, which gives e2, e1, e4, and the reverse for oldest
    // first. By name, case is ignored: anchor, Buoy, Tide.
    const std::vector<Case> cases = {
        {[](velmora::ChannelPageMenu& m) { m.SortNewestExperiencesFirst(); },
         {"ANCHOR", "TIDE", "BUOY"}},
        {[](velmora::ChannelPageMenu& m) { m.SortOldestExperiencesFirst(); },
         {"BUOY", "TIDE", "ANCHOR"}},
        {[](velmora::ChannelPageMenu& m) { m.SortExperiencesByName(); },
         {"ANCHOR", "BUOY", "TIDE"}},
    };
    for (const Case& c : cases) {
        c.sort(*page);
        // Checked right after the call, with no frame in between, so a sort must rebuild the cards
        // before it returns.
        EXPECT_EQ(Titles(page), c.titles);
    }
    ASSERT_TRUE(UntilRequests(browsetest::kChannelOpened, 3));
    Drain();
    // The sorts work on the data already held. Three sorts send three opened events but no request
    // for the channel.
    EXPECT_TRUE(server.RequestsTo("prod/channels/c1").empty());
    EXPECT_EQ(server.RequestsTo(browsetest::kChannelOpened).size(), 3u);
}

TEST_F(ChannelPage, SelectingAnExperienceLoadsItAndReturningReopensThePage) {
    server.ServeJson("prod/channels/c1", kHarbour);
    Boot();
    page->OpenChannel("c1");
    ASSERT_TRUE(Until([&] { return page->cardCount() == 3; }));
    scene.Settle();
    // Set beforehand so that its removal can be seen: selecting an experience replaces a stored
    // return address with the channel to come back to.
    ASSERT_TRUE(StoredSettings::SetString(velmora::keys::return_url, "https://left.example/"));

    // The list is scrolled so the second card is on screen, and tapped as a user would.
    auto* second =
        browsetest::CardAt<ChannelPageExperienceButton>(page->experiencesContentRT.get(), 1);
    ASSERT_NE(second, nullptr);
    browsetest::TapOn(scene.eng(), second->selectButton->gameObject());
    // This key is how the way back is remembered across the scene change, since the page's own
    // objects do not have to survive it.
    EXPECT_EQ(StoredSettings::GetString(velmora::keys::LastChannelId), "c1");
    EXPECT_FALSE(StoredSettings::HasKey(velmora::keys::return_url));
    ASSERT_NE(velmora::Velm::currentlyLoadedExperienceInfo, nullptr);
    EXPECT_EQ(velmora::Velm::currentlyLoadedExperienceInfo->id, "e2");
    EXPECT_EQ(velmora::Velm::currentlyLoadedExperienceInfo->channelName, "Harbour Lights");

    // Back in the menu scene, the director opens the page again (the key goes with it).
    engine::SceneManager::LoadScene(1);
    scene.Settle();
    // All three are awaited together, because the right menu can be current before its channel has
    // been set or its cards built.
    ASSERT_TRUE(Until([&] {
        return scene.current() == "channelPageMenu" && page->myChannelId == "c1" &&
               page->cardCount() == 3;
    }));
    EXPECT_FALSE(StoredSettings::HasKey(velmora::keys::LastChannelId));
}

TEST_F(ChannelPage, SelectingAnIdNotOnThePageDoesNothing) {
    server.ServeJson("prod/channels/c1", kHarbour);
    Boot();
    page->OpenChannel("c1");
    ASSERT_TRUE(Until([&] { return page->cardCount() == 3; }));
    // The id e3 is in the server's answer but got no card, "nope" is in no answer, and the last is
    // empty. All three must be turned down in the same way.
    for (const char* id : {"e3" /* no bundle, not listed */, "nope", ""}) {
        SCOPED_TRACE(id);
        page->OnButton_SelectExperience(id);
        // The way back must not be stored before the id has been found, or the next start of the
        // menus would open this page for no reason.
        EXPECT_FALSE(StoredSettings::HasKey(velmora::keys::LastChannelId));
        EXPECT_EQ(velmora::Velm::currentlyLoadedExperienceInfo, nullptr);
    }
}

TEST_F(ChannelPage, FavouriteStateOnTheCardsFollowsTheUserListsAfterReopening) {
    server.ServeJson("prod/channels/c1", kHarbour);
    Boot();
    auto* keeper = velmora::DataKeeper::Instance();
    ASSERT_NE(keeper, nullptr);
    // Added before the page opens, so the third card, which is e4, has to be built as a favourite
    // already.
    keeper->AddFavoriteExperience("e4");
    page->OpenChannel("c1");
    ASSERT_TRUE(Until([&] { return page->cardCount() == 3; }));
    // The card is looked up at each call, because opening the channel again replaces the card
    // objects.
    auto card = [&](int i) {
        return browsetest::CardAt<ChannelPageExperienceButton>(page->experiencesContentRT.get(), i);
    };
    // Also checks that exactly one of each card's two buttons is active: unfavButton on a
    // favourite, favButton on the others.
    auto favourites = [&] {
        std::vector<bool> out;
        for (int i = 0; i < 3; ++i) {
            ChannelPageExperienceButton* c = card(i);
            EXPECT_EQ(c->unfavButton->activeSelf(), c->isFavorite);
            EXPECT_NE(c->favButton->activeSelf(), c->isFavorite);
            out.push_back(c->isFavorite);
        }
        return out;
    };
    EXPECT_EQ(favourites(), (std::vector<bool>{false, false, true}));

    card(0)->OnButton_ToggleFavorite();  // Tide becomes one
    card(2)->OnButton_ToggleFavorite();  // Buoy no longer is
    EXPECT_TRUE(keeper->IsFavoriteExperience("e1"));
    EXPECT_FALSE(keeper->IsFavoriteExperience("e4"));

    // The new cards take their state from the user's lists, which now hold e1 and not e4, so the
    // pattern moves from the third card to the first.
    page->OpenChannel("c1");
    scene.Settle();
    EXPECT_EQ(favourites(), (std::vector<bool>{true, false, false}));
}

TEST_F(ChannelPage, TogglingAFavouriteTellsTheFavoritesObject) {
    // Counts one message by name and returns false for others, so an unrelated message cannot
    // raise the count.
    struct Listener : engine::Component {
        int calls = 0;
        bool ReceiveMessage(std::string_view message, const std::any&) override {
            if (message != "OnFavoritesChanged") return false;
            ++calls;
            return true;
        }
    };
    server.ServeJson("prod/channels/c1", kHarbour);
    Boot();
    // The listener is never handed to the page or the card. The object's name, "Favorites", is all
    // there is to find it by.
    auto* listener = engine::GameObject::Create("Favorites")->AddComponent<Listener>();
    page->OpenChannel("c1");
    ASSERT_TRUE(Until([&] { return page->cardCount() == 3; }));
    auto* keeper = velmora::DataKeeper::Instance();
    // This is a copy, not a reference, so it stays as it was while the card changes the list. Two
    // toggles must bring the list back to it.
    const auto before = keeper->data->favoriteExperiences;
    auto* card =
        browsetest::CardAt<ChannelPageExperienceButton>(page->experiencesContentRT.get(), 0);
    ASSERT_NE(card, nullptr);
    card->OnButton_ToggleFavorite();
    card->OnButton_ToggleFavorite();
    EXPECT_EQ(listener->calls, 2);
    EXPECT_EQ(keeper->data->favoriteExperiences, before);
    EXPECT_FALSE(card->isFavorite);
}

TEST_F(ChannelPage, AChannelIdThatCannotNameAFileIsShownButNeverCached) {
    // The id reaches the page from codes and links: it must not pick the cache file's folder.
    server.ServeJson("prod/channels/*", kHarbour);
    Boot();
    // These ids would climb out of the cache folder, enter a subfolder of it, or name the parent
    // folder.
    for (const char* id : {"../../escape", "a/b", ".."}) {
        SCOPED_TRACE(id);
        page->OpenChannel(id);
        ASSERT_TRUE(Until([&] { return page->cardCount() == 3; }));
        // An empty location is the sign that nothing may be read from or written to disk for this
        // id.
        EXPECT_TRUE(page->GetCacheLocation().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(scene.dataRoot() + "/escape.json"));
    EXPECT_FALSE(std::filesystem::exists(scene.dataRoot() + "/cache/channel_page-a"));
    // The whole data folder is searched as well, since a badly joined path could put the file
    // somewhere other than the two places checked above.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scene.dataRoot()))
        EXPECT_EQ(entry.path().filename().string().find("escape"), std::string::npos)
            << entry.path();
}

TEST_F(ChannelPage, TheDirectorOpensTheChannelPageThroughOpenChannel) {
    server.ServeJson("prod/channels/c1", kHarbour);
    Boot();
    // Goes in through the director, not the page, and must end in the same state: the page
    // current, its id set and its cards built.
    scene.director().OpenChannelPage("c1");
    scene.Settle();
    EXPECT_EQ(scene.current(), "channelPageMenu");
    ASSERT_TRUE(Until([&] { return page->cardCount() == 3; }));
    EXPECT_EQ(page->myChannelId, "c1");
}

TEST_F(ChannelPage, ThumbnailsArriveAfterThePageIsShownAndSurviveARebuildMeanwhile) {
    Boot();
    // A 4 x 2 thumbnail, answered slowly.
    screentest::ServePicture(server, "pictures/t1.png", 4, 2, std::chrono::milliseconds(300));
    std::string item = Item("e1", "Tide", "2026-03-01");
    // The thumbnail is spliced in just before the item's last character, its closing brace, so the
    // added text begins with a comma and leaves that brace to close the object.
    item.insert(item.size() - 1, R"(,"thumbnail":{"url":")" + server.Url("pictures/t1.png") +
                                     R"(","id":"t1","updatedAt":"x"})");
    server.ServeJson("prod/channels/c1",
                     Channel("c1", "Harbour Lights", {item, Item("e2", "Anchor", "2026-01-01")}));

    page->OpenChannel("c1");
    ASSERT_TRUE(Until([&] { return page->cardCount() == 2; }));
    auto* first =
        browsetest::CardAt<ChannelPageExperienceButton>(page->experiencesContentRT.get(), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->buttonImage->activeSprite(), nullptr) << "the frame does not wait for it";
    // The cards are laid out in a frame after the one that built them.
    EXPECT_TRUE(Until([] { return screentest::Shows("TIDE"); }));
    // Rebuilt while the picture is on its way: the card it was asked for is gone.
    page->SortExperiencesByName();
    // The card is looked up afresh at each step and must be Tide's and have a picture. The picture
    // thus reaches the card that replaced the one it was requested for.
    ASSERT_TRUE(Until([&] {
        auto* tide =
            browsetest::CardAt<ChannelPageExperienceButton>(page->experiencesContentRT.get(), 1);
        return tide && tide->titleText->text() == "TIDE" && tide->buttonImage->activeSprite();
    }));
    // The picture is stored under its id, t1, and not under the address it came from.
    EXPECT_TRUE(std::filesystem::exists(scene.dataRoot() + "/cache/menus/assets/t1.png"));
}

}  // namespace
