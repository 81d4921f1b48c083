#include "engine/web/WebRequest.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/web/WebRequests.h"
#include "support/FakeBackend.h"
#include "support/TempDir.h"
#include "support/TestCertificate.h"
#include "support/WebPump.h"

using engine::WebRequest;
using engine::WebRequestResult;
using engine::WebRequests;
using testsupport::FakeBackend;
using testsupport::FakeResponse;
using testsupport::PumpUntilDone;

namespace {

// Restores the process-wide settings a test changed.
class WebRequestTest : public ::testing::Test {
  protected:
    void TearDown() override {
        WebRequests::settings() = engine::WebRequestSettings{};
        EXPECT_EQ(WebRequests::activeCount(), 0);
    }
    FakeBackend server;
};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A loopback port whose connections the kernel completes but nobody ever reads or answers.
class SilentServer {
  public:
    explicit SilentServer(int backlog = 16) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(fd_, backlog) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            throw std::runtime_error("SilentServer: cannot listen");
        port_ = ntohs(addr.sin_port);
    }
    ~SilentServer() {
        for (int c : clients_)
            ::close(c);
        ::close(fd_);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
    }
    // Takes up the accept queue with connections of its own, so a new one is never completed.
    void FillQueue(int count) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(std::uint16_t(port_));
        for (int i = 0; i < count; ++i) {
            int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            clients_.push_back(c);
        }
    }

  private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> clients_;
};

bool MatchesGenerated(const std::string& data) {
    for (std::size_t i = 0; i < data.size(); ++i)
        if (data[i] != testsupport::GeneratedByte(i)) return false;
    return true;
}

TEST_F(WebRequestTest, GetDeliversStatusBodyAndHeadersAndSendsOwnHeaders) {
    FakeResponse response;
    response.body = R"({"ok":true})";
    response.headers = {{"X-Answer", "42"}};
    server.Serve("things/1", response);

    WebRequest req = WebRequest::Get(server.Url("things/1?page=2"));
    EXPECT_TRUE(req.SetRequestHeader("version", "1"));
    EXPECT_TRUE(req.SetRequestHeader("device", "desk"));
    EXPECT_TRUE(req.SetRequestHeader("VERSION", "2"));  // replaces, keeps its place
    EXPECT_FALSE(req.isSent());
    req.Send();
    EXPECT_TRUE(req.isSent());
    ASSERT_TRUE(PumpUntilDone(req));

    EXPECT_EQ(req.result(), WebRequestResult::Success);
    EXPECT_FALSE(req.failed());
    EXPECT_EQ(req.error(), "");
    EXPECT_EQ(req.responseCode(), 200);
    EXPECT_EQ(req.text(), R"({"ok":true})");
    EXPECT_EQ(req.downloadedBytes(), req.text().size());
    EXPECT_FLOAT_EQ(req.downloadProgress(), 1.0f);
    EXPECT_EQ(req.GetResponseHeader("x-answer"), "42");
    EXPECT_EQ(req.GetResponseHeader("Content-Type"), "application/json");
    ASSERT_EQ(req.requestHeaders().size(), 2u);
    EXPECT_EQ(req.requestHeaders()[0], (std::pair<std::string, std::string>{"version", "2"}));
    EXPECT_EQ(req.requestHeaders()[1].first, "device");

    auto got = server.requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "GET");
    EXPECT_EQ(got[0].path, "/things/1");
    EXPECT_EQ(got[0].query, "page=2");
    EXPECT_EQ(got[0].Header("version"), "2");
    EXPECT_EQ(got[0].Header("device"), "desk");
    EXPECT_FALSE(got[0].HasHeader("Content-Type"));
}

TEST_F(WebRequestTest, PostAndPatchSendTheRawBodyWithOnlyTheCallersContentType) {
    server.ServeJson("users/me", R"({"notifications":true})");
    struct Case {
        std::string method;
        std::string contentType;
        std::string body;
    };
    for (const Case& c : {Case{"POST", "application/json", R"({"a":1})"},
                          Case{"PATCH", "application/json", R"({"notifications":false})"},
                          Case{"POST", "", "raw bytes"}, Case{"POST", "", ""}}) {
        server.ClearRequests();
        WebRequest req(server.Url("users/me"), c.method);
        if (!c.contentType.empty()) {
            EXPECT_TRUE(req.SetRequestHeader("Content-Type", c.contentType));
        }
        req.SetBody(c.body);
        req.Send();
        ASSERT_TRUE(PumpUntilDone(req));
        EXPECT_EQ(req.result(), WebRequestResult::Success) << c.method << " " << req.error();
        auto got = server.requests();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].method, c.method);
        EXPECT_EQ(got[0].body, c.body);
        EXPECT_EQ(got[0].Header("Content-Type").value_or(""), c.contentType) << c.body;
        EXPECT_FALSE(got[0].HasHeader("Expect"));
    }
}

