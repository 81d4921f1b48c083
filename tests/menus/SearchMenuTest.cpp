/*
 * Drives the search menu against a fake backend, from the typed text to the cards on screen. A
 * test first tells the server what to answer, then boots the scene, submits a text and runs until
 * the expected cards appear. One submit leads to two requests, channels and then experiences, and
 * both kinds of card end up in one content object in that order. Because answers arrive over
 * several frames, results are waited for, while the absence of a request is checked only after
 * some time has been given to it.
 */
#include <gtest/gtest.h>

#include "BrowseFixture.h"
#include "engine/core/ScreenKeyboard.h"
#include "menus/FeaturedChannelButton.h"

namespace {

using browsetest::Browse;
using velmora::ChannelPageExperienceButton;
using velmora::FeaturedChannelButton;

using Search = Browse;

// The query is appended to these prefixes. They have no leading slash when given to the server,
// but the paths it records do.
constexpr const char* kChannels = "prod/channels/search/";
constexpr const char* kExperiences = "prod/experiences/search/";

// The second channel has no "experiences" count and must still get a card.
const std::string kTwoChannels =
    R"([{"id":"c1","name":"Harbour Lights","experiences":2},{"id":"c2","name":"Harbour Birds"}])";
const std::string kOneExperience =
    R"([{"id":"e7","name":"Lighthouse","channelId":"c1",
         "zorv":{"url":"http://127.0.0.1:1/e7.zorv","id":"b7","updatedAt":"x"}}])";

// The titles of the result cards in order, whatever their kind.
std::vector<std::string> Results(velmora::SearchMenu* search) {
    std::vector<std::string> out;
    engine::GameObject* content = search->featuredChannelsContentRT.get();
    for (int i = 0; i < content->transform()->childCount(); ++i) {
        engine::GameObject* g = content->transform()->GetChild(i)->gameObject();
        // Inactive children may be present in the content object but are not seen by the user, so
        // they are no results.
        if (!g->activeSelf()) continue;
        // This is the text as the card shows it, in capitals: "Harbour Lights" comes back as
        // "HARBOUR LIGHTS".
        if (auto* c = g->GetComponent<FeaturedChannelButton>()) out.push_back(c->titleText->text());
        if (auto* e = g->GetComponent<ChannelPageExperienceButton>())
            out.push_back(e->titleText->text());
    }
    return out;
}

struct SearchFor : Search {
    // Sets the text and calls the button's handler directly, so the tests need no keyboard or
    // focus. The keyboard's way in has its own test below.
    void Submit(const std::string& text) {
        search->searchInput->SetText(text);
        search->OnButton_Search(true);
    }
    bool NoResultsShown() { return search->noResultsNotice->activeSelf(); }
};

TEST_F(SearchFor, ListsChannelCardsBeforeExperienceCardsForTheTrimmedText) {
    server.ServeJson(std::string(kChannels) + "harbour", kTwoChannels);
    server.ServeJson(std::string(kExperiences) + "harbour", kOneExperience);
    Boot();
    scene.director().ChangeMenu(search);
    scene.Settle();
    Submit("  harbour \t");
    // Three cards are two channels and one experience, so the wait ends only when both answers
    // have been shown.
    ASSERT_TRUE(Until([&] { return Results(search).size() == 3; }));
    EXPECT_EQ(Results(search),
              (std::vector<std::string>{"HARBOUR LIGHTS", "HARBOUR BIRDS", "LIGHTHOUSE"}));
    EXPECT_FALSE(NoResultsShown());
    // Channel search first, then the experience search.
    const auto sent = server.requests();
    // Other menus may send requests of their own, so only the search paths are kept for comparing
    // the order.
    std::vector<std::string> searches;
    for (const auto& r : sent)
        if (r.path.find("/search/") != std::string::npos) searches.push_back(r.path);
    EXPECT_EQ(searches, (std::vector<std::string>{"/prod/channels/search/harbour",
                                                  "/prod/experiences/search/harbour"}));
    // Results are not cached.
    EXPECT_FALSE(std::filesystem::exists(scene.dataRoot() + "/cache/menus/search.json"));
}

TEST_F(SearchFor, AQueryOfSpacesSendsNothing) {
    Boot();
    for (const char* text : {"", "   ", " \t "}) {
        SCOPED_TRACE(text);
        Submit(text);
        // Gives a request sent by mistake the time to reach the server before its list is checked.
        Drain(10);
        for (const auto& r : server.requests())
            EXPECT_EQ(r.path.find("/search/"), std::string::npos) << r.path;
        // No search took place, so there is no outcome to report: the panel is for searches that
        // found nothing.
        EXPECT_FALSE(NoResultsShown());
    }
}

