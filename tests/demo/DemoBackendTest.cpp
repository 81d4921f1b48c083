// The client's own calls against the running demo backend, with the catalogue under demo/:
// each endpoint kind answers with the shapes, status codes and error bodies the app reads.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "backend/ArcClient.h"
#include "backend/BackendState.h"
#include "backend/BuildSettings.h"
#include "backend/CatalogueRecords.h"
#include "demo/DemoServer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"
#include "engine/web/WebRequests.h"
#include "support/TempDir.h"
#include "support/WebPump.h"

namespace {

using nlohmann::json;
using velmora::ArcClient;
namespace fs = std::filesystem;

// The fallback "." resolves demo/ against the working directory, so a run without the variable has
// to start at the source root.
fs::path SourceDir() {
    const char* root = std::getenv("VELMORA_SOURCE_DIR");
    return root ? root : ".";
}

// Reports a failed load with ADD_FAILURE because gtest's fatal assertions compile only in
// functions that return void. The test goes on after it, and the caller gets null in place of a
// catalogue.
std::shared_ptr<const velmora::demo::Catalogue> LoadOrFail(const fs::path& demoDir) {
    auto loaded = velmora::demo::LoadCatalogue(demoDir / "catalogue", demoDir / "pictures",
                                               VELMORA_TEST_DEMO_BUNDLES);
    if (auto* e = std::get_if<velmora::demo::DemoError>(&loaded)) {
        ADD_FAILURE() << e->message;
        return nullptr;
    }
    // The error alternative was ruled out above, so index 0 holds the catalogue and std::get
    // cannot throw here.
    return std::get<0>(loaded);
}

// Gives each test its own engine and its own server, with the client's static settings pointed at
// that server. The server's event callback captures this, and events and eventsMutex are declared
// after server, so they would be destroyed before it. TearDown therefore has to stop the server
// while they still exist.
class DemoBackend : public ::testing::Test {
  protected:
    void SetUp() override { StartWith({}); }
    // Also serves as a restart: a test that needs other options calls it again, and the engine and
    // server made by SetUp are replaced. The new server may get another port, so a URL built from
    // baseUrl() before the call must not be used after it.
    void StartWith(velmora::demo::DemoOptions options) {
        // Emptying both pointers first destroys the old server and engine before their successors
        // are built. Plain assignment would construct each new object while the old one was still
        // alive.
        server.reset();
        eng.reset();
        eng = std::make_unique<engine::Engine>(
            engine::EngineOptions{.dataRoot = "", .deviceModel = "Demo Test Device"});
        // Replaces whatever onEvent the caller passed, so tests read events through Events() and
        // leave that option empty.
        options.onEvent = [this](const std::string& line) {
            std::lock_guard lock(eventsMutex);
            events.push_back(line);
        };
        // The options are moved from here, so onEvent has to be set before this line.
        server = std::make_unique<velmora::demo::DemoServer>(LoadOrFail(SourceDir() / "demo"),
                                                             std::move(options));
        // Start returns a value only when it fails. Port 0 lets the system pick a free port, which
        // keeps runs side by side from colliding; the number is known only once the server has
        // started, hence the order of the lines below.
        ASSERT_FALSE(server->Start(0).has_value());
        ASSERT_GT(server->port(), 0);
        // Both addresses get the same server, so no request leaves for another host whichever of
        // the two the client picks.
        auto& settings = velmora::BackendBuildSettings::Current();
        settings.productionApi = server->baseUrl();
        settings.developmentApi = server->baseUrl();
        // The reset comes before the two assignments, so whatever it clears, production and guid
        // end up with the values given here.
        velmora::ResetBackendState();
        ArcClient::production = true;
        ArcClient::guid = "demo-device-guid";
    }
    // The engine goes before the server it talks to. The build settings and the backend state are
    // static and outlive the fixture, so they are put back to defaults; otherwise the next test in
    // this process would start with the address of a stopped server.
    void TearDown() override {
        eng.reset();
        server.reset();
        velmora::BackendBuildSettings::Current() = {};
        velmora::ResetBackendState();
    }

