/*
 * Submits activity events through the client's static calls and checks what a fake backend
 * received, what the log captured and what the in-memory record of raised events holds. Where a
 * post is expected, the engine is stepped until the request has arrived and finished, and only
 * then are its results read. Opening an experience sets an id and a start time that later events
 * reuse, so the order of submissions matters. Posts that can be in flight together are compared by
 * path or as sets, which keeps the checks independent of arrival order.
 */
#include "BackendFixture.h"
#include "engine/core/Time.h"

using velmora::ArcClient;
using velmora::Json;

namespace backendtest {
namespace {

// Returns the keys in the order the parsed object holds them, so a test can pin the field order of
// a posted body. An empty object gives an empty list.
std::vector<std::string> Keys(const std::string& body) {
    std::vector<std::string> keys;
    Json j = Json::parse(body);
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

class ActivityEvents : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        // The wildcard answers production events with an empty object. A test that needs another
        // answer registers the exact path afterwards and relies on that entry winning over this
        // one.
        server.ServeJson("prod/xapi/*", "{}");
    }
    // Runs frames until `seconds` of app time passed.
    void AdvanceAppTime(double seconds) {
        double until = engine::Time::time() + seconds;
        // The tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0, and a
        // bare comparison would run an eleventh frame. The loop ends only if stepping moves the
        // app clock, so callers set a frame delta first.
        while (engine::Time::time() + 1e-9 < until)
            eng->Step();
    }
};

TEST_F(ActivityEvents, EachEventPostsItsBodyToItsPathWithoutTheToken) {
    // A token is held on purpose; without one, the checks that it reaches neither the headers nor
    // the log would prove nothing.
    ArcClient::authToken = "user-token";
    ArcClient::SubmitOpenAppTrigger();
    // Inner spaces go as well as outer ones: " AC ME.12 " is posted as "ACME.12".
    ArcClient::SubmitAppEnterCodeTrigger(" AC ME.12 ");
    ArcClient::SubmitOpenChannelTrigger("chan-1");
    // Has to come before the placed and weblink events, which take "exp-1" from it. No frame runs
    // in between, so both report 0 seconds.
    ArcClient::SubmitOpenExperienceTrigger("exp-1");
    ArcClient::SubmitPlaceExperienceTrigger();
    ArcClient::SubmitExperienceEventWebLinkTrigger("https://shop.example/item");
    // This payload and the quiz one are posted as given, with no "user" field added.
    ArcClient::SubmitExperienceAnsweredTrigger(Json::parse(R"({"id":"exp-1","questionId":0})"));
    ArcClient::SubmitExerienceCompletedQuizTrigger(
        Json::parse(R"({"id":"exp-1","secondsFromStart":3})"));
    ASSERT_TRUE(StepUntilRequests(8));

    // Keyed by path because the eight posts may arrive in any order. A path that was never posted
    // reads as an empty string below and fails its comparison.
    std::map<std::string, std::string> bodies;
    for (const auto& r : server.requests()) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.Header("Content-Type"), "application/json");
        EXPECT_EQ(r.Header("version"), "2");
        EXPECT_FALSE(r.HasHeader("Authorization")) << r.path;
        bodies[r.path] = r.body;
    }
    EXPECT_EQ(bodies["/prod/xapi/insert/app/loggedin"], R"({"user":"device-guid"})");
    EXPECT_EQ(bodies["/prod/xapi/insert/app/code"], R"({"user":"device-guid","code":"ACME.12"})");
    EXPECT_EQ(bodies["/prod/xapi/insert/channel/opened"],
              R"({"user":"device-guid","id":"chan-1"})");
    EXPECT_EQ(bodies["/prod/xapi/insert/experience/experienced"],
              R"({"user":"device-guid","id":"exp-1"})");
    EXPECT_EQ(bodies["/prod/xapi/insert/experience/placed"],
              R"({"user":"device-guid","id":"exp-1","secondsFromStart":0})");
    EXPECT_EQ(bodies["/prod/xapi/insert/experience/weblinked"],
              R"({"user":"device-guid","id":"exp-1","secondsFromStart":0,)"
              R"("linkType":"https://shop.example/item"})");
    EXPECT_EQ(bodies["/prod/xapi/insert/experience/answered"], R"({"id":"exp-1","questionId":0})");
    EXPECT_EQ(bodies["/prod/xapi/insert/experience/completed"],
              R"({"id":"exp-1","secondsFromStart":3})");
    EXPECT_TRUE(log.Contains("Sending to XAPI: " + server.Url("prod/xapi/insert/app/loggedin") +
                             "\n{\"user\":\"device-guid\"}\nWith headers:"));
    EXPECT_TRUE(log.Contains("xapi/insert/app/loggedin - Status Code: 200"));
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    EXPECT_FALSE(log.ContainsSubstring("user-token"));
}

