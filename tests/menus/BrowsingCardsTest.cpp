// The pieces the browsing lists are made of: channel cards, the carousel card, the divider,
// the load-more row, the channel banner, and the text rules they share.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ScreensFixture.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture2D.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "menus/CardLayout.h"
#include "menus/ChannelBannerObject.h"
#include "menus/FeaturedButton.h"
#include "menus/FeaturedChannelButton.h"
#include "menus/LoadMoreButton.h"
#include "menus/MenuDivider.h"
#include "menus/MenuText.h"
#include "storage/DataKeeper.h"
#include "storage/FileManager.h"
#include "support/FakeBackend.h"
#include "support/WebPump.h"

namespace {

using engine::GameObject;
using screentest::Shows;
using velmora::DataKeeper;

// Counts the change notices a list menu receives by its object name.
class NoticeProbe : public engine::Component {
  public:
    int notices = 0;
    // Returning false for other messages leaves them unhandled and uncounted, so a probe's total
    // is the number of favourite changes and nothing else that reaches the object.
    bool ReceiveMessage(std::string_view message, const std::any&) override {
        if (message != "OnFavoritesChanged") return false;
        ++notices;
        return true;
    }
};

// Builds a complete card entry from a few values. The description follows from the name, so
// "Harbour tours" gives "About Harbour tours", which tests can look for on screen.
velmora::FeaturedChannelMenuObject Channel(std::string id, std::string name, double experiences,
                                           std::string updatedAt = "2026-01-01") {
    velmora::FeaturedChannelMenuObject c;
    c.id = std::move(id);
    c.name = std::move(name);
    // Reads c.name because the parameter was moved from on the line before; using name here could
    // yield an empty text.
    c.description = "About " + c.name;
    c.experiences = experiences;
    c.updatedAt = std::move(updatedAt);
    return c;
}

// Each test builds its pieces into the list, runs a frame so they are laid out, then taps them by
// path. DataKeeper holds the favourites that the cards and the banner share.
struct Cards : ::testing::Test {
    menutest::MenuScene scene;
    GameObject* list = nullptr;