    // Sends the request and waits for its end.
    static ArcClient::Request Sent(ArcClient::Request request) {
        // A wait that runs out is recorded as a failure but does not end the test, and the request
        // comes back either way. Returning it lets calls nest, as in Body(Sent(...)).
        request->Send();
        EXPECT_TRUE(testsupport::PumpUntilDone(*request));
        return request;
    }
    // With exceptions turned off, text that is not JSON gives a discarded value instead of a
    // throw, so a check such as is_array() fails and can report it.
    static json Body(const ArcClient::Request& request) {
        return json::parse(request->text(), nullptr, false);
    }
    // Returns a copy made under the lock, so the caller can sort or compare it while the server's
    // callback goes on adding lines.
    std::vector<std::string> Events() {
        std::lock_guard lock(eventsMutex);
        return events;
    }

    // Declared first, so it is built before the engine and server and outlives them; what they log
    // during setup is captured too.
    engine::LogCapture log;
    std::unique_ptr<engine::Engine> eng;
    std::unique_ptr<velmora::demo::DemoServer> server;
    std::mutex eventsMutex;
    std::vector<std::string> events;
};

// Keeps the order of the list, so the comparisons below check the sorting of an answer as well as
// its contents. An item without an id shows up as "?" instead of vanishing.
std::vector<std::string> Ids(const json& list) {
    std::vector<std::string> ids;
    for (const auto& item : list)
        ids.push_back(item.value("id", "?"));
    return ids;
}

TEST_F(DemoBackend, CatalogueListsHaveTheListingFormAndPageFromOne) {
    json featured = Body(Sent(ArcClient::GetFeaturedChannels()));
    ASSERT_TRUE(featured.is_array()) << featured;
    EXPECT_EQ(Ids(featured),
              (std::vector<std::string>{"ch-starter", "ch-workshop", "ch-series", "ch-gallery"}));
    for (const auto& channel : featured) {
        // In a listing the gallery is replaced by a plain number under "experiences"; the items
        // themselves come only with the single channel.
        EXPECT_FALSE(channel.contains("galleryItems")) << channel;
        EXPECT_TRUE(channel["experiences"].is_number_integer()) << channel;
        // Picture addresses name this server, whatever port it got.
        EXPECT_EQ(channel["header"]["url"].get<std::string>().rfind(server->baseUrl(), 0), 0u);
    }
    // Twelve public channels: the app's pages of ten make a full first page (so it offers to
    // load more) and a second of two; pages of five end with an empty one.
    const std::vector<std::string> all = {"ch-starter", "ch-workshop", "ch-series", "ch-lobby",
                                          "ch-gallery", "ch-corner",   "ch-drafts", "ch-stage",
                                          "ch-parts",   "ch-archive",  "ch-night",  "ch-picks"};
    struct Page {
        int page, limit;
        std::vector<std::string> ids;
    };
    // Page p with limit n covers the indexes from (p-1)*n up to, but not including, p*n. Page 2 of
    // five is therefore indexes 5 to 9, and page 3 has only 10 and 11 left. A page past the end is
    // an empty list, not an error, and a limit of 20 simply returns all twelve.
    for (const Page& p : std::vector<Page>{{1, 10, {all.begin(), all.begin() + 10}},
                                           {2, 10, {"ch-night", "ch-picks"}},
                                           {3, 10, {}},
                                           {2, 5, {all.begin() + 5, all.begin() + 10}},
                                           {3, 5, {"ch-night", "ch-picks"}},
                                           {4, 5, {}},
                                           {1, 20, all}}) {
        json body = Body(Sent(ArcClient::GetAllChannels(p.page, p.limit)));
        EXPECT_EQ(Ids(body["channels"]), p.ids) << "page " << p.page << " limit " << p.limit;
    }
    // The listing counts a channel's experiences, one and none included.
    json firstPage = Body(Sent(ArcClient::GetAllChannels(1, 10)))["channels"];
    // Keyed by id so the checks do not depend on position. The three channels checked stand first,
    // sixth and eighth in the list above, so the first page of ten holds them all.
    std::map<std::string, int> counts;
    for (const auto& channel : firstPage)
        counts[channel["id"]] = channel["experiences"];
    EXPECT_EQ(counts["ch-starter"], 2);
    EXPECT_EQ(counts["ch-corner"], 1);
    EXPECT_EQ(counts["ch-stage"], 0);
    EXPECT_EQ(Ids(Body(Sent(ArcClient::GetBrandChannels("br-aurelia")))["channels"]),
              (std::vector<std::string>{"ch-lobby"}));
    EXPECT_EQ(Ids(Body(Sent(ArcClient::GetFeaturedExperiences("br-aurelia")))),
              (std::vector<std::string>{"exp-brand-welcome"}));
    // Searches: a word of channels and of experiences alike finds both kinds; one that only
    // channels hold finds no experience.
    struct Search {
        std::string query;
        std::vector<std::string> channels, experiences;
    };
    // The word "cube" also finds exp-episode-1, whose id does not contain it, so the match reaches
    // beyond ids. The last row sends a text with spaces and expects two empty lists.
    for (const Search& q : std::vector<Search>{
             {"series", {"ch-series", "ch-archive"}, {"exp-episode-1"}},
             {"cube", {"ch-corner", "ch-parts"}, {"exp-rotating-cube", "exp-episode-1"}},
             {"Episode", {"ch-series", "ch-picks"}, {"exp-episode-1", "exp-episode-2"}},
             {"collection", {"ch-corner", "ch-parts"}, {}},
             {"nothing of the kind", {}, {}}}) {
        EXPECT_EQ(Ids(Body(Sent(ArcClient::SearchChannels(q.query)))), q.channels) << q.query;
        EXPECT_EQ(Ids(Body(Sent(ArcClient::SearchExperiences(q.query)))), q.experiences) << q.query;
    }
    // A search text with "/" stays one segment and finds nothing.
    EXPECT_EQ(Body(Sent(ArcClient::SearchExperiences("a/b"))), json::array());
}

TEST_F(DemoBackend, ChannelsExperiencesAndBrandsParseIntoTheAppsRecords) {
    json channel = Body(Sent(ArcClient::GetChannelWebRequest("ch-workshop")));
    ASSERT_EQ(channel["galleryItems"].size(), 2u) << channel;
    velmora::ExperienceMenuObject tour, soon;
    // Goes through the app's own parser, so a change in the answer's key names shows up here as
    // wrong fields in the record.
    tour.PopulateData(channel["galleryItems"][0]);
    soon.PopulateData(channel["galleryItems"][1]);
    EXPECT_EQ(tour.id, "exp-module-tour");
    // baseUrl() already ends with a slash, so paths are appended without one.
    EXPECT_EQ(tour.experienceAsset.url, server->baseUrl() + "files/bundles/module-tour.zorv");
    EXPECT_EQ(tour.experienceAsset.id, "zorv-module-tour-1");
    // The record holds the four-letter text "null" here, not an empty string, so a test for an
    // empty url would miss it.
    EXPECT_EQ(soon.experienceAsset.url, "null");  // no bundle: left off channel pages
    EXPECT_FALSE(channel["galleryItems"][0].contains("targets"));
    // The drafting table lists one experience and none of its experiences has a bundle: its
    // page shows no card.
    json drafts = Body(Sent(ArcClient::GetChannelWebRequest("ch-drafts")));
    ASSERT_EQ(drafts["galleryItems"].size(), 1u) << drafts;
    for (const auto& item : drafts["galleryItems"]) {
        velmora::ExperienceMenuObject draft;
        draft.PopulateData(item);
        EXPECT_EQ(draft.experienceAsset.url, "null") << item;
    }
    EXPECT_EQ(Body(Sent(ArcClient::GetChannelWebRequest("ch-stage")))["galleryItems"],
              json::array());

    // Only the single-experience answer carries the image targets.
    json poster = Body(Sent(ArcClient::GetExperienceWebRequest("exp-poster-frame")));
    ASSERT_EQ(poster["targets"].size(), 1u) << poster;
    // The width travels as a string; compared with the number 0.3, the JSON values would differ.
    EXPECT_EQ(poster["targets"][0]["width"], "0.3");
    EXPECT_EQ(poster["targets"][0]["asset"]["url"],
              server->baseUrl() + "files/pictures/target-poster.png");

    json episodic = Body(Sent(ArcClient::GetChannelWebRequest("ch-series")));
    EXPECT_EQ(episodic["episodic"], true);
    EXPECT_EQ(Body(Sent(ArcClient::GetChannelEpisodeWebRequest("ch-series")))["id"],
              "exp-episode-2");

    // The brand's skin: four colours and a splash picture that is served. The legacy channel
    // path finds the brand by its keyword.
    EXPECT_EQ(Body(Sent(ArcClient::GetBrandIdFromKeywordWebRequest("aurelia")))["id"],
              "br-aurelia");
    // The lookup above was sent "aurelia" in lower case, while the record gives its keyword in
    // capitals: keywords match in any case.
    json brand = Body(Sent(ArcClient::GetBrandWebRequest("br-aurelia")));
    EXPECT_EQ(brand["keyword"], "AURELIA");
    // Seven characters are a "#" and six hex digits, as in #C2185B.
    for (const char* key :
         {"menuBgColor", "menuTxtColor", "menuBgColorActive", "menuTxtColorActive"})
        EXPECT_EQ(brand[key].get<std::string>().size(), 7u) << key << ": " << brand;
    EXPECT_EQ(brand["menuBgColor"], "#C2185B");
    ASSERT_TRUE(brand["loadingScreen"].contains("url"));
    auto splash = Sent(ArcClient::GetWebRequest(brand["loadingScreen"]["url"], false));
    EXPECT_EQ(splash->responseCode(), 200);
    // PNG files open with these eight bytes, so this shows that the body is picture data and not
    // an error text sent with status 200.
    EXPECT_EQ(splash->text().substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(Ids(brand["galleryItems"]),
              (std::vector<std::string>{"exp-brand-welcome", "exp-rotating-cube"}));
    // A brand's channels have their own request, GetBrandChannels, and are not repeated in the
    // brand record.
    EXPECT_FALSE(brand.contains("channels"));
}

TEST_F(DemoBackend, CodesAndKeywordsResolveAsTheResolverExpects) {
    struct Case {
        const char* what;
        ArcClient::Request request;
        // The double braces matter even for one pair: nlohmann makes an object from a list of
        // two-item lists that start with a string, whereas {"id", "x"} alone would become an array
        // of two strings.
        json expected;  // the keys that must match
    };
    // The requests are built here but sent one by one in the loop. They take the server's address
    // from the settings, so the table must be filled after StartWith has run.
    std::vector<Case> cases = {
        {"experience code",
         ArcClient::GetObjectFromKeywordWebRequest("cube42"),
         {{"type", "experience"}, {"id", "exp-rotating-cube"}}},
        {"channel code",
         ArcClient::GetObjectFromKeywordWebRequest("series1"),
         {{"type", "channel"}, {"id", "ch-series"}}},
        {"category code",
         ArcClient::GetObjectFromKeywordWebRequest("starter"),
         {{"type", "category"}, {"channelId", "ch-starter"}}},
        {"channel keyword",
         ArcClient::GetBrandIdFromKeywordWebRequest("START"),
         {{"id", "ch-starter"}}},
        {"brand keyword",
         ArcClient::GetBrandIdFromKeywordWebRequest("AURELIA"),
         {{"id", "br-aurelia"}}},
        {"keyword code",
         ArcClient::GetExperienceFromKeywordWebRequest("START", "POSTER"),
         {{"id", "exp-poster-frame"}}},
        {"keyword code, any case",
         ArcClient::GetExperienceFromKeywordWebRequest("start", "cube"),
         {{"id", "exp-rotating-cube"}}},
        {"brand keyword code",
         ArcClient::GetExperienceFromKeywordWebRequest("AURELIA", "WELCOME"),
         {{"id", "exp-brand-welcome"}}},
        // The code menu sends keyword codes and bare keywords as codes.
        {"keyword code typed as a code",
         ArcClient::GetObjectFromKeywordWebRequest("Start.Cube"),
         {{"type", "experience"}, {"id", "exp-rotating-cube"}}},
        {"brand keyword code typed as a code",
         ArcClient::GetObjectFromKeywordWebRequest("AURELIA.WELCOME"),
         {{"type", "experience"}, {"id", "exp-brand-welcome"}}},
        {"channel keyword typed as a code",
         ArcClient::GetObjectFromKeywordWebRequest("workshop"),
         {{"type", "channel"}, {"id", "ch-workshop"}}},
    };
    for (auto& c : cases) {
        auto request = Sent(c.request);
        EXPECT_EQ(request->responseCode(), 200) << c.what;
        json body = Body(request);
        // Walks the expected keys only, so an answer may carry more. A missing key reads as null,
        // which fails the comparison and prints the body instead of throwing.
        for (const auto& [key, value] : c.expected.items())
            EXPECT_EQ(body.value(key, json()), value) << c.what << ": " << body;
    }
}

TEST_F(DemoBackend, UnknownThingsAnswerTheBackendsErrorBody) {
    struct Case {
        const char* what;
        ArcClient::Request request;
        // Expected twice: as the HTTP status and as "statusCode" inside the body.
        int status;
    };
    // Page 0 and limit 0 are bad requests with 400, unlike a page past the end, which answers an
    // empty list. In the traversal row the slashes are written as %2F so that the ".." parts are
    // not plain path segments in the URL.
    std::vector<Case> cases = {
        {"unknown code", ArcClient::GetObjectFromKeywordWebRequest("nosuchcode"), 404},
        // Codes keep their case: "CUBE42" is another code.
        {"code in another case", ArcClient::GetObjectFromKeywordWebRequest("CUBE42"), 404},
        {"unknown keyword", ArcClient::GetBrandIdFromKeywordWebRequest("NOPE"), 404},
        {"unknown experience keyword",
         ArcClient::GetExperienceFromKeywordWebRequest("START", "NOPE"), 404},
        {"keyword code of nothing", ArcClient::GetObjectFromKeywordWebRequest("START.NOPE"), 404},
        {"keyword code of no channel", ArcClient::GetObjectFromKeywordWebRequest("NOPE.CUBE"), 404},
        {"unknown experience", ArcClient::GetExperienceWebRequest("exp-missing"), 404},
        {"unknown channel", ArcClient::GetChannelWebRequest("ch-missing"), 404},
        {"unknown brand", ArcClient::GetBrandWebRequest("br-missing"), 404},
        {"page 0", ArcClient::GetAllChannels(0, 10), 400},
        {"limit 0", ArcClient::GetAllChannels(1, 0), 400},
        {"unknown path", ArcClient::GetWebRequest(server->baseUrl() + "nothing/here", true), 404},
        {"traversal",
         ArcClient::GetWebRequest(
             server->baseUrl() + "files/pictures/..%2F..%2Fcatalogue%2Fuser.json", true),
         404},
        {"missing picture",
         ArcClient::GetWebRequest(server->baseUrl() + "files/pictures/none.png", true), 404},
    };
    for (auto& c : cases) {
        auto request = Sent(c.request);
        EXPECT_TRUE(request->isHttpError()) << c.what;
        EXPECT_EQ(request->responseCode(), c.status) << c.what;
        json body = Body(request);
        // The default of 0 matches none of the expected codes, so a body without the key fails.
        EXPECT_EQ(body.value("statusCode", 0), c.status) << c.what << ": " << body;
        EXPECT_TRUE(body["error"].is_string() && body["message"].is_string())
            << c.what << ": " << body;
        // Without an id, an error body cannot be mistaken for a record by code that looks for one.
        EXPECT_FALSE(body.contains("id")) << c.what;
    }
}

TEST_F(DemoBackend, BodiesPastTheLimitAreRefusedUnread) {
    auto request = ArcClient::GetWebRequest(server->baseUrl() + "users/auth", false);
    request->SetMethod("POST");
    // 100 * 1024 is 102,400 bytes. The text is not JSON either, yet the answer is 413: the size is
    // judged before the content.
    request->SetBody(std::string(100 * 1024, 'x'));
    EXPECT_EQ(Sent(request)->responseCode(), 413);
    // The server goes on answering.
    EXPECT_EQ(Sent(ArcClient::GetFeaturedChannels())->responseCode(), 200);
}

TEST_F(DemoBackend, FilesAndTheMinimumVersionAreServedAsTheyAre) {
    auto picture =
        Sent(ArcClient::GetWebRequest(server->baseUrl() + "files/pictures/thumb-cube.png", false));
    // Opened in binary mode so that no platform translates line ends and the comparison is byte
    // for byte.
    std::ifstream in(SourceDir() / "demo/pictures/thumb-cube.png", std::ios::binary);
    std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as an empty string; stopping here keeps that from being
    // compared with the answer as if it were the picture.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(picture->text(), expected);

    // Every bundle the catalogue names is built and served as a zip archive.
    for (const char* name : {"rotating-cube", "poster-frame", "module-tour"}) {
        auto bundle = Sent(
            ArcClient::GetWebRequest(server->baseUrl() + "files/bundles/" + name + ".zorv", false));
        EXPECT_EQ(bundle->responseCode(), 200) << name;
        // Zip archives that hold entries begin with the letters PK.
        EXPECT_EQ(bundle->text().substr(0, 2), "PK") << name;
    }
    auto version =
        Sent(std::make_shared<engine::WebRequest>(server->baseUrl() + "version/minimum"));
    // The line end is part of the answer, so whoever compares versions has to allow for it.
    EXPECT_EQ(version->text(), "0.1.0\n");
}

// Sent in parts with pauses, a bundle arrives byte for byte, and a client watching it sees the
// progress stand between nothing and all of it on the way (the walk-through shows that).
TEST_F(DemoBackend, ABundleSentInPartsArrivesWholeWithProgressOnTheWay) {
    velmora::demo::DemoOptions options;
    // Four parts have three gaps between them, about 450 ms at 150 ms each, which gives the
    // polling below time to catch the download half way.
    options.bundleParts = 4;
    options.bundlePause = std::chrono::milliseconds(150);
    StartWith(std::move(options));
    // The path is joined from adjacent literals, so VELMORA_TEST_DEMO_BUNDLES has to be defined as
    // a quoted string.
    std::ifstream in(VELMORA_TEST_DEMO_BUNDLES "/rotating-cube.zorv", std::ios::binary);
    std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // More than four bytes, so that four parts can each carry something.
    ASSERT_GT(expected.size(), 4u);
    auto bundle =
        ArcClient::GetWebRequest(server->baseUrl() + "files/bundles/rotating-cube.zorv", false);
    // Sent by hand because Sent() would wait for the end without looking at the progress.
    bundle->Send();
    bool sawPart = false;
    // The predicate does two jobs on each round: it notes a progress strictly between 0 and 1
    // while the request is still running, and it tells the pump when to stop. sawPart stays true
    // once set, so one such moment is enough.
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        const float p = bundle->downloadProgress();
        if (!bundle->IsDone() && p > 0 && p < 1) sawPart = true;
        return bundle->IsDone();
    }));
    EXPECT_TRUE(sawPart);
    EXPECT_EQ(bundle->responseCode(), 200);
    EXPECT_EQ(bundle->text(), expected);

    // Pictures and records are not held back.
    auto picture =
        Sent(ArcClient::GetWebRequest(server->baseUrl() + "files/pictures/thumb-cube.png", false));
    EXPECT_EQ(picture->responseCode(), 200);
    EXPECT_EQ(picture->text().substr(1, 3), "PNG");
}