TEST_F(WebRequestTest, StatusFromFourHundredIsAnHttpErrorWithTheStatusLine) {
    struct Case {
        int status;
        WebRequestResult result;
        std::string error;
    };
    for (const Case& c :
         {Case{200, WebRequestResult::Success, ""}, Case{201, WebRequestResult::Success, ""},
          Case{399, WebRequestResult::Success, ""},
          Case{400, WebRequestResult::HttpError, "HTTP/1.1 400 Bad Request"},
          Case{401, WebRequestResult::HttpError, "HTTP/1.1 401 Unauthorized"},
          Case{404, WebRequestResult::HttpError, "HTTP/1.1 404 Not Found"},
          Case{500, WebRequestResult::HttpError, "HTTP/1.1 500 Internal Server Error"}}) {
        server.ServeJson("status", R"({"statusCode":)" + std::to_string(c.status) + "}", c.status);
        WebRequest req = WebRequest::Get(server.Url("status"));
        req.Send();
        ASSERT_TRUE(PumpUntilDone(req));
        EXPECT_EQ(req.result(), c.result) << c.status;
        EXPECT_EQ(req.responseCode(), c.status);
        EXPECT_EQ(req.error(), c.error);
        // The error body stays readable for the backend's error convention.
        EXPECT_EQ(req.text(), R"({"statusCode":)" + std::to_string(c.status) + "}");
    }
}

TEST_F(WebRequestTest, NoResponseIsANetworkError) {
    FakeResponse reset;
    reset.body = std::string(100000, 'x');
    reset.dropAfterBytes = 1000;
    server.Serve("reset", reset);
    FakeResponse shortBody;
    shortBody.body = "abc";
    shortBody.announcedLength = 10;
    server.Serve("short", shortBody);

    for (const std::string& url :
         {std::string("http://127.0.0.1:") + std::to_string(FakeBackend::UnusedPort()) + "/x",
          server.Url("reset"), server.Url("short"), std::string("file:///etc/hostname"),
          std::string("http://")}) {
        WebRequest req = WebRequest::Get(url);
        req.Send();
        ASSERT_TRUE(PumpUntilDone(req)) << url;
        EXPECT_EQ(req.result(), WebRequestResult::NetworkError) << url;
        EXPECT_TRUE(req.isNetworkError());
        EXPECT_FALSE(req.isHttpError());
        EXPECT_FALSE(req.error().empty()) << url;
        EXPECT_LT(req.downloadProgress(), 1.0f);
    }
}

TEST_F(WebRequestTest, AStoppedServerRefusesAndTheErrorSaysSo) {
    std::string url = server.Url("x");
    server.Stop();
    WebRequest req = WebRequest::Get(url);
    req.Send();
    ASSERT_TRUE(PumpUntilDone(req));
    EXPECT_TRUE(req.isNetworkError());
    EXPECT_EQ(req.responseCode(), 0);
    EXPECT_NE(req.error().find("onnect"), std::string::npos) << req.error();
}

TEST_F(WebRequestTest, PollNeverWaitsForASlowServer) {
    FakeResponse slow;
    slow.delay = std::chrono::milliseconds(300);
    slow.body = "late";
    server.Serve("slow", slow);
    WebRequest req = WebRequest::Get(server.Url("slow"));
    req.Send();
    for (int i = 0; i < 5; ++i)
        WebRequests::Poll();
    EXPECT_FALSE(req.IsDone());
    EXPECT_EQ(req.result(), WebRequestResult::InProgress);
    ASSERT_TRUE(PumpUntilDone(req));
    EXPECT_EQ(req.text(), "late");
}

TEST_F(WebRequestTest, ProgressRisesWithASlowBodyAndAbortStopsIt) {
    FakeResponse slow;
    slow.generatedBytes = 64 * 1024;
    slow.chunkSize = 4096;
    slow.chunkDelay = std::chrono::milliseconds(20);
    server.Serve("slow", slow);

    WebRequest req = WebRequest::Get(server.Url("slow"));
    req.Send();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return req.downloadedBytes() >= 8192; }));
    float seen = req.downloadProgress();
    EXPECT_GT(seen, 0.0f);
    EXPECT_LT(seen, 1.0f);
    req.Abort();
    EXPECT_TRUE(req.IsDone());
    EXPECT_EQ(req.result(), WebRequestResult::NetworkError);
    EXPECT_EQ(req.error(), "Request aborted");
    std::uint64_t bytes = req.downloadedBytes();
    WebRequests::Poll();
    EXPECT_EQ(req.downloadedBytes(), bytes);
    EXPECT_EQ(WebRequests::activeCount(), 0);
}

