/*
 * Checks the cycle that data-driven menus share, using a minimal menu that records each list of
 * names it would show. Build tries the cached file first and then fetches; an answer with usable
 * data replaces what is held, is saved and is shown. The tests run this against a local backend
 * that answers, delays, fails or refuses. They follow the offline notice, the online state and the
 * cache file along the way, and also cover chained fetches, menus destroyed while waiting and the
 * clearing of built objects.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "backend/ArcClient.h"
#include "backend/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"
#include "menus/DynamicMenu.h"
#include "spine/AppManager.h"
#include "storage/CacheManager.h"
#include "storage/FileManager.h"
#include "support/FakeBackend.h"
#include "support/WebPump.h"

namespace {

using engine::GameObject;
using velmora::AppManager;
using velmora::ArcClient;
using velmora::DynamicMenu;

// The pattern every data-driven menu follows, on the smallest data: a list of channel names.
class ChannelListMenu : public DynamicMenu {
  public:
    velmora::ChannelsSearchData data;
    std::string url;
    std::vector<std::vector<std::string>> shown;  // the names of every construction

    // Nothing is built when the file is absent or unreadable; the screen then waits for Fetch.
    // When it can be read, the menu is built within this call, before any answer.
    void LoadCache() override {
        if (_LoadCache(data)) Construct();
    }
    void Fetch() override {
        _Fetch(ArcClient::GetWebRequest(url, false), [this](std::optional<std::string> body) {
            // An empty optional stands for any failed request, refused or answered with an error.
            // What to show then is left to OnFetchFailed, and data is not touched.
            if (!body) return OnFetchFailed();
            // Any answer shows that the server can be reached, so the notice goes before the body
            // has been examined.
            SetOfflineNotice(false);
            // The answer is parsed into a separate object, so a body that turns out to be useless
            // cannot leave data half overwritten.
            velmora::ChannelsSearchData fresh;
            if (auto parsed = velmora::json::Parse(*body); parsed && parsed->is_array()) {
                for (const auto& element : *parsed) {
                    fresh.channels.emplace_back();
                    fresh.channels.back().PopulateData(element);
                }
            }
            // Text that is not JSON, JSON that is not an array and an empty array all end here
            // with no channels. The list on screen and the cache file are then kept.
            if (fresh.channels.empty()) return;
            // The new list is moved in first, because both the saving and the construction read
            // data.
            data = std::move(fresh);
            _SaveCache(data);
            Construct();
        });
    }
    void Construct() {
        std::vector<std::string> names;
        for (const auto& c : data.channels)
            names.push_back(c.name);
        shown.push_back(names);
    }
};

// Sets up one menu with a known cache name under the panel's safe area. The server is declared
// before the scene and so is destroyed after it.
struct DataDrivenMenu : ::testing::Test {
    testsupport::FakeBackend server;
    menutest::MenuScene scene;
    ChannelListMenu* menu = nullptr;

    void SetUp() override {
        ASSERT_TRUE(engine::StoredSettings::SetInt("HasSeenTutorial1", 1));
        scene.Boot(false, [this](menutest::SceneParts& p) {
            // The builder runs at each load of the menu scene, so an AppManager that is already
            // there is kept and not doubled.
            if (!AppManager::Instance())
                GameObject::Create("AppManager")->AddComponent<AppManager>();
            GameObject* g =
                engine::CreateUIObject("ChannelListMenu", screentest::SafeArea(p).transform());
            menu = g->AddComponent<ChannelListMenu>();
            menu->cacheName = "channel_list";
            menu->menuDirector = p.director;
        });
        scene.Settle();
        // Setting the address starts nothing. Each test chooses when to load or fetch, and can
        // change the address before that.
        menu->url = server.Url("channels");
    }

    [[nodiscard]] bool NoticeShown() { return scene.parts().director->offlineNotice->activeSelf(); }
    [[nodiscard]] bool Offline() const { return AppManager::Instance()->isOffline; }
    [[nodiscard]] std::string CachePath() {
        return scene.dataRoot() + "/cache/menus/channel_list.json";
    }
    bool Step(const std::function<bool()>& done) {
        return testsupport::StepUntil(scene.eng(), done);
    }
    // Points the menu at a local port nobody listens on, so the connection itself fails. This is a
    // different failure from an HTTP error, where a server does answer.
    void Refuse() {
        menu->url = "http://127.0.0.1:" + std::to_string(testsupport::FakeBackend::UnusedPort()) +
                    "/channels";
    }
};

using Names = std::vector<std::string>;

// The 200 ms leave time to check what is on screen, or to destroy the menu, before the answer
// comes.
testsupport::FakeResponse Delayed(std::string body) {
    testsupport::FakeResponse r;
    r.body = std::move(body);
    r.delay = std::chrono::milliseconds(200);
    return r;
}

TEST_F(DataDrivenMenu, CacheLocationFollowsTheNameAndRefusesNamesThatLeaveTheFolder) {
    // A menu that belongs to no game object is enough here, since the location is worked out from
    // the name and the data folder alone.
    velmora::DynamicMenu fresh;
    EXPECT_EQ(fresh.cacheName, "menu_with_no_name");
    EXPECT_EQ(fresh.GetCacheLocation(), scene.dataRoot() + "/cache/menus/menu_with_no_name.json");
    EXPECT_EQ(menu->GetCacheLocation(), CachePath());
    // An empty name, the parent folder, a path that climbs out and a plain subfolder are all
    // refused. The location is then empty, and saving reports failure instead of writing somewhere
    // else.
    for (const char* bad : {"", "..", "a/../../b", "x/y"}) {
        menu->cacheName = bad;
        EXPECT_EQ(menu->GetCacheLocation(), "") << bad;
        EXPECT_FALSE(menu->_SaveCache(menu->data)) << bad;
    }
    // Hyphens and digits are allowed, so a page can add an id to its name and keep one file per
    // id.
    EXPECT_EQ(DynamicMenu::MenuCachePath("channel_page-42"),
              scene.dataRoot() + "/cache/menus/channel_page-42.json");
}

TEST_F(DataDrivenMenu, NothingCachedWaitsOnTheFetchThenShowsAndCachesTheAnswer) {
    server.ServeJson("channels", R"([{"id":"c1","name":"Harbour"},{"id":"c2","name":"Dunes"}])");
    engine::LogCapture log;
    menu->Build();
    EXPECT_TRUE(menu->noCache);
    EXPECT_TRUE(log.Contains("No cache to load, waiting on fetch"));
    // The answer is handled only while frames are being stepped, so nothing can have been built
    // yet.
    EXPECT_TRUE(menu->shown.empty());
    ASSERT_TRUE(Step([&] { return !menu->shown.empty(); }));
    EXPECT_EQ(menu->shown.back(), (Names{"Harbour", "Dunes"}));
    EXPECT_FALSE(Offline());
    EXPECT_TRUE(log.Contains("Saved menu cache: " + CachePath()));

    // The file is the holder's JSON form and reads back into the same list.
    velmora::ChannelsSearchData reread;
    ASSERT_TRUE(reread.FromJson(*velmora::FileManager::LoadTextFile(CachePath())));
    ASSERT_EQ(reread.channels.size(), 2u);
    EXPECT_EQ(reread.channels[1].id, "c2");
    EXPECT_EQ(reread.channels[1].name, "Dunes");
}

TEST_F(DataDrivenMenu, BuildByNameLoadsAndFetches) {
    server.ServeJson("channels", R"([{"name":"By name"}])");
    // The menu is started by the method's name alone. The noCache check right after it shows that
    // the cache was tried within the message call, before any frame ran.
    EXPECT_TRUE(menu->gameObject()->SendMessage("Build"));
    EXPECT_TRUE(menu->noCache);
    ASSERT_TRUE(Step([&] { return !menu->shown.empty(); }));
    EXPECT_EQ(menu->shown.back(), Names{"By name"});
}

TEST_F(DataDrivenMenu, CachedCopyShowsAtOnceAndIsReplacedByTheAnswer) {
    velmora::ChannelsSearchData cached;
    cached.channels.resize(1);
    cached.channels[0].name = "Old harbour";
    // Saved through the menu itself, so the file lies just where the menu will look for it.
    ASSERT_TRUE(menu->_SaveCache(cached));
    server.Serve("channels", Delayed(R"([{"name":"New harbour"}])"));
    menu->Build();
    // Shown from the file before the answer came.
    EXPECT_FALSE(menu->noCache);
    // One construction so far, the one from the file. The answer adds a second, so the size tells
    // which of the two stages has been reached.
    ASSERT_EQ(menu->shown.size(), 1u);
    EXPECT_EQ(menu->shown[0], Names{"Old harbour"});
    // The cache manager must know of the file as well, under the same path the menu uses.
    const auto& pool = velmora::CacheManager::Instance().menusCachePool.objects;
    ASSERT_FALSE(pool.empty());
    EXPECT_EQ(pool.back().path, CachePath());

    ASSERT_TRUE(Step([&] { return menu->shown.size() == 2; }));
    EXPECT_EQ(menu->shown[1], Names{"New harbour"});
    velmora::ChannelsSearchData reread;
    ASSERT_TRUE(reread.FromJson(*velmora::FileManager::LoadTextFile(CachePath())));
    EXPECT_EQ(reread.channels.at(0).name, "New harbour");
}

// A failed fetch never shows an error menu: the offline notice appears only when nothing cached
// is on screen, and the app is reported offline either way.
struct FailureCase {
    const char* name;
    bool cached;
    bool refused;  // else an HTTP error
    bool noticeShown;
};

// Joins the shared fixture with a parameter, so every row gets a fresh scene and backend.
class FailedFetch : public DataDrivenMenu, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedFetch, ShowsTheNoticeOnlyWithoutACachedCopy) {
    const FailureCase& c = GetParam();
    if (c.cached) {
        velmora::ChannelsSearchData cached;
        cached.channels.resize(1);
        cached.channels[0].name = "Kept";
        ASSERT_TRUE(menu->_SaveCache(cached));
    }
    if (c.refused) {
        // Refuse replaces the menu's address, which is why the log check further down compares
        // with menu->url and not with a fixed one.
        Refuse();
    } else {
        server.ServeError("channels", 500, "broken");
    }
    engine::LogCapture log;
    menu->Build();
    // A failure causes no new construction to wait for, so the test waits for the app to be
    // reported offline, which must happen in all four rows.
    ASSERT_TRUE(Step([&] { return Offline(); }));
    scene.eng().RunFrames(1);
    EXPECT_EQ(NoticeShown(), c.noticeShown);
    EXPECT_EQ(menu->noCache, !c.cached);
    // A cached copy is built once, from the file, and the failed fetch must not build it again.
    // Without one, nothing is built at all.
    EXPECT_EQ(menu->shown.size(), c.cached ? 1u : 0u);
    if (c.cached) {
        EXPECT_EQ(menu->shown[0], Names{"Kept"});
    }
    EXPECT_TRUE(log.ContainsSubstring("Error getting json: "));
    EXPECT_TRUE(log.ContainsSubstring("\n" + menu->url));
    // The failure does not switch menus: the one that was current stays current.
    EXPECT_EQ(scene.director().GetCurrentMenu(), scene.director().featuredChannelsMenu.get());
}

// The notice is expected in exactly the rows without a cached copy, and the kind of failure makes
// no difference. The names become part of the test names, where only letters, digits and
// underscores are allowed.
INSTANTIATE_TEST_SUITE_P(Cases, FailedFetch,
                         ::testing::Values(FailureCase{"NoCacheRefused", false, true, true},
                                           FailureCase{"NoCacheHttpError", false, false, true},
                                           FailureCase{"CachedRefused", true, true, false},
                                           FailureCase{"CachedHttpError", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataDrivenMenu, AnAnswerAfterAFailureHidesTheNoticeAndReportsOnline) {
    Refuse();
    menu->Build();
    ASSERT_TRUE(Step([&] { return NoticeShown(); }));
    EXPECT_TRUE(Offline());
    server.ServeJson("channels", R"([{"name":"Back"}])");
    menu->url = server.Url("channels");
    // Only the fetch is repeated, without another try at the cache, so the list shown next can
    // come only from the server.
    menu->Fetch();
    ASSERT_TRUE(Step([&] { return !menu->shown.empty(); }));
    EXPECT_FALSE(NoticeShown());
    EXPECT_FALSE(Offline());
}

TEST_F(DataDrivenMenu, AnEmptyListKeepsTheCachedCopyAndItsFile) {
    velmora::ChannelsSearchData cached;
    cached.channels.resize(1);
    cached.channels[0].name = "Kept";
    ASSERT_TRUE(menu->_SaveCache(cached));
    // The whole text is kept, so the comparison at the end catches any rewriting of the file, even
    // one that leaves the channel in it.
    const std::string before = *velmora::FileManager::LoadTextFile(CachePath());
    server.ServeJson("channels", "[]");
    engine::LogCapture log;
    menu->Build();
    ASSERT_TRUE(Step([&] { return log.Contains(menu->url); }));
    scene.eng().RunFrames(1);
    EXPECT_EQ(menu->shown.size(), 1u);
    EXPECT_EQ(*velmora::FileManager::LoadTextFile(CachePath()), before);
}

TEST_F(DataDrivenMenu, ADamagedCacheFileCountsAsNoCache) {
    // Three kinds of damage: text that does not parse, JSON that parses but has the wrong type
    // where the list should be, and a file with nothing in it.
    for (const char* damaged : {"{not json", R"({"channels":"not a list"})", ""}) {
        ASSERT_TRUE(velmora::FileManager::SaveTextFile(CachePath(), damaged));
        // The list in memory is given a known entry first, so that a partial read of the damaged
        // file would show.
        menu->data.channels.resize(1);
        menu->data.channels[0].name = "in memory";
        engine::LogCapture log;
        // Only the loading step is run, so no answer from the server can alter the result.
        menu->LoadCache();
        EXPECT_TRUE(menu->noCache) << damaged;
        EXPECT_TRUE(menu->shown.empty()) << damaged;
        EXPECT_TRUE(log.Contains("No cache to load, waiting on fetch")) << damaged;
        // The holder is left as it was, not half read.
        ASSERT_EQ(menu->data.channels.size(), 1u);
        EXPECT_EQ(menu->data.channels[0].name, "in memory");
    }
}

// The double fetch: the second request and the final callback run whatever the first did.
struct DoubleCase {
    const char* name;
    bool firstFails, secondFails;
};

class DoubleFetch : public DataDrivenMenu, public ::testing::WithParamInterface<DoubleCase> {};

TEST_P(DoubleFetch, RunsBothInOrderThenTheFinalCallback) {
    const DoubleCase& c = GetParam();
    server.ServeJson("one", R"({"n":1})");
    server.ServeJson("two", R"({"n":2})");
    // This port has no listener, so a failing first request is refused outright, while a failing
    // second one gets a 404. Both kinds of failure must let the sequence go on.
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(testsupport::FakeBackend::UnusedPort()) + "/";
    const std::string first = c.firstFails ? refused + "one" : server.Url("one");
    if (c.secondFails) server.ServeError("two", 404, "gone");
    std::vector<std::string> events;
    // Makes a callback that notes its own label and the body it was given. The label is a string
    // literal and outlives the callback, and events outlives the stepping below.
    auto record = [&events](const char* which) {
        return [&events, which](std::optional<std::string> body) {
            events.push_back(std::string(which) + ":" + (body ? *body : "nothing"));
        };
    };
    menu->_DoubleFetch(ArcClient::GetWebRequest(first, false), record("first"),
                       ArcClient::GetWebRequest(server.Url("two"), false), record("second"),
                       [&events] { events.push_back("final"); });
    // Three entries mean that both callbacks and the final one have run. Their positions then
    // prove the order.
    ASSERT_TRUE(Step([&] { return events.size() == 3; }));
    EXPECT_EQ(events[0], c.firstFails ? "first:nothing" : R"(first:{"n":1})");
    EXPECT_EQ(events[1], c.secondFails ? "second:nothing" : R"(second:{"n":2})");
    EXPECT_EQ(events[2], "final");
    // The second request is sent once, also when the first one failed.
    EXPECT_EQ(server.RequestsTo("/two").size(), 1u);
    // The network state is that of the last answer.
    EXPECT_EQ(Offline(), c.secondFails);
}

INSTANTIATE_TEST_SUITE_P(Cases, DoubleFetch,
                         ::testing::Values(DoubleCase{"BothAnswer", false, false},
                                           DoubleCase{"FirstFails", true, false},
                                           DoubleCase{"SecondFails", false, true},
                                           DoubleCase{"BothFail", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataDrivenMenu, AnAnswerForADestroyedMenuIsDropped) {
    server.Serve("channels", Delayed(R"([{"name":"Late"}])"));
    bool called = false, finalCalled = false;
    menu->_Fetch(ArcClient::GetWebRequest(menu->url, false),
                 [&called](std::optional<std::string>) { called = true; });
    // Both answer callbacks are left empty, which is allowed. Only the final callback is watched
    // here.
    menu->_DoubleFetch(ArcClient::GetWebRequest(menu->url, false), {},
                       ArcClient::GetWebRequest(menu->url, false), {},
                       [&finalCalled] { finalCalled = true; });
    // From here on menu points to an object that is being destroyed, so the rest of the test uses
    // only its local flags and the server.
    engine::Destroy(menu->gameObject());
    scene.eng().RunFrames(1);
    // Three requests arrived: the double fetch has passed its first answer. Then time for the
    // last delayed answer.
    ASSERT_TRUE(Step([&] { return server.requestCount() >= 3; }));
    // The condition is never true, so this steps for the full second, well past the 200 ms delay.
    // Its result is false by design and is ignored.
    testsupport::StepUntil(
        scene.eng(), [] { return false; }, std::chrono::milliseconds(1000));
    EXPECT_FALSE(called);
    EXPECT_FALSE(finalCalled);
}

TEST_F(DataDrivenMenu, ClearMenuObjectsEmptiesTheParentAtOnceAndDestroysTheChildren) {
    GameObject* list = engine::CreateUIObject("List", menu->transform());
    // These references turn false once their object is destroyed, which plain pointers could not
    // show.
    std::vector<engine::Ref<GameObject>> children;
    for (const char* name : {"A", "B", "C"}) {
        GameObject* child = engine::CreateUIObject(name, list->transform());
        engine::CreateUIObject("Inner", child->transform());
        children.emplace_back(child);
    }
    DynamicMenu::ClearMenuObjects(*list->transform());
    // The parent is empty as soon as the call returns, so new children can be added in the same
    // frame without mixing with the old ones.
    EXPECT_EQ(list->transform()->childCount(), 0);
    // The old children are detached and switched off but still exist until the frame ends, so code
    // that is running on one of them can finish.
    for (auto& child : children) {
        ASSERT_TRUE(child);
        EXPECT_FALSE(child->activeSelf());
    }
    scene.eng().RunFrames(1);
    for (auto& child : children)
        EXPECT_FALSE(child) << "destroyed at the end of the frame";
    DynamicMenu::ClearMenuObjects(*list->transform());  // nothing to clear
    EXPECT_EQ(list->transform()->childCount(), 0);
}

}  // namespace