TEST_F(ActivityEvents, NothingAtAllIsSentOnTheDevelopmentServer) {
    // Development paths are served too, so a stray post would be answered and counted like any
    // other.
    server.ServeJson("dev/xapi/*", "{}");
    ArcClient::production = false;
    ArcClient::SubmitOpenAppTrigger();
    ArcClient::SubmitAppEnterCodeTrigger("X");
    ArcClient::SubmitOpenChannelTrigger("c");
    ArcClient::SubmitOpenExperienceTrigger("e");
    ArcClient::SubmitPlaceExperienceTrigger();
    ArcClient::SubmitCloseExperienceTrigger(false);
    ArcClient::SubmitExperienceEventWebLinkTrigger("u");
    ArcClient::SubmitExperienceAnsweredTrigger(Json::object());
    ArcClient::SubmitExerienceCompletedQuizTrigger(Json::object());
    // Checked before any frame runs, to catch a request started directly by a call; the stepping
    // that follows catches one started by a later frame.
    EXPECT_EQ(engine::WebRequests::activeCount(), 0);
    StepAWhile();
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(log.ContainsSubstring("Sending to XAPI"));
}

TEST_F(ActivityEvents, AClosedEventCarriesTruncatedSecondsAndTheMethod) {
    eng->SetFrameDelta(0.1);
    // Moves the clock off zero before the experience opens, so the two possible origins give
    // different results: 12.9 seconds since opening truncates to 12, while 13.9 since app start
    // would give 13.
    AdvanceAppTime(1.0);
    ArcClient::SubmitOpenExperienceTrigger("exp-7");
    AdvanceAppTime(12.9);
    ArcClient::SubmitCloseExperienceTrigger(false);
    // Closing leaves the id and the start time in place, so a second close still reports "exp-7"
    // and 12 seconds.
    ArcClient::SubmitCloseExperienceTrigger(true);
    ASSERT_TRUE(StepUntilRequests(3));
    auto closed = server.RequestsTo("prod/xapi/insert/experience/closed");
    ASSERT_EQ(closed.size(), 2u);
    std::set<std::string> methods;
    for (const auto& r : closed) {
        // Order counts here: these names are not alphabetical, so a JSON type that sorted its keys
        // would fail.
        EXPECT_EQ(Keys(r.body), (std::vector<std::string>{"user", "id", "secondsFromStart",
                                                          "searchTerm", "method"}));
        Json body = Json::parse(r.body);
        EXPECT_EQ(body["secondsFromStart"], 12);
        EXPECT_EQ(body["id"], "exp-7");
        EXPECT_EQ(body["searchTerm"], "");
        methods.insert(body["method"].get<std::string>());
    }
    // A set, since either close may arrive first; it proves that the two flag values give two
    // different method names.
    EXPECT_EQ(methods, (std::set<std::string>{"uibutton", "appclose"}));
}