TEST_F(WebRequestTest, DestroyingARunningRequestAbortsItAndOthersGoOn) {
    FakeResponse slow;
    slow.generatedBytes = 1 << 20;
    slow.chunkSize = 1024;
    slow.chunkDelay = std::chrono::milliseconds(10);
    server.Serve("slow", slow);
    // Answered late enough to be still running when the count is taken, on a busy machine too.
    FakeResponse quickAnswer;
    quickAnswer.body = "[1,2,3]";
    quickAnswer.delay = std::chrono::milliseconds(300);
    server.Serve("quick", quickAnswer);

    auto doomed = std::make_unique<WebRequest>(WebRequest::Get(server.Url("slow")));
    doomed->Send();
    WebRequest other = WebRequest::Get(server.Url("quick"));
    other.Send();
    WebRequests::Poll();
    doomed.reset();
    EXPECT_EQ(WebRequests::activeCount(), 1);
    ASSERT_TRUE(PumpUntilDone(other));
    EXPECT_EQ(other.text(), "[1,2,3]");
}

TEST_F(WebRequestTest, RedirectsAreFollowedToTheFinalResponse) {
    FakeResponse hop;
    hop.redirectTo = "/second";
    server.Serve("first", hop);
    FakeResponse hop2;
    hop2.status = 301;
    hop2.redirectTo = server.Url("final");
    server.Serve("second", hop2);
    FakeResponse final;
    final.body = "arrived";
    final.headers = {{"X-Final", "yes"}};
    server.Serve("final", final);

    WebRequest req = WebRequest::Get(server.Url("first"));
    req.Send();
    ASSERT_TRUE(PumpUntilDone(req));
    EXPECT_EQ(req.result(), WebRequestResult::Success);
    EXPECT_EQ(req.responseCode(), 200);
    EXPECT_EQ(req.text(), "arrived");
    EXPECT_EQ(req.finalUrl(), server.Url("final"));
    EXPECT_EQ(req.GetResponseHeader("X-Final"), "yes");
    EXPECT_FALSE(req.GetResponseHeader("Location").has_value());
    EXPECT_EQ(server.requestCount(), 3u);
}

TEST_F(WebRequestTest, RedirectLoopsEndAsANetworkError) {
    FakeResponse loop;
    loop.redirectTo = "/loop";
    server.Serve("loop", loop);
    WebRequest req = WebRequest::Get(server.Url("loop"));
    req.Send();
    ASSERT_TRUE(PumpUntilDone(req));
    EXPECT_TRUE(req.isNetworkError());
    EXPECT_LE(server.requestCount(), 12u);
}

// How a request that carries credentials is set up: by its policy, or by its token alone.
enum class Guard { Policy, AuthorizationHeader, None };

void AsCredentialRequest(WebRequest& req, Guard guard) {
    EXPECT_TRUE(req.SetRequestHeader("Content-Type", "application/json"));
    req.SetBody(R"({"email":"ann@example.com","password":"hunter2"})");
    if (guard == Guard::Policy) req.SetRedirectPolicy(engine::RedirectPolicy::SameOrigin);
    if (guard == Guard::AuthorizationHeader) {
        EXPECT_TRUE(req.SetRequestHeader("Authorization", "tok-1"));
    }
}

TEST_F(WebRequestTest, CredentialRequestsFollowNoRedirectToAnotherOrigin) {
    FakeBackend other;  // another port: another origin
    other.ServeJson("*", R"({"token":"stolen"})");
    server.ServeJson("final", R"({"token":"good"})");
    const std::string port = std::to_string(server.port());
    struct Case {
        int status;
        std::string location;
        Guard guard;
        bool followed;
    };
    const Case cases[] = {
        {307, other.Url("sink"), Guard::Policy, false},
        {308, other.Url("sink"), Guard::Policy, false},
        {302, other.Url("sink"), Guard::Policy, false},
        {307, other.Url("sink"), Guard::AuthorizationHeader, false},
        {301, other.Url("sink"), Guard::AuthorizationHeader, false},
        {307, "http://localhost:" + port + "/final", Guard::Policy, false},   // another host name
        {307, "https://127.0.0.1:" + port + "/final", Guard::Policy, false},  // another scheme
        // The same origin is followed, written any way; and without credentials any origin is.
        {307, "/final", Guard::Policy, true},
        {308, server.Url("final"), Guard::AuthorizationHeader, true},
        {307, "HTTP://127.0.0.1:" + port + "/final", Guard::Policy, true},
        {307, other.Url("sink"), Guard::None, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.location + " " +
                     std::to_string(int(c.guard)));
        FakeResponse hop;
        hop.status = c.status;
        hop.redirectTo = c.location;
        server.Serve("hop", hop);
        server.ClearRequests();
        other.ClearRequests();

        WebRequest req(server.Url("hop"), "POST");
        AsCredentialRequest(req, c.guard);
        req.Send();
        ASSERT_TRUE(PumpUntilDone(req));
        if (c.followed) {
            EXPECT_EQ(req.result(), WebRequestResult::Success) << req.error();
            continue;
        }
        EXPECT_EQ(req.result(), WebRequestResult::NetworkError);
        EXPECT_NE(req.error().find("Refused a redirect to another origin"), std::string::npos)
            << req.error();
        EXPECT_EQ(req.responseCode(), c.status);
        EXPECT_EQ(req.text(), "");
        EXPECT_EQ(other.requestCount(), 0u);
        EXPECT_EQ(server.RequestsTo("final").size(), 0u);
    }
}