TEST_F(DemoBackend, SignInNeedsTheConfiguredAccount) {
    // Turns the callback login into a plain call by stepping the engine until the answer arrives.
    // The optional tells "no answer yet" from an empty answer. eng is read at each call, so the
    // helper goes on working after StartWith has replaced the engine.
    auto login = [&](const std::string& email, const std::string& password) {
        std::optional<velmora::Json> got;
        ArcClient::UserLogin(email, password, [&](const velmora::Json& r) { got = r; });
        EXPECT_TRUE(testsupport::StepUntil(*eng, [&] { return got.has_value(); }));
        return got.value_or(velmora::Json());
    };
    // No account set: nobody signs in, whatever they type.
    EXPECT_EQ(login("visitor@demo.example", "anything")["message"], "Invalid email/password combo");
    // Empty input must not count as a match for an account that was never set.
    EXPECT_EQ(login("", "")["message"], "Invalid email/password combo");

    StartWith({.email = "visitor@demo.example", .password = "s3cret-demo", .onEvent = {}});
    EXPECT_EQ(login("visitor@demo.example", "wrong")["message"], "Invalid email/password combo");
    // The right password without its last letter: a matching beginning is not enough.
    EXPECT_EQ(login("visitor@demo.example", "s3cret-dem")["message"],
              "Invalid email/password combo");
    // The address is typed with other capitals than the configured one and still signs in, so case
    // does not count in the email.
    velmora::Json ok = login("Visitor@Demo.example", "s3cret-demo");
    // Fatal, because the token is read further down and nothing after this makes sense without it.
    ASSERT_TRUE(ok.contains("token")) << ok.dump();
    EXPECT_EQ(ok["brandId"], "br-aurelia");
    EXPECT_EQ(ok["brandName"], "Aurelia Studio");
    // UserLogin stores this itself; the test never writes it.
    EXPECT_EQ(engine::StoredSettings::GetString("login_name"), "Demo Visitor");

    // The token it handed out reads the user record.
    ArcClient::authToken = ok["token"].get<std::string>();
    json me = Body(Sent(ArcClient::GetWebRequest(server->baseUrl() + "users/me", true)));
    EXPECT_EQ(me["name"], "Demo Visitor");
    // The record gives the address as configured, not with the capitals typed at login.
    EXPECT_EQ(me["email"], "visitor@demo.example");
}