    void SetUp() override {
        scene.Boot();
        scene.Settle();
        GameObject::Create("DataKeeper")->AddComponent<DataKeeper>();
        // A list on screen, as a menu holds its cards.
        GameObject* screen = GameObject::Find("MenuCanvas/SafeArea");
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a null
        // list.
        ASSERT_NE(screen, nullptr);
        GameObject& root = velmora::screen::MenuRoot(*screen, "CardsScreen");
        root.SetActive(true);
        list = &velmora::cards::ScrollList(root, "List", {0, 100, 640, 936});
        scene.eng().RunFrames(1);
    }
    // The fixed part repeats the names given in SetUp, "CardsScreen" and "List"; renaming either
    // there breaks every tap. "ChannelCard/SelectButton" is looked up below the list's Content
    // object.
    void Tap(const std::string& pathBelowList) {
        screentest::Tap(scene.eng(),
                        "MenuCanvas/SafeArea/CardsScreen/List/Content/" + pathBelowList);
    }
    // Returns a copy, so a list kept from before a toggle does not change with the stored one and
    // can be compared later.
    static std::vector<std::string> Favorites() {
        return DataKeeper::Instance()->data->favoriteChannels;
    }
};

TEST(MenuText, UpperCaseCoversTheLettersOfTitles) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The ß has to stay, as it has no everyday single capital, and an invalid byte must pass
    // through without stopping the letters after it. The space after \xff matters: a hex escape
    // takes every hex digit that follows, so a "b" directly behind it would become part of the
    // number.
    for (const Case& c : {Case{"Quorlen Studio 3", "QUORLEN STUDIO 3"}, Case{"", ""},
                          Case{"café crème", "CAFÉ CRÈME"}, Case{"łódź ÿ", "ŁÓDŹ Ÿ"},
                          Case{"straße", "STRAßE"}, Case{"σοφία", "ΣΟΦΊΑ"},
                          Case{"москва", "МОСКВА"}, Case{"bad \xff byte", "BAD \xff BYTE"}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(velmora::menutext::UpperCase(c.in), c.out);
    }
}

TEST(MenuText, CultureOrderPutsLettersBeforeCaseAndAccents) {
    using velmora::menutext::CultureCompare;
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // By bytes "Banana" would sort before "apple", since capitals have lower codes; here the
    // letters decide first. Accents and case only break ties: "école" stays before "ezra" because
    // c precedes z, and "apple" precedes "Apple" only because their letters are equal.
    for (const Case& c :
         {Case{"apple", "Banana", -1}, Case{"Banana", "cherry", -1}, Case{"ecole", "école", -1},
          Case{"école", "ezra", -1}, Case{"apple", "Apple", -1}, Case{"Apple", "apricot", -1},
          Case{"same", "same", 0}, Case{"ab", "abc", -1},
          Case{"2026-03-01 10:00:00", "2026-02-28 23:00:00", 1}, Case{"Zoo", "zebra", 1}}) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const int forward = CultureCompare(c.a, c.b);
        // Reduces any result to -1, 0 or 1, since only the sign of a comparison counts: 5 gives 1
        // - 0 = 1, and -3 gives 0 - 1 = -1.
        EXPECT_EQ((forward > 0) - (forward < 0), c.sign);
        const int back = CultureCompare(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << "the order is symmetric";
    }
}

TEST_F(Cards, AChannelCardShowsItsChannelAndCountsExperiences) {
    struct Case {
        double count;
        const char* shown;
    };
    // Only exactly 1 takes the singular. Zero is plural, and 11 would catch a rule that looks at
    // the last digit. The count is a double but must show no decimals.
    for (const Case& c : {Case{1, "1 experience"}, Case{0, "0 experiences"},
                          Case{2, "2 experiences"}, Case{11, "11 experiences"}}) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(velmora::FeaturedChannelButton::ExperienceCountText(c.count), c.shown);
    }
    auto& card = velmora::BuildFeaturedChannelButton(*list);
    int taps = 0;
    card.SetupButton(Channel("c1", "Harbour tours", 1), [&] { ++taps; });
    scene.eng().RunFrames(1);
    EXPECT_TRUE(Shows("HARBOUR TOURS"));
    EXPECT_TRUE(Shows("About Harbour tours"));
    EXPECT_TRUE(Shows("1 experience"));
    // What a user sees of the card is one control named by its title.
    bool listed = false;
    for (const auto& e : engine::ListVisibleElements())
        if (e.path.ends_with("ChannelCard/SelectButton")) listed = e.text == "HARBOUR TOURS";
    EXPECT_TRUE(listed);
    Tap("ChannelCard/SelectButton");
    EXPECT_EQ(taps, 1);
    // Set up again, the card belongs to the new channel only.
    int otherTaps = 0;
    // The same card object is reused with another callback. The first counter must stay at 1 after
    // the next tap, which shows that the old callback was replaced and not added to.
    card.SetupButton(Channel("c2", "Museum", 0), [&] { ++otherTaps; });
    scene.eng().RunFrames(1);
    Tap("ChannelCard/SelectButton");
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(otherTaps, 1);
    EXPECT_TRUE(Shows("0 experiences"));
    EXPECT_FALSE(Shows("HARBOUR TOURS"));
}

TEST_F(Cards, TogglingAFavouriteTwiceRestoresTheListsAndNotifiesEachTime) {
    // A favourite that is already there shows that the toggle appends behind it and later removes
    // only its own channel.
    DataKeeper::Instance()->AddFavoriteChannel("other");
    const auto before = Favorites();
    // The notice is sent to an object by name, so the probe has to sit on one called "MyChannels"
    // to receive it.
    GameObject::Create("MyChannels")->AddComponent<NoticeProbe>();
    auto* probe = GameObject::Find("MyChannels")->GetComponent<NoticeProbe>();

    auto& card = velmora::BuildFeaturedChannelButton(*list);
    int selects = 0;
    card.SetupButton(Channel("c1", "Harbour tours", 3), [&] { ++selects; });
    scene.eng().RunFrames(1);
    EXPECT_FALSE(card.isFavorite);
    EXPECT_TRUE(card.favButton->activeSelf());
    EXPECT_FALSE(card.unfavButton->activeSelf());

    Tap("ChannelCard/FavoriteButton");
    EXPECT_TRUE(card.isFavorite);
    EXPECT_EQ(Favorites(), (std::vector<std::string>{"other", "c1"}));
    EXPECT_EQ(probe->notices, 1);
    EXPECT_TRUE(card.unfavButton->activeSelf());
    EXPECT_FALSE(card.favButton->activeSelf());
    // Saved at once: a fresh read of the file has it.
    DataKeeper::Instance()->LoadData();
    EXPECT_EQ(Favorites(), (std::vector<std::string>{"other", "c1"}));

    // The card now shows its other button, so undoing the toggle needs a different path than the
    // first tap.
    Tap("ChannelCard/UnfavoriteButton");
    EXPECT_FALSE(card.isFavorite);
    EXPECT_EQ(Favorites(), before);
    EXPECT_EQ(probe->notices, 2);
    EXPECT_EQ(selects, 0) << "the favourite toggle is not a tap on the card";
}