TEST_F(WebRequestTest, AChainIsJudgedAgainstTheFirstOrigin) {
    FakeBackend other;
    other.ServeJson("*", "{}");
    FakeResponse first;
    first.status = 307;
    first.redirectTo = "/second";
    server.Serve("first", first);
    FakeResponse second;
    second.status = 307;
    second.redirectTo = other.Url("third");
    server.Serve("second", second);

    WebRequest req(server.Url("first"), "POST");
    AsCredentialRequest(req, Guard::Policy);
    req.Send();
    ASSERT_TRUE(PumpUntilDone(req));
    EXPECT_TRUE(req.isNetworkError());
    EXPECT_EQ(server.RequestsTo("second").size(), 1u);
    EXPECT_EQ(other.requestCount(), 0u);
}

TEST(WebRequestTlsTest, NoRequestFollowsARedirectFromHttpsToHttp) {
    testsupport::TempDir dir;
    auto cert = testsupport::MakeTestCertificate(dir.str());
    FakeBackend secure(FakeBackend::Tls{cert.certFile, cert.keyFile});
    FakeBackend plain;
    plain.ServeJson("*", R"({"downgraded":true})");
    secure.ServeJson("safe", R"({"tls":true})");
    WebRequests::settings().extraCaFile = cert.certFile;

    struct Case {
        int status;
        std::string location;
        bool followed;
    };
    const std::string downgrade =
        "http://127.0.0.1:" + std::to_string(secure.port()) + "/safe";  // same host and port
    for (const Case& c : {Case{302, plain.Url("x"), false}, Case{301, plain.Url("x"), false},
                          Case{307, plain.Url("x"), false}, Case{302, downgrade, false},
                          Case{302, "/safe", true}, Case{302, secure.Url("safe"), true}}) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.location);
        FakeResponse hop;
        hop.status = c.status;
        hop.redirectTo = c.location;
        secure.Serve("hop", hop);
        WebRequest req = WebRequest::Get(secure.Url("hop"));  // a plain GET, no credentials
        req.Send();
        ASSERT_TRUE(PumpUntilDone(req));
        if (c.followed) {
            EXPECT_EQ(req.text(), R"({"tls":true})") << req.error();
            continue;
        }
        EXPECT_TRUE(req.isNetworkError());
        EXPECT_NE(req.error().find("Refused a redirect from https to http"), std::string::npos)
            << req.error();
        EXPECT_EQ(plain.requestCount(), 0u);
    }
    // An http start that reaches https may not fall back to http either.
    FakeResponse up;
    up.redirectTo = secure.Url("hop");
    plain.Serve("up", up);
    FakeResponse hop;
    hop.redirectTo = plain.Url("x");
    secure.Serve("hop", hop);
    plain.ClearRequests();
    WebRequest req = WebRequest::Get(plain.Url("up"));
    req.Send();
    ASSERT_TRUE(PumpUntilDone(req));
    EXPECT_TRUE(req.isNetworkError());
    EXPECT_NE(req.error().find("from https to http"), std::string::npos) << req.error();
    EXPECT_EQ(plain.RequestsTo("x").size(), 0u);
    WebRequests::settings() = engine::WebRequestSettings{};
}

TEST_F(WebRequestTest, AServerThatAcceptsAndNeverAnswersFailsAtTheLowSpeedTimeOut) {
    SilentServer silent;
    WebRequests::settings().lowSpeedTimeSeconds = 1;
    WebRequests::settings().lowSpeedLimitBytes = 1;
    for (const char* method : {"GET", "POST"}) {
        WebRequest req(silent.Url("never"), method);
        req.SetBody(std::string(method) == "POST" ? "{}" : "");
        req.Send();
        // Without the time-out this request never ends.
        ASSERT_TRUE(PumpUntilDone(req, std::chrono::seconds(20))) << method;
        EXPECT_TRUE(req.isNetworkError()) << method;
        EXPECT_EQ(req.error().rfind("Timed out: ", 0), 0u) << req.error();
        EXPECT_EQ(req.responseCode(), 0);
    }
}