TEST_F(DemoBackend, ScaffoldGivesATokenThatChangesThePushPreference) {
    // Without a token the preference cannot change.
    ArcClient::authToken.clear();
    bool toggled = false;
    ArcClient::TogglePushSub(true, [&] { toggled = true; });
    // The callback does not run for a refused change, so the stored LastError is what shows that
    // the refusal has arrived.
    testsupport::StepUntil(*eng,
                           [&] { return !engine::StoredSettings::GetString("LastError").empty(); });
    EXPECT_FALSE(toggled);

    ArcClient::ScaffoldUser();
    // ScaffoldUser takes no callback; the token turning from empty to filled is the sign that it
    // has finished.
    ASSERT_TRUE(testsupport::StepUntil(*eng, [&] { return !ArcClient::authToken.empty(); }));
    EXPECT_EQ(ArcClient::authToken.rfind("demo-device-", 0), 0u);
    EXPECT_EQ(engine::StoredSettings::GetInt("push_notification_subbed"), 0);

    ArcClient::TogglePushSub(true, [&] { toggled = true; });
    ASSERT_TRUE(testsupport::StepUntil(*eng, [&] { return toggled; }));
    EXPECT_EQ(engine::StoredSettings::GetInt("push_notification_subbed"), 1);

    // The device keeps its choice when it is scaffolded again.
    const std::string first = ArcClient::authToken;
    ArcClient::ScaffoldUser();
    ASSERT_TRUE(testsupport::StepUntil(*eng, [&] { return ArcClient::authToken != first; }));
    // Two more frames let the rest of the answer's handling finish, in case the preference is
    // written after the token.
    eng->RunFrames(2);
    EXPECT_EQ(engine::StoredSettings::GetInt("push_notification_subbed"), 1);
}