TEST_F(Cards, TheBannerTogglesTheChannelAsTheCardsDo) {
    auto* probe = GameObject::Create("MyChannels")->AddComponent<NoticeProbe>();
    auto& banner = velmora::BuildChannelBanner(*list);
    velmora::ChannelPageMenuData page;
    page.id = "c7";
    page.channelName = "Old town";
    page.description = "Walks through the old town";
    banner.SetupBanner(page);
    scene.eng().RunFrames(1);
    EXPECT_TRUE(Shows("Walks through the old town"));
    EXPECT_FALSE(banner.unfavButton->activeSelf());
    // The first round adds the channel and the second removes it. Each round taps the button that
    // is visible in the state the round before left behind.
    for (bool favourite : {true, false}) {
        SCOPED_TRACE(favourite);
        Tap(favourite ? "Banner/FavoriteButton" : "Banner/UnfavoriteButton");
        EXPECT_EQ(banner.isFavorite, favourite);
        EXPECT_EQ(DataKeeper::Instance()->IsFavoriteChannel("c7"), favourite);
        EXPECT_EQ(banner.unfavButton->activeSelf(), favourite);
    }
    EXPECT_EQ(probe->notices, 2);
    EXPECT_TRUE(Favorites().empty());
    // Without a my-channels list in the scene the toggle still works.
    engine::Destroy(probe->gameObject());
    // The probe is destroyed along with its object, so the pointer must not be used from here on.
    scene.eng().RunFrames(1);
    Tap("Banner/FavoriteButton");
    EXPECT_TRUE(DataKeeper::Instance()->IsFavoriteChannel("c7"));
}

TEST_F(Cards, ACardReadsTheFavouriteAgainWhenShownAgain) {
    // Stored before the card is set up, because setup is where the card first reads whether its
    // channel is a favourite.
    DataKeeper::Instance()->AddFavoriteChannel("c1");
    auto& first = velmora::BuildFeaturedChannelButton(*list);
    first.SetupButton(Channel("c1", "Harbour tours", 2), {});
    EXPECT_TRUE(first.isFavorite);
    EXPECT_TRUE(first.unfavButton->activeSelf());
    // Another card of the same channel (a search result, say) takes it out of the favourites.
    auto& second = velmora::BuildFeaturedChannelButton(*list);
    second.SetupButton(Channel("c1", "Harbour tours", 2), {});
    // Called directly instead of tapped: both cards in the list have the same object name, so a
    // path would not say which one is meant.
    second.OnButton_ToggleFavorite();
    EXPECT_TRUE(first.isFavorite) << "a hidden card is not told";
    first.gameObject()->SetActive(false);
    // No frame runs before the checks below, so the card has to read the favourite again during
    // the activation itself.
    first.gameObject()->SetActive(true);
    EXPECT_FALSE(first.isFavorite);
    EXPECT_TRUE(first.favButton->activeSelf());
}