TEST_F(SearchFor, WhatTheAnswersHoldDecidesCardsAndTheNoResultsPanel) {
    struct Case {
        const char* name;
        // An empty optional makes the server answer 503, whereas "[]" is a successful search
        // without matches. One failed search must not hide what the other one found.
        std::optional<std::string> channels, experiences;  // nothing: the search fails
        std::vector<std::string> titles;
    };
    const std::vector<Case> cases = {
        {"channels only", kTwoChannels, "[]", {"HARBOUR LIGHTS", "HARBOUR BIRDS"}},
        {"experiences only", "[]", kOneExperience, {"LIGHTHOUSE"}},
        {"channels, experience search fails",
         kTwoChannels,
         std::nullopt,
         {"HARBOUR LIGHTS", "HARBOUR BIRDS"}},
        {"channel search fails, experiences", std::nullopt, kOneExperience, {"LIGHTHOUSE"}},
        {"nothing matches", "[]", "[]", {}},
        {"both fail", std::nullopt, std::nullopt, {}},
        {"answers that are no lists", R"({"channels":[]})", R"("no")", {}},
    };
    Boot();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own query, q0 to q6, so no answer set up for an earlier case can serve
        // a later one.
        const std::string query = "q" + std::to_string(n++);
        for (auto [path, body] :
             {std::pair{kChannels, c.channels}, {kExperiences, c.experiences}}) {
            if (body)
                server.ServeJson(std::string(path) + query, *body);
            else
                server.ServeError(std::string(path) + query, 503, "busy");
        }
        server.ClearRequests();
        Submit(query);
        // The experience request is the second of the two, so once it has arrived the search has
        // really run. The last three cases expect the same empty list and panel; without this wait
        // they could pass on what the case before left on screen.
        ASSERT_TRUE(UntilRequests(std::string(kExperiences) + query, 1));
        // Cards and panel must be right at the same moment, and the panel is shown exactly when
        // there are no titles.
        ASSERT_TRUE(Until(
            [&] { return Results(search) == c.titles && (c.titles.empty() == NoResultsShown()); }));
    }
}

TEST_F(SearchFor, AnOlderSearchAnsweringLateDoesNotReplaceTheNewerResults) {
    testsupport::FakeResponse slow;
    slow.body = kTwoChannels;
    // The delay holds the old channel answer back while the new search, sent right after, is
    // answered and shown.
    slow.delay = std::chrono::milliseconds(600);
    server.Serve(std::string(kChannels) + "old", slow);
    server.ServeJson(std::string(kExperiences) + "old", "[]");
    server.ServeJson(std::string(kChannels) + "new", "[]");
    server.ServeJson(std::string(kExperiences) + "new", kOneExperience);
    Boot();
    // Must exist before the searches start, since the log is how the end of the old one is
    // noticed.
    engine::LogCapture log;
    Submit("old");
    Submit("new");
    ASSERT_TRUE(Until([&] { return Results(search) == std::vector<std::string>{"LIGHTHOUSE"}; }));
    // The older search's last answer has come (the fetch logs its URL).
    ASSERT_TRUE(Until([&] { return log.Contains(server.Url("prod/experiences/search/old")); }));
    // Two more frames give the late results a chance to reach the list, so the check below would
    // see them.
    scene.eng().RunFrames(2);
    EXPECT_EQ(Results(search), (std::vector<std::string>{"LIGHTHOUSE"}));
}