TEST_F(DemoBackend, ActivityEventsArePrintedOneLineEach) {
    ArcClient::SubmitOpenAppTrigger();
    // The space is there on purpose: the event below reads code=cube42, without it.
    ArcClient::SubmitAppEnterCodeTrigger("cube 42");
    ArcClient::SubmitOpenExperienceTrigger("exp-rotating-cube");
    // The server notes an event before the client has handled the reply. The test therefore waits
    // for three events, then for no active requests, then runs two frames so that the status lines
    // are in the log before it is read.
    ASSERT_TRUE(testsupport::StepUntil(*eng, [&] { return Events().size() == 3; }));
    testsupport::StepUntil(*eng, [&] { return engine::WebRequests::activeCount() == 0; });
    eng->RunFrames(2);
    std::vector<std::string> lines = Events();
    std::sort(lines.begin(), lines.end());  // three requests in flight arrive in any order
    EXPECT_EQ(lines,
              (std::vector<std::string>{"event app/code code=cube42", "event app/loggedin",
                                        "event experience/experienced id=exp-rotating-cube"}));
    int answered = 0;
    // Looks at all that was logged since the fixture was built. It has to come before the bogus
    // request below, so that only the three event calls are counted.
    for (const auto& e : log.entries()) {
        if (e.text.find("Status Code: 200") != std::string::npos) ++answered;
        EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
    }
    EXPECT_EQ(answered, 3);

    // An unknown event path is not an event.
    auto unknown = ArcClient::GetWebRequest(server->baseUrl() + "xapi/insert/app/bogus", false);
    unknown->SetMethod("POST");
    unknown->SetBody("{}");
    EXPECT_EQ(Sent(unknown)->responseCode(), 404);
    EXPECT_EQ(Events().size(), 3u);
}