TEST_F(Cards, ACardShowsItsPictureWhenItArrives) {
    testsupport::FakeBackend server;
    // The 200 ms delay makes sure that the picture is still missing after the first frame, so the
    // check for an empty image does not depend on a fast or slow machine.
    screentest::ServePicture(server, "pictures/h1.png", 4, 2, std::chrono::milliseconds(200));

    auto& card = velmora::BuildFeaturedChannelButton(*list);
    auto channel = Channel("c1", "Harbour tours", 2);
    // The second argument is the name of the cached copy: "h1" is found below as h1.png in the
    // assets folder.
    channel.headerImageAsset = velmora::MenuAsset(server.Url("pictures/h1.png"), "h1");
    card.SetupButton(channel, {});
    scene.eng().RunFrames(1);
    EXPECT_EQ(card.buttonImage->activeSprite(), nullptr) << "the frame does not wait for it";
    EXPECT_TRUE(Shows("HARBOUR TOURS"));
    ASSERT_TRUE(testsupport::StepUntil(
        scene.eng(), [&] { return card.buttonImage->activeSprite() != nullptr; }));
    EXPECT_EQ(card.buttonImage->activeSprite()->rect().width, 4);
    EXPECT_TRUE(std::filesystem::exists(scene.dataRoot() + "/cache/menus/assets/h1.png"));
}

// The carousel shows one entry after another on the same card: a picture still on its way for
// the entry before must not end up as the next entry's.
TEST_F(Cards, APictureArrivingForTheEntryBeforeIsNotTakenForTheNextOne) {
    testsupport::FakeBackend server;
    // The first picture answers 400 ms late and the second at once, so the answers come in the
    // reverse order of the setups. Their widths, 4 and 8, tell which picture ended up on the card.
    screentest::ServePicture(server, "pictures/a.png", 4, 2, std::chrono::milliseconds(400));
    screentest::ServePicture(server, "pictures/b.png", 8, 8, std::chrono::milliseconds(0));
    auto& card = velmora::BuildFeaturedButton(*list);
    velmora::FeaturedObject a, b;
    a.id = "fa";
    a.name = "First";
    a.logoImageAsset = velmora::MenuAsset(server.Url("pictures/a.png"), "pa");
    b.id = "fb";
    b.name = "Second";
    b.logoImageAsset = velmora::MenuAsset(server.Url("pictures/b.png"), "pb");
    card.SetupButton(0, a, {}, {}, {});
    // Gives the first entry's load a frame to begin before the second setup takes over the card.
    scene.eng().RunFrames(1);
    card.SetupButton(1, b, {}, {}, {});
    ASSERT_TRUE(testsupport::StepUntil(
        scene.eng(), [&] { return card.buttonImage->activeSprite() != nullptr; }));
    // Past the first picture's answer too.
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
         std::chrono::steady_clock::now() < until;) {
        // The loop lasts 700 ms, well beyond the 400 ms delay, so the late answer has time to do
        // harm if it can. The short sleep leaves real time for the network between frames.
        scene.eng().RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(card.buttonImage->activeSprite(), nullptr);
    EXPECT_EQ(card.buttonImage->activeSprite()->rect().width, 8) << "the second entry's picture";
    // The file is checked besides the screen, because a late picture saved under the wrong name
    // would only show up the next time the cache is read.
    auto saved =
        velmora::FileManager::LoadImageFile(scene.dataRoot() + "/cache/menus/assets/pb.png");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->width(), 8) << "the cached copy of the second picture is the second picture";
}

TEST_F(Cards, TheBannerLogoTakesItsPicturesProportions) {
    auto& banner = velmora::BuildChannelBanner(*list);
    banner.SetupBanner({});
    auto texture = std::make_shared<engine::Texture2D>(300, 100);
    auto sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, 300, 100), {0, 0});
    ASSERT_TRUE(sprite);
    banner.logoImage->sprite = *sprite;  // as the picture arrives
    scene.eng().RunFrames(2);            // seen in one frame, laid out at the start of the next
    EXPECT_FLOAT_EQ(banner.logoFitter->aspectRatio, 3);
    const engine::Rect r = banner.logoImage->rectTransform()->rect();
    // The fitter's number alone does not prove that the layout used it, so the laid-out rectangle
    // is measured too: 300 by 100 must give a width three times the height.
    EXPECT_NEAR(r.width / r.height, 3, 1e-3);
}