TEST_F(SearchFor, SelectingAResultOpensTheChannelOrLoadsTheExperience) {
    server.ServeJson(std::string(kChannels) + "harbour", kTwoChannels);
    server.ServeJson(std::string(kExperiences) + "harbour", kOneExperience);
    server.ServeJson(
        "prod/channels/c2",
        browsetest::Channel("c2", "Harbour Birds", {browsetest::Item("e1", "Gull", "2026-01-01")}));
    Boot();
    scene.director().ChangeMenu(search);
    scene.Settle();
    Submit("harbour");
    ASSERT_TRUE(Until([&] { return Results(search).size() == 3; }));
    // The cards must be at their final places before the taps, which go to where a card is on
    // screen.
    scene.Settle();

    // Unknown ids do nothing.
    search->OnButton_SelectExperience("e404");
    EXPECT_EQ(velmora::Velm::currentlyLoadedExperienceInfo, nullptr);

    // The index counts cards of this kind from 0, so 1 is the second channel, c2. Further down, 0
    // is the first experience although it is the third card in the list.
    auto* channel =
        browsetest::CardAt<FeaturedChannelButton>(search->featuredChannelsContentRT.get(), 1);
    ASSERT_NE(channel, nullptr);
    browsetest::TapOn(scene.eng(), channel->selectButton->gameObject());
    scene.Settle();
    EXPECT_EQ(scene.current(), "channelPageMenu");
    ASSERT_TRUE(Until([&] { return page->cardCount() == 1; }));
    EXPECT_EQ(page->myChannelId, "c2");

    // No new search is sent: the results are still there when the user comes back from the channel
    // page.
    scene.director().ChangeMenu(search);
    scene.Settle();
    // Planted so that its removal by the selection can be seen.
    ASSERT_TRUE(engine::StoredSettings::SetString("return_url", "https://left.example/"));
    auto* result =
        browsetest::CardAt<ChannelPageExperienceButton>(search->featuredChannelsContentRT.get(), 0);
    ASSERT_NE(result, nullptr);
    browsetest::TapOn(scene.eng(), result->selectButton->gameObject());
    ASSERT_NE(velmora::Velm::currentlyLoadedExperienceInfo, nullptr);
    EXPECT_EQ(velmora::Velm::currentlyLoadedExperienceInfo->id, "e7");
    // Only the channel page stores where to come back to; no earlier link's return URL stays.
    EXPECT_FALSE(engine::StoredSettings::HasKey("LastChannelId"));
    EXPECT_FALSE(engine::StoredSettings::HasKey("return_url"));
}

TEST_F(SearchFor, TheFieldSearchesWhenTheKeyboardSubmitsNotWhenTheUserLeavesIt) {
    server.ServeJson(std::string(kChannels) + "harbour", kTwoChannels);
    server.ServeJson(std::string(kExperiences) + "harbour", "[]");
    Boot();
    scene.director().ChangeMenu(search);
    scene.Settle();
    auto& kb = static_cast<engine::SimulatedScreenKeyboard&>(engine::ScreenKeyboard::Current());
    // Each search asks for channels once, so counting these requests counts the searches.
    auto searches = [&] { return server.RequestsTo(std::string(kChannels) + "harbour").size(); };

    // Shown, the field is being edited; the user types and then taps beside the field.
    ASSERT_TRUE(search->searchInput->isFocused());
    ASSERT_TRUE(kb.Type("harbour"));
    scene.eng().RunFrames(1);
    // Tapping the list takes the focus from the field. The typed text stays, but leaving the field
    // must not count as submitting.
    screentest::Tap(scene.eng(), std::string(browsetest::kRoot) + "SearchMenu/List");
    ASSERT_FALSE(search->searchInput->isFocused());
    ASSERT_EQ(search->searchInput->text(), "harbour");
    Drain(10);
    EXPECT_EQ(searches(), 0u);

    screentest::Tap(scene.eng(), std::string(browsetest::kRoot) + "SearchMenu/SearchInput");
    ASSERT_TRUE(search->searchInput->isFocused());
    ASSERT_TRUE(kb.Submit());
    ASSERT_TRUE(Until([&] { return Results(search).size() == 2; }));
    // Exactly one: the submit searched, and neither leaving the field nor returning to it did.
    EXPECT_EQ(searches(), 1u);
}

TEST_F(SearchFor, TheClearButtonFollowsTheTrimmedText) {
    Boot();
    scene.director().ChangeMenu(search);
    scene.Settle();
    struct Case {
        const char* text;
        bool shown;
    };
    // Setting the text is enough to update the button, with no frame in between. " a " is "a" when
    // trimmed and shows it, while two blanks trim to nothing.
    for (const Case& c : {Case{"", false}, Case{"  ", false}, Case{" a ", true}, Case{"b", true}}) {
        SCOPED_TRACE(c.text);
        search->searchInput->SetText(c.text);
        EXPECT_EQ(search->clearButton->activeSelf(), c.shown);
    }
    search->ClearSearch();
    EXPECT_EQ(search->searchInput->text(), "");
    EXPECT_FALSE(search->clearButton->activeSelf());
}

}  // namespace