TEST_F(ActivityEvents, BeforeAnyExperienceTheIdIsEmptyAndTheSecondsCountFromStart) {
    eng->SetFrameDelta(0.5);
    // Six frames of 0.5 seconds. With no experience opened, the elapsed time is measured from the
    // start of the app clock, giving 3.
    AdvanceAppTime(3.0);
    EXPECT_EQ(ArcClient::GetSecondsSinceExperienceLoad(), 3);
    ArcClient::SubmitPlaceExperienceTrigger();
    ASSERT_TRUE(StepUntilRequests(1));
    Json body = Json::parse(server.requests()[0].body);
    EXPECT_EQ(body["id"], "");
    EXPECT_GE(body["secondsFromStart"].get<int>(), 3);
}

TEST_F(ActivityEvents, AnAnswerOtherThan200IsLoggedAsAnErrorWithItsCode) {
    // A 201 is a success in HTTP terms, yet the client accepts nothing but 200 and reports it like
    // a failure.
    server.ServeJson("prod/xapi/insert/app/loggedin", "{}", 201);
    server.ServeError("prod/xapi/insert/app/code", 500, "boom");
    ArcClient::SubmitOpenAppTrigger();
    ASSERT_TRUE(StepUntilRequests(1));
    EXPECT_TRUE(log.Contains("xapi/insert/app/loggedin - Status Code: 201"));
    EXPECT_TRUE(log.Contains("Code: 201"));
    EXPECT_TRUE(log.Contains("Error: "));
    // Drops the entries of the first event so the error count below covers the second alone. The
    // server's request count is not cleared, which is why the next wait asks for 2.
    log.Clear();
    ArcClient::SubmitAppEnterCodeTrigger("X");
    ASSERT_TRUE(StepUntilRequests(2));
    EXPECT_TRUE(log.Contains("Error: HTTP/1.1 500 Internal Server Error"));
    EXPECT_TRUE(log.Contains("Code: 500"));
    // One failed answer writes two error entries.
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 2);
    // No retry.
    StepAWhile();
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(ActivityEvents, AnAnswerThatFailsAfterItsStatusIsAnErrorAndIsNeverKept) {
    struct Case {
        const char* what;
        testsupport::FakeResponse answer;
        std::string error;
    };
    testsupport::FakeResponse reset;  // 200, then the connection drops mid-body
    // The body is 5000 bytes but the connection drops after 10, so the status arrives and the
    // transfer still fails.
    reset.body = std::string(5000, 'x');
    reset.dropAfterBytes = 10;
    testsupport::FakeResponse endless;  // 200 and a body with no end in sight
    endless.generatedBytes = 1ull << 30;
    // A chunked answer declares no total length, so the limit can only be applied to bytes as they
    // come in.
    endless.chunked = true;
    endless.chunkSize = 4096;
    // An empty `error` means the message text is not checked, only the status and the number of
    // error entries.
    for (const Case& c : {Case{"reset", reset, ""},
                          Case{"endless", endless,
                               "Error: Response too large: more than " +
                                   std::to_string(ArcClient::kEventAnswerLimit) + " bytes"}}) {
        SCOPED_TRACE(c.what);
        server.Serve("prod/xapi/insert/app/loggedin", c.answer);
        // Otherwise the first case's request would already satisfy the wait for one request in the
        // second case.
        server.ClearRequests();
        log.Clear();
        ArcClient::SubmitOpenAppTrigger();
        ASSERT_TRUE(StepUntilRequests(1));
        // The status is logged as received, 200, even though the event ends as an error.
        EXPECT_TRUE(log.Contains("xapi/insert/app/loggedin - Status Code: 200"));
        EXPECT_TRUE(log.Contains("Code: 200"));
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 2);
        if (!c.error.empty()) {
            EXPECT_TRUE(log.Contains(c.error));
        }
    }
}