TEST_F(Cards, TheDividerOpensItsSortOptionsAndRunsTheChosenSort) {
    auto& divider = velmora::BuildMenuDivider(*list);
    std::vector<std::string> sorts;
    divider.Setup(
        "Browse All Channels", [&] { sorts.push_back("newest"); },
        [&] { sorts.push_back("oldest"); }, [&] { sorts.push_back("names"); });
    // This card serves as a marker: its position shows whether the open options take up room in
    // the list.
    auto& below = velmora::BuildFeaturedChannelButton(*list);
    below.SetupButton(Channel("c1", "Harbour tours", 2), {});
    scene.eng().RunFrames(1);
    EXPECT_TRUE(Shows("Browse All Channels"));
    EXPECT_FALSE(divider.sortOptions->activeSelf());
    EXPECT_FALSE(Shows("Newest first"));
    // Measured while the options are closed. Canvas y grows upwards, so a smaller yMax later means
    // that the card moved down.
    const float cardTop = engine::RectOf(&below)->canvasRect().yMax();

    struct Case {
        const char* button;
        const char* sort;
    };
    // Each round opens the options, picks one sort and closes them again, so the next round starts
    // from the closed state in which cardTop was taken.
    for (const Case& c : {Case{"SortNewestButton", "newest"}, Case{"SortOldestButton", "oldest"},
                          Case{"SortNamesButton", "names"}}) {
        SCOPED_TRACE(c.button);
        sorts.clear();
        Tap("Divider/SortButton");
        EXPECT_TRUE(divider.openSortOptions);
        EXPECT_TRUE(Shows("Newest first"));
        EXPECT_LT(engine::RectOf(&below)->canvasRect().yMax(), cardTop)
            << "the options push the cards down instead of lying under them";
        Tap(std::string("Divider/SortOptions/") + c.button);
        EXPECT_EQ(sorts, std::vector<std::string>{c.sort});
        // Picking a sort leaves the options open, so this tap closes them. If the pick closed them
        // itself, this tap would open them again and the checks below would fail.
        Tap("Divider/SortButton");
        EXPECT_FALSE(divider.openSortOptions);
        EXPECT_FALSE(Shows("Newest first"));
    }
}

TEST_F(Cards, TheLoadMoreRowRunsItsCallback) {
    auto& row = velmora::BuildLoadMoreButton(*list);
    int loads = 0;
    row.Setup([&] { ++loads; });
    scene.eng().RunFrames(1);
    Tap("LoadMore/LoadMoreButton");
    EXPECT_EQ(loads, 1);
}

TEST_F(Cards, TheCarouselCardShowsOneEntryWithItsDot) {
    auto& card = velmora::BuildFeaturedButton(*list);
    // Fatal on purpose, since the loop below indexes the dots 0 to 3 and would read past the end
    // of a shorter list.
    ASSERT_EQ(card.dotImages.size(), 4u) << "one dot per reachable entry";
    std::vector<std::string> calls;
    velmora::FeaturedObject feature;
    feature.id = "f1";
    feature.name = "Night market";
    feature.description = "Stalls and lights";
    card.SetupButton(
        2, feature, [&] { calls.push_back("next"); }, [&] { calls.push_back("prev"); },
        [&] { calls.push_back("select f1"); });
    scene.eng().RunFrames(1);
    EXPECT_TRUE(Shows("NIGHT MARKET"));
    EXPECT_TRUE(Shows("Stalls and lights"));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The index given to SetupButton picks the lit dot: with 2, the third dot has the active
        // colour and 0, 1 and 3 the inactive one.
        const engine::Color want = i == 2 ? card.activeDotColor : card.inactiveDotColor;
        EXPECT_EQ(card.dotImages[static_cast<size_t>(i)]->color, want);
    }
    for (const char* button : {"NextButton", "PrevButton", "SelectButton"})
        Tap(std::string("FeaturedCard/") + button);
    EXPECT_EQ(calls, (std::vector<std::string>{"next", "prev", "select f1"}));
    // Set up again, the old callbacks are gone.
    calls.clear();
    feature.id = "f2";
    // The next and previous callbacks are left empty. Tapping Next must then do nothing, neither
    // failing nor running the earlier callback, so only the select is recorded.
    card.SetupButton(0, feature, {}, {}, [&] { calls.push_back("select f2"); });
    Tap("FeaturedCard/NextButton");
    Tap("FeaturedCard/SelectButton");
    EXPECT_EQ(calls, std::vector<std::string>{"select f2"});
    EXPECT_EQ(card.dotImages[0]->color, card.activeDotColor);
    // Dot 2 was lit by the first setup, so a new setup has to reset the other dots as well as
    // light its own.
    EXPECT_EQ(card.dotImages[2]->color, card.inactiveDotColor);
}

}  // namespace