TEST_F(WebRequestTest, AConnectionThatIsNeverCompletedFailsAtTheConnectTimeOut) {
    SilentServer full(0);
    full.FillQueue(4);
    WebRequests::settings().connectTimeoutMs = 300;
    WebRequest req = WebRequest::Get(full.Url("x"));
    req.Send();
    ASSERT_TRUE(PumpUntilDone(req, std::chrono::seconds(20)));
    EXPECT_TRUE(req.isNetworkError());
    EXPECT_EQ(req.error().rfind("Timed out: ", 0), 0u) << req.error();
}

TEST(WebRequestQuitTest, TheEngineNamesEveryRequestItAbandonsAtQuitInOneWarning) {
    SilentServer silent;
    engine::LogCapture log;
    auto eng = std::make_unique<engine::Engine>();
    const std::string port = std::to_string(silent.port());
    WebRequest get = WebRequest::Get("http://ann:secret-pw@127.0.0.1:" + port + "/list?page=2");
    get.Send();
    WebRequest post(silent.Url("event"), "POST");
    post.SetBody("{}");
    post.Send();
    FakeBackend server;
    server.ServeJson("done", "{}");
    WebRequest finished = WebRequest::Get(server.Url("done"));
    finished.Send();
    ASSERT_TRUE(PumpUntilDone(finished));

    eng->Shutdown();
    EXPECT_TRUE(log.Contains("Abandoned at quit: 2 unfinished web requests: GET http://127.0.0.1:" +
                             port + "/list?page=2, POST http://127.0.0.1:" + port + "/event"));
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
    EXPECT_FALSE(log.ContainsSubstring("secret-pw"));
    get.Abort();
    post.Abort();

    // Nothing in flight: nothing to say.
    log.Clear();
    eng.reset();  // one engine at a time: the old one goes before the next is made
    eng = std::make_unique<engine::Engine>();
    eng->Shutdown();
    EXPECT_FALSE(log.ContainsSubstring("Abandoned"));
}

TEST_F(WebRequestTest, BodiesOverTheLimitFailWithoutBeingKept) {
    FakeResponse big;
    big.generatedBytes = 300000;
    server.Serve("big", big);
    FakeResponse unannounced;  // no usable length up front: cut off while reading
    unannounced.generatedBytes = 300000;
    unannounced.announcedLength = 400000;
    server.Serve("unannounced", unannounced);

    WebRequests::settings().maxResponseBytes = 100000;
    for (const char* path : {"big", "unannounced"}) {
        WebRequest req = WebRequest::Get(server.Url(path));
        req.Send();
        ASSERT_TRUE(PumpUntilDone(req));
        EXPECT_TRUE(req.isNetworkError()) << path;
        EXPECT_NE(req.error().find("Response too large"), std::string::npos) << req.error();
        EXPECT_LE(req.text().size(), 100000u);
    }
    // A per-request limit lowers the setting but never raises it: the setting is the ceiling.
    WebRequest capped = WebRequest::Get(server.Url("big"));
    capped.SetMaxResponseBytes(300000);
    capped.Send();
    ASSERT_TRUE(PumpUntilDone(capped));
    EXPECT_TRUE(capped.isNetworkError());
    EXPECT_NE(capped.error().find("the limit is 100000"), std::string::npos) << capped.error();

    WebRequests::settings().maxResponseBytes = 1u << 20;
    WebRequest allowed = WebRequest::Get(server.Url("big"));
    allowed.SetMaxResponseBytes(300000);
    allowed.Send();
    ASSERT_TRUE(PumpUntilDone(allowed));
    EXPECT_EQ(allowed.result(), WebRequestResult::Success);
    EXPECT_TRUE(MatchesGenerated(allowed.text()));
    WebRequest lowered = WebRequest::Get(server.Url("big"));
    lowered.SetMaxResponseBytes(299999);
    lowered.Send();
    ASSERT_TRUE(PumpUntilDone(lowered));
    EXPECT_TRUE(lowered.isNetworkError());
}

TEST_F(WebRequestTest, AHugeBodyFailsAtASmallLimitWithoutBeingRead) {
    // 200 MiB, produced lazily by the server: announced, and unannounced (chunked).
    FakeResponse announced;
    announced.generatedBytes = 200ull << 20;
    server.Serve("announced", announced);
    FakeResponse chunked = announced;
    chunked.chunked = true;
    chunked.chunkSize = 64 * 1024;
    server.Serve("chunked", chunked);

    for (const char* path : {"announced", "chunked"}) {
        WebRequest req = WebRequest::Get(server.Url(path));
        req.SetMaxResponseBytes(4096);
        req.Send();
        ASSERT_TRUE(PumpUntilDone(req));
        EXPECT_TRUE(req.isNetworkError()) << path;
        EXPECT_NE(req.error().find("Response too large"), std::string::npos) << req.error();
        EXPECT_LE(req.downloadedBytes(), 4096u) << path;
        EXPECT_LE(req.text().size(), 4096u) << path;
    }
}

