/*
 * Drives the account calls of ArcClient (sign-in, scaffold and push toggle) against a fake server,
 * and checks what is sent, what is stored and what the caller hears. The client's state lives in
 * static members and in StoredSettings, so a test that needs a token held sets both authToken and
 * the stored auth_token. Sign-in reports through its callback on success and on failure; the other
 * calls leave failures in LastError, so those tests wait for the server's request count instead.
 * Several tests end by searching the log for the password or the token. The socket headers serve
 * the one test that needs a port with nobody listening.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "BackendFixture.h"

using engine::StoredSettings;
using velmora::ArcClient;
using velmora::Json;

namespace backendtest {
namespace {

// Shared by the sign-ins and by the search for leaks, so that the text looked for is the text that
// was sent.
constexpr const char* kPassword = "hunter2-Secret!";

class Accounts : public BackendTest {
  protected:
    // Signs in and steps until the callback ran; returns what it received.
    Json Login(const std::string& email = "ann@example.com") {
        // The optional tells an answer that has not come yet from one that came empty. If the wait
        // runs out, the EXPECT fails without ending the test and a null Json is returned.
        std::optional<Json> got;
        ArcClient::UserLogin(email, kPassword, [&](const Json& r) { got = r; });
        EXPECT_TRUE(testsupport::StepUntil(*eng, [&] { return got.has_value(); }));
        return got.value_or(Json());
    }
    // Searches the captured log for the password and, if one is given, the token; LastError is
    // searched for the password.
    void ExpectNoSecretAnywhere(const std::string& token = "") {
        for (const auto& e : log.entries()) {
            EXPECT_EQ(e.text.find(kPassword), std::string::npos) << e.text;
            // find() with an empty string returns position 0 and not npos, so an empty token would
            // fail on each line of the log.
            if (!token.empty()) {
                EXPECT_EQ(e.text.find(token), std::string::npos) << e.text;
            }
        }
        EXPECT_EQ(StoredSettings::GetString("LastError").find(kPassword), std::string::npos);
    }
};

TEST_F(Accounts, LoginSucceedsAgainstProductionEvenOnTheDevelopmentServer) {
    server.ServeJson("prod/users/auth", R"({"token":"brand-tok","brandId":"b1",
        "brandName":"Acme","name":"Ann","email":"ann@example.com"})");
    // The client is set to the development server, yet the request must arrive under prod/:
    // sign-in does not follow this switch.
    ArcClient::production = false;
    Json result = Login();
    EXPECT_EQ(result["token"], "brand-tok");
    EXPECT_EQ(StoredSettings::GetString("login_name"), "Ann");
    EXPECT_EQ(StoredSettings::GetString("login_email"), "ann@example.com");

    auto got = server.RequestsTo("prod/users/auth");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].Header("Content-Type"), "application/json");
    // The body is compared as exact text, so the order of the fields counts: email first, then
    // password.
    EXPECT_EQ(got[0].body,
              std::string(R"({"email":"ann@example.com","password":")") + kPassword + "\"}");
    // Scaffold and push toggle log a "Hitting" line that includes the request body. Sign-in must
    // not write one, since its body holds the password.
    EXPECT_FALSE(log.ContainsSubstring("Hitting"));
    ExpectNoSecretAnywhere("brand-tok");
}

TEST_F(Accounts, RejectedCredentialsGiveTheFixedTextWhateverTheServerSaid) {
    for (int status : {400, 401}) {
        server.ServeError("prod/users/auth", status, "Your password is wrong, Ann");
        // Removes a name that may be left in the settings, so the check at the end of the pass
        // shows what this sign-in did.
        EXPECT_TRUE(StoredSettings::DeleteKey("login_name"));
        Json result = Login();
        // The server's own sentence is dropped, and both fields carry the same fixed text for 400
        // and for 401.
        EXPECT_EQ(result, Json::parse(R"({"error":"Invalid email/password combo",
                                          "message":"Invalid email/password combo"})"))
            << status;
        // LastError keeps the status line, so the two cases can still be told apart there although
        // the user sees one text.
        EXPECT_EQ(StoredSettings::GetString("LastError"),
                  status == 400 ? "HTTP/1.1 400 Bad Request" : "HTTP/1.1 401 Unauthorized");
        EXPECT_TRUE(log.ContainsSubstring("Error logging in: HTTP/1.1 " + std::to_string(status)));
        EXPECT_FALSE(StoredSettings::HasKey("login_name"));
    }
    ExpectNoSecretAnywhere();
}

TEST_F(Accounts, OtherFailuresPassTheErrorBodyOrAPlainMessage) {
    server.ServeError("prod/users/auth", 500, "Maintenance until noon");
    Json result = Login();
    // A plain text body is handed on as the message, while LastError gets the status line and not
    // the body.
    EXPECT_EQ(result["message"], "Maintenance until noon");
    EXPECT_EQ(StoredSettings::GetString("LastError"), "HTTP/1.1 500 Internal Server Error");

    testsupport::FakeResponse html;
    html.status = 502;
    html.body = "<html>bad gateway</html>";
    html.contentType = "text/html";
    server.Serve("prod/users/auth", html);
    result = Login();
    // For an HTML page the wording is left open: the caller must get an error and some message
    // that is not empty.
    EXPECT_TRUE(result.contains("error"));
    EXPECT_FALSE(result["message"].get<std::string>().empty());

    // Well-formed JSON that is not an object has no token or name to read, so it must count as a
    // failure too and store no login_name.
    server.ServeJson("prod/users/auth", R"(["not","an","object"])");
    result = Login();
    EXPECT_TRUE(result.contains("error"));
    EXPECT_FALSE(StoredSettings::HasKey("login_name"));
    ExpectNoSecretAnywhere();
}

// A port number with "401" in it must not read as rejected credentials.
TEST_F(Accounts, ANetworkErrorIsNeverTakenForRejectedCredentials) {
    int port = 0;
    // Each number from 40100 to 40199 begins with 401, so an error text that names the port
    // contains those digits.
    for (int candidate = 40100; candidate < 40200 && !port; ++candidate) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(candidate));
        // A successful bind shows that the port is free. The socket is closed again without
        // listening, so a connection to that port is refused and no HTTP status comes back.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) port = candidate;
        ::close(fd);
    }
    // With the whole range taken the case cannot be set up, which says nothing about the client,
    // so the test is skipped and not failed.
    if (!port) GTEST_SKIP() << "no free port 40100..40199";
    velmora::BackendBuildSettings::Current().productionApi =
        "http://127.0.0.1:" + std::to_string(port) + "/";
    Json result = Login();
    // Checks the set-up itself: if the error text did not contain 401, the next check would pass
    // without proving anything.
    EXPECT_NE(StoredSettings::GetString("LastError").find("401"), std::string::npos);
    EXPECT_NE(result["message"], "Invalid email/password combo");
    EXPECT_TRUE(result.contains("error"));
}

// Each account call sends the password or the token, or receives a token: a redirect to another
// origin (here another port) is refused before anything reaches it.
TEST_F(Accounts, NoAccountCallFollowsARedirectToAnotherOrigin) {
    testsupport::FakeBackend other;
    // Answers any path with values that differ from the state held here: another token,
    // notifications off against the stored 1, and a name where none is stored. A redirect that was
    // followed would therefore show in the checks below.
    other.ServeJson("*", R"({"token":"foreign-tok","notifications":false,"name":"Eve"})");
    EXPECT_TRUE(StoredSettings::SetInt("push_notification_subbed", 1));
    // With a token held (it would go along) and without one (a fresh device being scaffolded).
    for (const std::string token : {"old-tok", ""}) {
        EXPECT_TRUE(StoredSettings::SetString("auth_token", token));
        ArcClient::authToken = token;
        // A client may turn a POST into a GET on 302, but 307 and 308 repeat the method and the
        // body, which would carry the password along. Two tokens, three codes and three paths make
        // 18 passes.
        for (int status : {302, 307, 308}) {
            for (const char* path : {"prod/users/auth", "prod/users/scaffold", "prod/users/me"}) {
                SCOPED_TRACE(std::to_string(status) + " " + path + " token \"" + token + "\"");
                testsupport::FakeResponse hop;
                hop.status = status;
                hop.redirectTo = other.Url(path);
                server.Serve(path, hop);
                // Cleared in each pass, so the "another origin" text found below comes from this
                // call and not from the one before.
                EXPECT_TRUE(StoredSettings::DeleteKey("LastError"));
                // The server counts requests over the whole test, so each pass waits for one more
                // than it had before. Scaffold offers no callback to wait for, and a failed toggle
                // does not run its own.
                std::size_t before = server.requestCount();
                if (std::string(path) == "prod/users/auth") {
                    Json result = Login();
                    EXPECT_EQ(result["message"],
                              "Could not sign in. Please check your connection and try again.");
                    EXPECT_FALSE(StoredSettings::HasKey("login_name"));
                } else if (std::string(path) == "prod/users/scaffold") {
                    ArcClient::ScaffoldUser();
                    ASSERT_TRUE(StepUntilRequests(before + 1));
                } else {
                    int called = 0;
                    ArcClient::TogglePushSub(false, [&] { ++called; });
                    ASSERT_TRUE(StepUntilRequests(before + 1));
                    EXPECT_EQ(called, 0);
                }
                // This count also runs over the whole test, so zero means that no pass up to here
                // has reached the other server.
                EXPECT_EQ(other.requestCount(), 0u);
                EXPECT_NE(StoredSettings::GetString("LastError").find("another origin"),
                          std::string::npos)
                    << StoredSettings::GetString("LastError");
                // A refused redirect must leave the token as it was in memory and in the settings,
                // whether one was held or not.
                EXPECT_EQ(ArcClient::authToken, token);
                EXPECT_EQ(StoredSettings::GetString("auth_token"), token);
                EXPECT_EQ(StoredSettings::GetInt("push_notification_subbed"), 1);
            }
        }
    }
    ExpectNoSecretAnywhere("old-tok");
}

TEST_F(Accounts, ARedirectOnTheSameServerIsStillFollowed) {
    testsupport::FakeResponse hop;
    hop.status = 307;
    // A path without a host stays on the same server. The scaffold below uses the full address of
    // the same server instead, so both ways of writing a target are covered.
    hop.redirectTo = "/prod/users/auth2";
    server.Serve("prod/users/auth", hop);
    server.ServeJson("prod/users/auth2", R"({"token":"t2","name":"Ann","email":"a@x"})");
    Json result = Login();
    EXPECT_EQ(result["token"], "t2");
    auto moved = server.RequestsTo("prod/users/auth2");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].method, "POST");  // 307 keeps the method and the body
    EXPECT_NE(moved[0].body.find(kPassword), std::string::npos);

    hop.status = 308;
    hop.redirectTo = server.Url("prod/users/scaffold2");
    server.Serve("prod/users/scaffold", hop);
    server.ServeJson("prod/users/scaffold2", R"({"token":"scaffold-tok"})");
    ArcClient::ScaffoldUser();
    // The token itself is the sign that the answer was handled. This works because none is held at
    // this point; with an old token the wait would end at once.
    ASSERT_TRUE(testsupport::StepUntil(*eng, [&] { return !ArcClient::authToken.empty(); }));
    EXPECT_EQ(StoredSettings::GetString("auth_token"), "scaffold-tok");
}

TEST_F(Accounts, ScaffoldSendsTheBareIdentifierAndStoresTheToken) {
    server.ServeJson("prod/users/scaffold", R"({"token":"dev-tok-1","notifications":true})");
    // The part "auto-" is cut off before sending: auto-1111-2222 goes out as 1111-2222.
    ArcClient::guid = "auto-1111-2222";
    EXPECT_TRUE(StoredSettings::SetString("push_service_id", "push-77"));
    ArcClient::ScaffoldUser();
    ASSERT_TRUE(testsupport::StepUntil(*eng, [&] { return !ArcClient::authToken.empty(); }));
    auto got = server.RequestsTo("prod/users/scaffold");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].body, R"({"id":"1111-2222","pushServiceId":"push-77"})");
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(ArcClient::authToken, "dev-tok-1");
    EXPECT_EQ(StoredSettings::GetString("auth_token"), "dev-tok-1");
    // The answer's notifications value is stored as a number, so true becomes 1.
    EXPECT_EQ(StoredSettings::GetInt("push_notification_subbed"), 1);
    // This body may be logged because it holds identifiers and no token. The token arrives in the
    // answer, and the check below makes sure that it is not logged.
    EXPECT_TRUE(log.Contains("Hitting " + server.Url("prod/users/scaffold") +
                             R"( with {"id":"1111-2222","pushServiceId":"push-77"})"));
    ExpectNoSecretAnywhere("dev-tok-1");
}

TEST_F(Accounts, AFailedOrEmptyScaffoldKeepsTheOldToken) {
    EXPECT_TRUE(StoredSettings::SetString("auth_token", "old-tok"));
    ArcClient::authToken = "old-tok";
    server.ServeError("prod/users/scaffold", 503, "down");
    ArcClient::ScaffoldUser();
    // A failed scaffold changes no token that could be waited for, so the test waits until the
    // server has seen the request.
    ASSERT_TRUE(StepUntilRequests(1));
    EXPECT_EQ(ArcClient::authToken, "old-tok");
    EXPECT_EQ(StoredSettings::GetString("LastError"), "HTTP/1.1 503 Service Unavailable");
    EXPECT_TRUE(log.Contains("Error scaffolding in: HTTP/1.1 503 Service Unavailable"));

    // This time the request succeeds but the answer has no token. The stored one must stay and not
    // be replaced by an empty value.
    server.ServeJson("prod/users/scaffold", R"({"notifications":false})");
    ArcClient::ScaffoldUser();
    ASSERT_TRUE(StepUntilRequests(2));
    EXPECT_EQ(StoredSettings::GetString("auth_token"), "old-tok");
    // The scaffold carried the old token to authorise itself; it is never logged.
    EXPECT_EQ(server.requests()[0].Header("Authorization"), "old-tok");
    ExpectNoSecretAnywhere("old-tok");
}

TEST_F(Accounts, PushToggleStoresWhatTheServerAnswers) {
    // The server keeps notifications on although the app asked to turn them on... or off.
    server.ServeJson("prod/users/me", R"({"notifications":false})");
    int called = 0;
    // The stored 1 and the requested true both differ from the server's false, so the 0 found
    // afterwards can come from the answer alone.
    EXPECT_TRUE(StoredSettings::SetInt("push_notification_subbed", 1));
    ArcClient::TogglePushSub(true, [&] { ++called; });
    ASSERT_TRUE(testsupport::StepUntil(*eng, [&] { return called > 0; }));
    auto got = server.RequestsTo("prod/users/me");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "PATCH");
    EXPECT_EQ(got[0].body, R"({"notifications":true})");
    EXPECT_EQ(StoredSettings::GetInt("push_notification_subbed"), 0);
    EXPECT_TRUE(
        log.Contains("Hitting " + server.Url("prod/users/me") + R"( with {"notifications":true})"));
}

TEST_F(Accounts, AFailedPushToggleKeepsTheStateAndSkipsTheCallback) {
    server.ServeError("prod/users/me", 401, "who are you");
    EXPECT_TRUE(StoredSettings::SetInt("push_notification_subbed", 1));
    int called = 0;
    ArcClient::TogglePushSub(false, [&] { ++called; });
    // The callback is not run on failure, so waiting for it would run into the time limit; the
    // request count is used instead.
    ASSERT_TRUE(StepUntilRequests(1));
    EXPECT_EQ(called, 0);
    // The app asked for off, but without the server's agreement the stored 1 stays.
    EXPECT_EQ(StoredSettings::GetInt("push_notification_subbed"), 1);
    EXPECT_EQ(StoredSettings::GetString("LastError"), "HTTP/1.1 401 Unauthorized");
}

// An answer holding a number no double can hold is an unreadable answer, not a crash: the
// JSON library reports it as a range error rather than a parse error.
TEST_F(Accounts, AnAnswerWithAnOverflowingNumberIsUnreadable) {
    EXPECT_TRUE(StoredSettings::SetString("auth_token", "old-tok"));
    ArcClient::authToken = "old-tok";
    // The largest double is about 1.8e308, so 1e999 does not fit. The token beside it is readable,
    // but the answer is dropped as a whole and new-tok must not be taken.
    server.ServeJson("prod/users/scaffold", R"({"token":"new-tok","notifications":1e999})");
    ArcClient::ScaffoldUser();
    ASSERT_TRUE(StepUntilRequests(1));
    EXPECT_EQ(ArcClient::authToken, "old-tok");
    EXPECT_EQ(StoredSettings::GetString("LastError"), "the answer carried no token");

    // The same on the negative side, in a field that the other sign-in answers here do not have:
    // one bad number anywhere makes the sign-in fail with its own error text.
    server.ServeJson("prod/users/auth", R"({"token":"t","name":"Ann","age":-1e400})");
    Json result = Login();
    EXPECT_EQ(result["error"], "Unexpected answer");
    EXPECT_EQ(StoredSettings::GetString("LastError"), "The sign-in answer could not be read");
}

}  // namespace
}  // namespace backendtest