TEST_F(ActivityEvents, ALongPayloadIsCutInTheLog) {
    Json payload = {{"id", "exp-1"}, {"answer", std::string(5000, 'a')}};
    ArcClient::SubmitExperienceAnsweredTrigger(payload);
    ASSERT_TRUE(StepUntilRequests(1));
    std::string sent = server.requests()[0].body;
    EXPECT_EQ(Json::parse(sent), payload);  // sent whole
    // The log keeps the first 256 bytes and then states the full size. This body is 24 bytes of
    // opening JSON, 5000 letters and 2 closing bytes, so the entry ends its cut with "... (5026
    // bytes)".
    EXPECT_TRUE(log.Contains(
        "Sending to XAPI: " + server.Url("prod/xapi/insert/experience/answered") + "\n" +
        sent.substr(0, 256) + "... (" + std::to_string(sent.size()) + " bytes)\nWith headers:"));
}

TEST_F(ActivityEvents, AnUnreachableServerOnlyLogsAndInExperienceEventsOnlyLog) {
    // Points production at a port nobody listens on. It works after set-up because the address is
    // read when an event is submitted; the fixture's tear-down restores the settings.
    velmora::BackendBuildSettings::Current().productionApi =
        "http://127.0.0.1:" + std::to_string(testsupport::FakeBackend::UnusedPort()) + "/";
    ArcClient::SubmitOpenAppTrigger();
    // Waits on the log, as the fake server never sees this request and its count would stay at 0.
    // Code 0 stands for no HTTP answer at all.
    ASSERT_TRUE(testsupport::StepUntil(*eng, [&] { return log.ContainsSubstring("Code: 0"); }));
    EXPECT_TRUE(log.Contains("xapi/insert/app/loggedin - Status Code: 0"));
    ArcClient::SubmitInExperienceEventTrigger("e", "a");
    EXPECT_TRUE(log.Contains("Experience Events were never implemented in xapi backend"));
    EXPECT_EQ(engine::WebRequests::activeCount(), 0);
}

// The record the state output shows: what went out, by its path after "xapi/insert/", with the
// body sent; an in-experience event with its ids although nothing is sent; nothing from the
// development server, which sends nothing; emptied by the backend's reset.
TEST_F(ActivityEvents, TheRaisedEventsAreRecordedInOrderWithTheirBodies) {
    ArcClient::SubmitAppEnterCodeTrigger("lab77");
    ArcClient::SubmitInExperienceEventTrigger("exp-1", "tap-chest");
    ArcClient::SubmitExperienceEventWebLinkTrigger("https://shop.example/lab");
    // Read without running a frame: events are recorded during the call, not when the server
    // answers.
    const auto& raised = ArcClient::raisedEvents();
    ASSERT_EQ(raised.size(), 3u);
    EXPECT_EQ(raised[0].event, "app/code");
    EXPECT_EQ(raised[0].body, R"({"user":"device-guid","code":"lab77"})");
    EXPECT_EQ(raised[1].event, "in-experience");
    EXPECT_EQ(raised[1].body, R"({"experienceId":"exp-1","analyticsId":"tap-chest"})");
    EXPECT_EQ(raised[2].event, "experience/weblinked");
    // Only the link is compared, because this body also carries an id and elapsed seconds.
    EXPECT_EQ(Json::parse(raised[2].body)["linkType"], "https://shop.example/lab");

    ArcClient::production = false;
    ArcClient::SubmitOpenAppTrigger();
    EXPECT_EQ(ArcClient::raisedEvents().size(), 3u);
    velmora::ResetBackendState();
    EXPECT_TRUE(ArcClient::raisedEvents().empty());
}

TEST_F(ActivityEvents, TheRecordKeepsTheLastThousandEvents) {
    // In-experience events are recorded without starting a request, so 1005 of them are cheap. The
    // oldest five, 0 to 4, are dropped, leaving 5 at the front and 1004 at the back.
    for (int i = 0; i < 1005; ++i)
        ArcClient::SubmitInExperienceEventTrigger("e", std::to_string(i));
    const auto& raised = ArcClient::raisedEvents();
    ASSERT_EQ(raised.size(), 1000u);
    EXPECT_EQ(Json::parse(raised.front().body)["analyticsId"], "5");
    EXPECT_EQ(Json::parse(raised.back().body)["analyticsId"], "1004");
}

}  // namespace
}  // namespace backendtest