// A plain TEST without the fixture: only the loader is exercised, so no engine or server is
// started.
TEST(DemoCatalogue, BrokenReferencesAreRefusedAtLoad) {
    testsupport::TempDir dir;
    // Works on a copy because the steps below damage the files. Without the recursive option, copy
    // takes only the files directly inside the folder.
    fs::copy(SourceDir() / "demo/catalogue", dir.path() / "catalogue");
    // Gives the error message, or an empty string when the catalogue loads, so each step can check
    // for its own message.
    auto load = [&] {
        auto loaded = velmora::demo::LoadCatalogue(dir.path() / "catalogue",
                                                   dir.path() / "pictures", dir.path());
        auto* e = std::get_if<velmora::demo::DemoError>(&loaded);
        return e ? e->message : std::string();
    };
    // The untouched copy must load first; only then can the later refusals be put down to the
    // edits.
    ASSERT_EQ(load(), "");
    // Loaded with an empty picture and bundle folder, every file the records name is missing.
    {
        // The pictures folder does not exist and the bundle folder holds no bundles, yet the load
        // succeeds: absent files are reported by MissingFiles and do not refuse the catalogue.
        auto loaded = velmora::demo::LoadCatalogue(dir.path() / "catalogue",
                                                   dir.path() / "pictures", dir.path());
        auto missing = velmora::demo::MissingFiles(*std::get<0>(loaded));
        for (const char* file :
             {"files/bundles/rotating-cube.zorv", "files/bundles/poster-frame.zorv",
              "files/bundles/module-tour.zorv", "files/pictures/target-poster.png"})
            EXPECT_NE(std::find(missing.begin(), missing.end(), file), missing.end()) << file;
        // The counterpart: with the real picture and bundle folders, nothing may be missing.
        auto full = LoadOrFail(SourceDir() / "demo");
        ASSERT_TRUE(full);
        EXPECT_EQ(velmora::demo::MissingFiles(*full), std::vector<std::string>{});
    }
    // Reads a catalogue file, lets the caller change the JSON and writes it back. The input is
    // closed before the same path is opened for writing, and the unnamed output stream closes at
    // the end of its statement, so the next load() sees the whole file.
    auto edit = [&](const char* file, auto change) {
        fs::path path = dir.path() / "catalogue" / file;
        std::ifstream in(path);
        json value = json::parse(in);
        in.close();
        change(value);
        std::ofstream(path) << value.dump();
    };
    edit("codes.json", [](json& v) {
        v["lost"] = {{"type", "experience"}, {"experience", "exp-gone"}};
    });
    EXPECT_NE(load().find("the code lost leads nowhere"), std::string::npos) << load();
    // Puts the good codes.json back, so that the next refusal can come only from channels.json.
    fs::copy_file(SourceDir() / "demo/catalogue/codes.json", dir.path() / "catalogue/codes.json",
                  fs::copy_options::overwrite_existing);
    edit("channels.json", [](json& v) { v[0]["galleryItems"].push_back("exp-gone"); });
    EXPECT_NE(load().find("exp-gone"), std::string::npos) << load();
    // channels.json is still broken at this point, yet the message expected is the one about
    // index.json, so unreadable JSON there is reported ahead of the bad reference.
    std::ofstream(dir.path() / "catalogue/index.json") << "{not json";
    EXPECT_NE(load().find("index.json is not valid JSON"), std::string::npos) << load();
}

}  // namespace