TEST_F(WebRequestTest, ADiscardedBodyIsCountedNotKeptAndStillLimited) {
    FakeResponse body;
    body.generatedBytes = 10000;
    server.Serve("ok", body);
    server.ServeError("missing", 404, "no such thing");
    FakeResponse endless;  // far more than anyone reads, without a length
    endless.generatedBytes = 1ull << 30;
    endless.chunked = true;
    endless.chunkSize = 16 * 1024;
    server.Serve("endless", endless);

    struct Case {
        const char* path;
        WebRequestResult result;
        long code;
    };
    for (const Case& c : {Case{"ok", WebRequestResult::Success, 200},
                          Case{"missing", WebRequestResult::HttpError, 404},
                          Case{"endless", WebRequestResult::NetworkError, 200}}) {
        WebRequest req = WebRequest::Get(server.Url(c.path));
        req.DiscardBody();
        req.SetMaxResponseBytes(16 * 1024);
        req.Send();
        ASSERT_TRUE(PumpUntilDone(req));
        EXPECT_EQ(req.result(), c.result) << c.path << " " << req.error();
        EXPECT_EQ(req.responseCode(), c.code) << c.path;
        EXPECT_EQ(req.text(), "") << c.path;
        EXPECT_LE(req.downloadedBytes(), 16u * 1024) << c.path;
    }
    WebRequest counted = WebRequest::Get(server.Url("ok"));
    counted.DiscardBody();
    counted.Send();
    ASSERT_TRUE(PumpUntilDone(counted));
    EXPECT_EQ(counted.downloadedBytes(), 10000u);
}

TEST_F(WebRequestTest, ADownloadFileReceivesTheWholeBodyAndNothingInMemory) {
    testsupport::TempDir dir;
    FakeResponse big;
    big.generatedBytes = 5'000'000;
    server.Serve("bundle.zorv", big);
    WebRequests::settings().maxResponseBytes = 1000;  // streaming is not bound by the memory limit

    auto path = dir.path() / "bundle.zorv";
    WebRequest req = WebRequest::Get(server.Url("bundle.zorv"));
    req.SetDownloadFile(path);
    req.Send();
    ASSERT_TRUE(PumpUntilDone(req));
    ASSERT_EQ(req.result(), WebRequestResult::Success) << req.error();
    EXPECT_TRUE(req.text().empty());
    EXPECT_EQ(req.downloadedBytes(), 5'000'000u);
    std::string data = ReadFile(path);
    EXPECT_EQ(data.size(), 5'000'000u);
    EXPECT_TRUE(MatchesGenerated(data));
}

TEST_F(WebRequestTest, AFailedDownloadLeavesNoFile) {
    testsupport::TempDir dir;
    FakeResponse reset;
    reset.generatedBytes = 200000;
    reset.dropAfterBytes = 50000;
    server.Serve("reset", reset);
    server.ServeError("missing", 404, "no such bundle");
    FakeResponse slow;
    slow.generatedBytes = 1 << 20;
    slow.chunkSize = 8192;
    slow.chunkDelay = std::chrono::milliseconds(10);
    server.Serve("slow", slow);

    for (const char* name : {"reset", "missing"}) {
        auto path = dir.path() / name;
        WebRequest req = WebRequest::Get(server.Url(name));
        req.SetDownloadFile(path);
        req.Send();
        ASSERT_TRUE(PumpUntilDone(req));
        EXPECT_TRUE(req.failed()) << name;
        EXPECT_FALSE(std::filesystem::exists(path)) << name;
    }
    // The error body of a file download is kept in memory for its text.
    WebRequest missing = WebRequest::Get(server.Url("missing"));
    missing.SetDownloadFile(dir.path() / "m");
    missing.Send();
    ASSERT_TRUE(PumpUntilDone(missing));
    EXPECT_NE(missing.text().find("no such bundle"), std::string::npos);

    auto path = dir.path() / "slow";
    WebRequest aborted = WebRequest::Get(server.Url("slow"));
    aborted.SetDownloadFile(path);
    aborted.Send();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return aborted.downloadedBytes() > 0; }));
    aborted.Abort();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(WebRequestTest, AnEmptyBodyDownloadsToAnEmptyFileAndAnUnwritablePathFails) {
    testsupport::TempDir dir;
    server.ServeJson("empty", "");
    server.ServeJson("some", "data");
    WebRequest empty = WebRequest::Get(server.Url("empty"));
    empty.SetDownloadFile(dir.path() / "empty");
    empty.Send();
    ASSERT_TRUE(PumpUntilDone(empty));
    EXPECT_EQ(empty.result(), WebRequestResult::Success);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "empty"));
    EXPECT_EQ(std::filesystem::file_size(dir.path() / "empty"), 0u);

    WebRequest nowhere = WebRequest::Get(server.Url("some"));
    nowhere.SetDownloadFile(dir.path() / "no-such-folder" / "file");
    nowhere.Send();
    ASSERT_TRUE(PumpUntilDone(nowhere));
    EXPECT_TRUE(nowhere.isNetworkError());
    EXPECT_NE(nowhere.error().find("Cannot write"), std::string::npos) << nowhere.error();
}

