/*
 * Covers what the client does before and around a request: choosing the server and device id from
 * stored settings, adding the common headers and token, and building endpoint addresses. Builders
 * return an unsent request, so many checks read the object directly, while those about redirects,
 * size limits and received paths send it to a fake backend. Server choice, token and guid are
 * static client state shared by these steps, so each case sets what it depends on before building
 * or initializing.
 */
#include <regex>

#include "BackendFixture.h"
#include "engine/core/Screen.h"

using engine::StoredSettings;
using velmora::ArcClient;

namespace backendtest {
namespace {

using ArcClientInitialize = BackendTest;

TEST_F(ArcClientInitialize, ServerChoiceFollowsLastServer) {
    // `stored` without a value means the key is missing, which is a different case from a stored
    // 0.
    struct Case {
        std::optional<int> stored;
        bool production;
        int storedAfter;
    };
    // A missing key selects production and is written back as 1. Of the stored numbers, 1 selects
    // production, while 0, 2 and -1 select development and stay as they were.
    for (const Case& c : {Case{std::nullopt, true, 1}, Case{1, true, 1}, Case{0, false, 0},
                          Case{2, false, 2}, Case{-1, false, -1}}) {
        EXPECT_TRUE(StoredSettings::DeleteAll());
        if (c.stored) {
            EXPECT_TRUE(StoredSettings::SetInt("LastServer", *c.stored));
        }
        // Starts from the opposite choice, so a pass cannot come from a value left by the previous
        // case.
        ArcClient::production = !c.production;
        ArcClient::Initialize();
        // 99 merely labels the case with no stored value in a failure message.
        EXPECT_EQ(ArcClient::production, c.production) << c.stored.value_or(99);
        EXPECT_EQ(StoredSettings::GetInt("LastServer"), c.storedAfter);
        EXPECT_EQ(ArcClient::GetApiPrefix(), server.Url(c.production ? "prod/" : "dev/"));
    }
}

TEST_F(ArcClientInitialize, StoredGuidLosesEveryAutoPrefixAndIsStoredBack) {
    struct Case {
        std::string stored;
        std::string expected;
    };
    // The marker is removed wherever it occurs, not just at the front: "auto-x-auto-y" loses both
    // and becomes "x-y". Letter case is kept. A bare "auto-" becomes empty and stays empty; no
    // fresh id replaces it.
    for (const Case& c : {Case{"auto-1234-abcd", "1234-abcd"}, Case{"auto-x-auto-y", "x-y"},
                          Case{"ABC-plain", "ABC-plain"}, Case{"auto-", ""}}) {
        EXPECT_TRUE(StoredSettings::DeleteAll());
        EXPECT_TRUE(StoredSettings::SetString("GUID", c.stored));
        ArcClient::Initialize();
        EXPECT_EQ(ArcClient::guid, c.expected) << c.stored;
        // The shortened id must also reach the settings, or the next start would read the old form
        // again.
        EXPECT_EQ(StoredSettings::GetString("GUID"), c.expected) << c.stored;
    }
}

TEST_F(ArcClientInitialize, WithoutAStoredGuidAFreshLowercaseOneIsMadeAndKept) {
    // Five groups of 8, 4, 4, 4 and 12 lowercase hex digits; the anchors rule out extra text at
    // either end.
    const std::regex pattern("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        // Clearing the settings makes each round count as a first start and forces a new id.
        EXPECT_TRUE(StoredSettings::DeleteAll());
        ArcClient::Initialize();
        EXPECT_TRUE(std::regex_match(ArcClient::guid, pattern)) << ArcClient::guid;
        EXPECT_EQ(StoredSettings::GetString("GUID"), ArcClient::guid);
        seen.insert(ArcClient::guid);
        // A second start keeps it.
        ArcClient::Initialize();
        EXPECT_EQ(ArcClient::guid, *seen.find(ArcClient::guid));
    }
    // A set drops duplicates, so 20 entries mean that no two rounds produced the same id.
    EXPECT_EQ(seen.size(), 20u);
}

using ArcClientHeaders = BackendTest;

TEST_F(ArcClientHeaders, CommonHeadersInOrderAndTheTokenOnlyWhenAskedAndHeld) {
    // Replaces the device model so the expected header does not depend on the machine running the
    // test.
    engine::Device::SimulateModel("Pixel Test 7");
    struct Case {
        std::string token;
        bool includeAuth;
        bool expectAuth;
    };
    // The four combinations of token and flag. The header appears only when a token is held and
    // the caller asks for it; an empty token adds no header, not an empty one.
    for (const Case& c : {Case{"tok-123", true, true}, Case{"tok-123", false, false},
                          Case{"", true, false}, Case{"", false, false}}) {
        ArcClient::authToken = c.token;
        auto req = ArcClient::GetWebRequest(server.Url("prod/x"), c.includeAuth);
        // Compared as a whole list, so an extra, missing or reordered header fails too. The token,
        // if present, comes last.
        engine::HeaderList expected = {{"version", "2"},
                                       {"device", "Pixel Test 7"},
                                       {"app", "Velmora_1.2.3"},
                                       {"platform", "linux"}};
        if (c.expectAuth) expected.emplace_back("Authorization", "tok-123");
        EXPECT_EQ(req->requestHeaders(), expected) << c.token << c.includeAuth;
        EXPECT_EQ(req->method(), "GET");
        // Building does not send; the caller has to call `Send()` itself.
        EXPECT_FALSE(req->isSent());
    }
    EXPECT_TRUE(log.Contains("device: Pixel Test 7"));
    EXPECT_TRUE(log.Contains("app: Velmora_1.2.3"));
    // The other header values are logged, but the token must stay out even when it is attached.
    EXPECT_FALSE(log.ContainsSubstring("tok-123"));
}

// A token the server sent with a line break in it would add a header of its own: the web layer
// refuses it, and the client says so once, naming the header but never the token.
TEST_F(ArcClientHeaders, ATokenWithALineBreakIsLeftOffAndReportedWithoutItsValue) {
    // The text after the line break has the shape of a second header, which is what a raw copy
    // into the request would create.
    ArcClient::authToken = "secret-tok\r\nX-Evil: 1";
    auto req = ArcClient::GetWebRequest(server.Url("prod/x"), true);
    // The rest of the request is still built; only the refused header is absent.
    for (const auto& [name, value] : req->requestHeaders())
        EXPECT_NE(name, "Authorization") << value;
    EXPECT_TRUE(log.Contains("Refused request header \"Authorization\": invalid characters"));
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
    EXPECT_FALSE(log.ContainsSubstring("secret-tok"));
}

// The tests above inspect the request object; this one checks what arrives at the server after
// sending.
TEST_F(ArcClientHeaders, TheServerReceivesTheHeadersAndTheBareToken) {
    server.ServeJson("prod/channels/featured", "[]");
    ArcClient::authToken = "secret-token-9";
    auto req = ArcClient::GetFeaturedChannels();
    req->Send();
    ASSERT_TRUE(StepUntilRequests(1));
    auto got = server.requests().at(0);
    EXPECT_EQ(got.Header("version"), "2");
    EXPECT_EQ(got.Header("device"), engine::Device::model());
    EXPECT_EQ(got.Header("app"), "Velmora_1.2.3");
    EXPECT_EQ(got.Header("platform"), "linux");
    EXPECT_EQ(got.Header("Authorization"), "secret-token-9");  // no scheme word
    EXPECT_FALSE(log.ContainsSubstring("secret-token-9"));
}

TEST_F(ArcClientHeaders, TheTokenNeverFollowsARedirectToAnotherOrigin) {
    // A second server listens on its own port, and a different port is enough to make it another
    // origin.
    testsupport::FakeBackend cdn;
    cdn.ServeJson("*", "[]");
    testsupport::FakeResponse moved;
    moved.redirectTo = cdn.Url("featured.json");
    server.Serve("prod/channels/featured", moved);
    // The case with a token must run first: it expects the second server to have seen 0 requests,
    // and the case without one then raises that count to 1.
    for (const std::string token : {"secret-token-9", ""}) {
        ArcClient::authToken = token;
        auto req = ArcClient::GetFeaturedChannels();
        req->Send();
        ASSERT_TRUE(testsupport::PumpUntilDone(*req));
        if (token.empty()) {  // nothing to protect: followed
            EXPECT_EQ(req->text(), "[]") << req->error();
            EXPECT_EQ(cdn.requestCount(), 1u);
        } else {
            // The refused redirect shows up as a network error, so the caller gets a failure and
            // not the redirect answer.
            EXPECT_TRUE(req->isNetworkError());
            EXPECT_EQ(cdn.requestCount(), 0u);
        }
    }
}

TEST_F(ArcClientHeaders, ACatalogueAnswerIsLimitedToAFewMegabytes) {
    testsupport::FakeResponse huge;
    // 200 shifted by 20 bits is 200 MiB, far above the limit. Sent chunked, it announces no
    // length, so the client has to stop while receiving.
    huge.generatedBytes = 200ull << 20;
    huge.chunked = true;
    server.Serve("prod/channels/featured", huge);
    auto req = ArcClient::GetFeaturedChannels();
    req->Send();
    ASSERT_TRUE(testsupport::PumpUntilDone(*req));
    EXPECT_TRUE(req->isNetworkError());
    EXPECT_NE(req->error().find("Response too large: more than " +
                                std::to_string(ArcClient::kCatalogueAnswerLimit)),
              std::string::npos)
        << req->error();
    // The limit also bounds what was taken in: the count must not pass it even by part of the last
    // block.
    EXPECT_LE(req->downloadedBytes(), ArcClient::kCatalogueAnswerLimit);
}

using ArcClientEndpoints = BackendTest;

TEST_F(ArcClientEndpoints, EveryBuilderMakesAnAuthorisedGetOfItsPath) {
    ArcClient::authToken = "t";
    struct Case {
        ArcClient::Request request;
        std::string path;
    };
    // The requests are built here, with the token set and production selected. Their address and
    // headers are fixed at this point, and nothing is sent.
    std::vector<Case> cases = {
        {ArcClient::GetChannelWebRequest("c1"), "channels/c1"},
        {ArcClient::GetChannelEpisodeWebRequest("c1"), "channels/c1/latest"},
        {ArcClient::GetBrandIdFromKeywordWebRequest("ACME"), "keywords/ACME"},
        {ArcClient::GetExperienceFromKeywordWebRequest("ACME", "ONE"), "keywords/ACME/ONE"},
        {ArcClient::GetObjectFromKeywordWebRequest("ACME.ONE"), "keywords/string/ACME.ONE"},
        {ArcClient::GetExperienceWebRequest("e9"), "experiences/e9"},
        {ArcClient::SearchChannels("cats"), "channels/search/cats"},
        {ArcClient::SearchExperiences("cats"), "experiences/search/cats"},
        {ArcClient::GetAllChannels(1, 25), "channels/public?page=1&limit=25"},
        {ArcClient::GetBrandChannels("b7"), "channels/brands/b7/public"},
        {ArcClient::GetFeaturedChannels(), "channels/featured"},
        {ArcClient::GetFeaturedExperiences("b7"), "experiences/featured/b7"},
        {ArcClient::GetBrandWebRequest("b7"), "brands/b7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.request->url(), server.Url("prod/" + c.path));
        EXPECT_EQ(c.request->method(), "GET");
        EXPECT_EQ(c.request->GetRequestHeader("Authorization"), "t") << c.path;
    }
    // The server choice is read each time a builder runs, so the switch shows in the very next
    // request.
    ArcClient::production = false;
    EXPECT_EQ(ArcClient::GetChannelWebRequest("c1")->url(), server.Url("dev/channels/c1"));
}

TEST_F(ArcClientEndpoints, ValuesAreOneEncodedPathSegment) {
    struct Case {
        std::string value;
        std::string encoded;
    };
    // Letters, digits and "-", "_", "~" pass through, and other bytes become %XX. Text is encoded
    // byte by byte, so "Ü" gives the two UTF-8 bytes %C3%9C. Dots are encoded when the whole value
    // is "." or "..", which a path would read as navigation; in "v1.2" the dot stays.
    for (const Case& c : {Case{"hello world", "hello%20world"}, Case{"a/b", "a%2Fb"},
                          Case{"x?admin=1", "x%3Fadmin%3D1"}, Case{"frag#top", "frag%23top"},
                          Case{"..", "%2E%2E"}, Case{".", "%2E"}, Case{"v1.2", "v1.2"},
                          Case{"50%", "50%25"}, Case{"Ünï", "%C3%9Cn%C3%AF"},
                          Case{"a\r\nb", "a%0D%0Ab"}, Case{"safe-_~AZ09", "safe-_~AZ09"}}) {
        EXPECT_EQ(ArcClient::EncodePathSegment(c.value), c.encoded) << c.value;
    }
}

TEST_F(ArcClientEndpoints, AHostileSearchTextOrCodeStaysInsideItsSegment) {
    // The wildcard answers whatever path arrives, so a wrongly built address is still recorded and
    // shows up in the comparison.
    server.ServeJson("prod/*", "[]");
    // In the longer texts ".." keeps its dots, because the slashes around it become %2F and it is
    // no longer a segment of its own. The last request is ".." alone, where the dots themselves
    // are encoded.
    std::vector<ArcClient::Request> requests = {
        ArcClient::SearchChannels("big cats/../../users/me?x=1#f"),
        ArcClient::GetObjectFromKeywordWebRequest("../users/me"),
        ArcClient::GetObjectFromKeywordWebRequest(".."),
    };
    for (auto& r : requests)
        r->Send();
    ASSERT_TRUE(StepUntilRequests(3));
    std::set<std::string> paths;
    for (const auto& got : server.requests()) {
        // The "?x=1" in the first text must arrive as part of the path, as %3Fx%3D1, and leave the
        // query empty.
        EXPECT_EQ(got.query, "");
        paths.insert(got.path);
    }
    // The paths are compared in their encoded form, as a set because the three requests may arrive
    // in any order.
    EXPECT_EQ(paths, (std::set<std::string>{
                         "/prod/channels/search/big%20cats%2F..%2F..%2Fusers%2Fme%3Fx%3D1%23f",
                         "/prod/keywords/string/..%2Fusers%2Fme", "/prod/keywords/string/%2E%2E"}));
}

}  // namespace
}  // namespace backendtest