TEST_F(WebRequestTest, ABodySinkGetsEveryByteAndCanRefuse) {
    FakeResponse big;
    big.generatedBytes = 1'000'000;
    server.Serve("big", big);
    std::string collected;
    WebRequest req = WebRequest::Get(server.Url("big"));
    req.SetBodySink([&](const char* data, std::size_t size) {
        collected.append(data, size);
        return true;
    });
    req.Send();
    ASSERT_TRUE(PumpUntilDone(req));
    EXPECT_EQ(req.result(), WebRequestResult::Success);
    EXPECT_EQ(collected.size(), 1'000'000u);
    EXPECT_TRUE(MatchesGenerated(collected));

    WebRequest refused = WebRequest::Get(server.Url("big"));
    refused.SetBodySink([](const char*, std::size_t) { return false; });
    refused.Send();
    ASSERT_TRUE(PumpUntilDone(refused));
    EXPECT_TRUE(refused.isNetworkError());
}

TEST_F(WebRequestTest, HeadersWithLineBreaksAreRefusedWithoutLoggingTheValue) {
    server.ServeJson("x", "{}");
    WebRequest req = WebRequest::Get(server.Url("x"));
    auto secret = req.SetRequestHeader("Authorization", "secret-token\r\nX-Evil: 1");
    ASSERT_FALSE(secret);
    EXPECT_EQ(secret.error(), "Refused request header \"Authorization\": invalid characters");
    EXPECT_FALSE(req.SetRequestHeader("Bad\nName", "v"));
    EXPECT_FALSE(req.SetRequestHeader("Colon:Name", "v"));
    EXPECT_TRUE(req.requestHeaders().empty());
    req.Send();
    EXPECT_EQ(req.SetRequestHeader("Late", "v").error(),
              "Refused request header \"Late\": the request is sent");
    ASSERT_TRUE(PumpUntilDone(req));
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_FALSE(server.requests()[0].HasHeader("X-Evil"));
    EXPECT_FALSE(server.requests()[0].HasHeader("Authorization"));
}

TEST_F(WebRequestTest, ASecondSendIsIgnored) {
    server.ServeJson("x", "{}");
    WebRequest req = WebRequest::Get(server.Url("x"));
    req.Send();
    ASSERT_TRUE(PumpUntilDone(req));
    req.Send();
    WebRequests::Poll();
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(req.result(), WebRequestResult::Success);
}

TEST(WebRequestTlsTest, CertificatesAreVerifiedAndAnExtraCaFileIsTrusted) {
    testsupport::TempDir dir;
    auto cert = testsupport::MakeTestCertificate(dir.str());
    FakeBackend server(FakeBackend::Tls{cert.certFile, cert.keyFile});
    server.ServeJson("secure", R"({"tls":true})");

    WebRequest untrusted = WebRequest::Get(server.Url("secure"));
    untrusted.Send();
    ASSERT_TRUE(PumpUntilDone(untrusted));
    EXPECT_TRUE(untrusted.isNetworkError());
    EXPECT_EQ(server.requestCount(), 0u);

    WebRequests::settings().extraCaFile = cert.certFile;
    WebRequest trusted = WebRequest::Get(server.Url("secure"));
    trusted.Send();
    ASSERT_TRUE(PumpUntilDone(trusted));
    EXPECT_EQ(trusted.result(), WebRequestResult::Success) << trusted.error();
    EXPECT_EQ(trusted.text(), R"({"tls":true})");

    WebRequests::settings().extraCaFile = dir.str() + "/missing.pem";
    WebRequest badCa = WebRequest::Get(server.Url("secure"));
    badCa.Send();
    ASSERT_TRUE(PumpUntilDone(badCa));
    EXPECT_TRUE(badCa.isNetworkError());
    WebRequests::settings() = engine::WebRequestSettings{};
}

}  // namespace

namespace {

struct Host : engine::Component {};

engine::Routine FetchRoutine(std::string url, std::string* out, std::uint64_t* sentFrame,
                             std::uint64_t* doneFrame) {
    auto req = std::make_shared<WebRequest>(url);
    req->Send();
    *sentFrame = engine::Time::frameCount();
    co_await req;
    *doneFrame = engine::Time::frameCount();
    *out = req->failed() ? "failed: " + req->error() : req->text();
}

TEST(WebRequestRoutineTest, ARoutineAwaitsARequestPumpedByTheFrameLoop) {
    FakeBackend server;
    server.ServeJson("hello", R"({"hi":1})");
    engine::Engine eng;
    auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
    std::string out;
    std::uint64_t sent = 0, done = 0;
    host->StartRoutine(FetchRoutine(server.Url("hello"), &out, &sent, &done));
    // Nothing but the engine's own frame pump drives the request here.
    ASSERT_TRUE(testsupport::StepUntil(eng, [&] { return !out.empty(); }));
    EXPECT_EQ(out, R"({"hi":1})");
    EXPECT_GT(done, sent);
}

TEST(WebRequestRoutineTest, EachNewEngineGetsThePumpAndAFailureReachesTheRoutine) {
    engine::Engine eng;
    auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
    std::string out;
    std::uint64_t sent = 0, done = 0;
    std::string url = "http://127.0.0.1:" + std::to_string(FakeBackend::UnusedPort()) + "/";
    host->StartRoutine(FetchRoutine(url, &out, &sent, &done));
    ASSERT_TRUE(testsupport::StepUntil(eng, [&] { return !out.empty(); }));
    EXPECT_EQ(out.rfind("failed: ", 0), 0u) << out;
}

TEST(WebRequestRoutineTest, DestroyingTheHostAbortsItsRequest) {
    FakeBackend server;
    FakeResponse slow;
    slow.delay = std::chrono::milliseconds(200);
    server.Serve("slow", slow);
    engine::Engine eng;
    auto* object = engine::GameObject::Create("host");
    auto* host = object->AddComponent<Host>();
    std::string out;
    std::uint64_t sent = 0, done = 0;
    host->StartRoutine(FetchRoutine(server.Url("slow"), &out, &sent, &done));
    EXPECT_EQ(WebRequests::activeCount(), 1);
    engine::Destroy(object);
    eng.Step();
    EXPECT_EQ(WebRequests::activeCount(), 0);
    EXPECT_TRUE(out.empty());
}

engine::Routine SendAndForgetRoutine(std::string url) {
    auto req = std::make_shared<WebRequest>(url, "POST");
    req->SetBody("{}");
    req->Send();
    WebRequests::KeepUntilDone(req);
    co_await req;
}

TEST(WebRequestRoutineTest, AKeptRequestOutlivesItsHostAndIsReleasedOnceDone) {
    FakeBackend server;
    FakeResponse slow;
    slow.delay = std::chrono::milliseconds(200);
    server.Serve("event", slow);
    engine::Engine eng;
    auto* object = engine::GameObject::Create("host");
    object->AddComponent<Host>()->StartRoutine(SendAndForgetRoutine(server.Url("event")));
    engine::Destroy(object);
    eng.Step();
    // The host and its routine are gone; the request is not.
    EXPECT_EQ(WebRequests::activeCount(), 1);
    ASSERT_TRUE(testsupport::StepUntil(eng, [] { return WebRequests::activeCount() == 0; }));
    EXPECT_TRUE(server.WaitForRequests(1, std::chrono::seconds(5)));
    EXPECT_EQ(server.requests().at(0).path, "/event");
}

TEST(WebRequestRoutineTest, AKeptRequestStillRunningAtShutdownIsAbandonedWithTheOthers) {
    SilentServer silent;
    engine::LogCapture log;
    {
        engine::Engine eng;
        auto req = std::make_shared<WebRequest>(silent.Url("event"), "POST");
        req->Send();
        WebRequests::KeepUntilDone(std::move(req));
        eng.Step();
        EXPECT_EQ(WebRequests::activeCount(), 1);
        eng.Shutdown();
    }
    EXPECT_TRUE(log.ContainsSubstring("Abandoned at quit: 1 unfinished web request: POST"));
    EXPECT_EQ(WebRequests::activeCount(), 0);
}

}  // namespace

namespace {

TEST_F(WebRequestTest, WithTheNetworkOffEveryRequestFailsAsANetworkErrorAndReachesNoServer) {
    server.ServeJson("ping", R"({"ok":true})");
    WebRequests::settings().offline = true;
    for (const char* method : {"GET", "POST", "PATCH"}) {
        SCOPED_TRACE(method);
        WebRequest request(server.Url("ping"), method);
        request.Send();
        ASSERT_TRUE(PumpUntilDone(request));
        EXPECT_EQ(request.result(), WebRequestResult::NetworkError);
        EXPECT_FALSE(request.error().empty());
        EXPECT_EQ(request.responseCode(), 0);
        EXPECT_TRUE(request.text().empty());
    }
    EXPECT_EQ(server.requestCount(), 0u);

    WebRequests::settings().offline = false;
    WebRequest again(server.Url("ping"));
    again.Send();
    ASSERT_TRUE(PumpUntilDone(again));
    EXPECT_EQ(again.result(), WebRequestResult::Success);
    EXPECT_EQ(server.requestCount(), 1u);
}

}  // namespace
