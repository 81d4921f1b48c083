// Outside text in log lines and error texts: escaped so it cannot forge a line, and URLs shown
// without their user-info.
#include "engine/core/DisplayText.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sstream>
#include <thread>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/web/WebRequest.h"
#include "support/BundleBuilder.h"
#include "support/FakeBackend.h"
#include "support/TempDir.h"
#include "support/WebPump.h"

using namespace engine;

namespace {

TEST(EscapeForDisplay, ControlsAndInvalidUtf8AreEscapedValidUtf8Stays) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"", ""},
        {"plain text: 1 + 1 = 2", "plain text: 1 + 1 = 2"},
        {"a\nb\r\nc\td", "a\\nb\\r\\nc\\td"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"\x1b[2J\x07\x7f", "\\x1b[2J\\x07\\x7f"},
        // The backslash is kept: an escaped text escapes to itself.
        {"C:\\dir \\n", "C:\\dir \\n"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"\xef\xbf\xbf \xf4\x8f\xbf\xbf", "\xef\xbf\xbf \xf4\x8f\xbf\xbf"},  // U+FFFF, U+10FFFF
        // C1 controls and the Unicode line and paragraph separators.
        {"\xc2\x85 \xc2\x9b \xe2\x80\xa8\xe2\x80\xa9", "\\u0085 \\u009b \\u2028\\u2029"},
        {"\xc2\xa0", "\xc2\xa0"},  // no-break space: not a control
        // Invalid UTF-8: each byte that is not part of a valid sequence.
        {"a\xff|", "a\\xff|"},
        {"\x80\xbf", "\\x80\\xbf"},                               // lone continuation bytes
        {"\xc3", "\\xc3"},                                        // cut at the end
        {"\xc3(", "\\xc3("},                                      // cut by an ASCII byte
        {"\xc0\xaf \xe0\x80\xaf", "\\xc0\\xaf \\xe0\\x80\\xaf"},  // overlong
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                      // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},             // past U+10FFFF
        {"\xf0\x9f\x98", "\\xf0\\x9f\\x98"},                      // three of four bytes
        {"\xe2\x82\xac\xe2\x82", "\xe2\x82\xac\\xe2\\x82"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeForDisplay(c.in), c.out) << c.out;
        EXPECT_EQ(EscapeForDisplay(c.out), c.out) << "escaping twice changes " << c.out;
    }
}

TEST(UrlForDisplay, UserInfoIsRemovedAndTheRestKept) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"http://host/path", "http://host/path"},
        {"https://user:secret@api.example/v1/", "https://api.example/v1/"},
        {"http://user@host:8080/x", "http://host:8080/x"},
        {"http://:secret@host/", "http://host/"},
        {"http://@host/", "http://host/"},
        {"http://user:secret@host", "http://host"},
        {"HTTPS://U:P@Host/", "HTTPS://Host/"},
        // A password holding an unencoded "@": everything up to the last one goes.
        {"http://user:p@ss@host/", "http://host/"},
        {"http://user:p%40ss@host/", "http://host/"},
        // "@" after the authority belongs to the path, query or fragment.
        {"http://host/a@b/c", "http://host/a@b/c"},
        {"http://host?mail=a@b", "http://host?mail=a@b"},
        {"http://host#a@b", "http://host#a@b"},
        {"http://user:secret@host/a@b?c=d@e", "http://host/a@b?c=d@e"},
        {"http://[::1]:8080/", "http://[::1]:8080/"},
        {"http://user:secret@[::1]:8080/x", "http://[::1]:8080/x"},
        {"http://user:secret@[fe80::1%25eth0]/", "http://[fe80::1%25eth0]/"},
        {"//user:secret@host/x", "//host/x"},
        // No scheme: read as libcurl reads it, host first.
        {"user:secret@127.0.0.1:9000/x", "127.0.0.1:9000/x"},
        {"host:8080/x@y", "host:8080/x@y"},
        {"host/path", "host/path"},
        // A "://" inside the query is not the URL's own scheme.
        {"user:secret@host/x?next=http://a", "host/x?next=http://a"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlForDisplay(c.in), c.out) << c.in;
}

// The log as the host prints it: "[level] text", one message per line group.
std::vector<std::string> PrintedLines(const LogCapture& log) {
    std::vector<std::string> lines;
    for (const LogEntry& e : log.entries()) {
        std::istringstream text(std::string("[") + LogLevelName(e.level) + "] " + e.text);
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
    }
    return lines;
}

bool AnyLineStartsWith(const std::vector<std::string>& lines, std::string_view prefix) {
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}

TEST(Log, TextsAreEscapedAndOnlyWriteLinesBreaksLines) {
    LogCapture log;
    Log::Info("body: 1.0\n[info] forged\r\x1b[2J\xff");
    Log::WriteLines(LogLevel::Warning, {"first: a\nb", "second \xe2\x80\xa8", ""});
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, "body: 1.0\\n[info] forged\\r\\x1b[2J\\xff");
    EXPECT_EQ(entries[1].text, "first: a\\nb\nsecond \\u2028\n");
    EXPECT_FALSE(AnyLineStartsWith(PrintedLines(log), "[info] forged"));
}

TEST(Log, ABundlePathCannotForgeALogLineOrAnErrorText) {
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "forged.zorv").string();
    testsupport::BundleBuilder builder;
    builder.Asset("Data", "TextAsset", "data.txt", testsupport::ToBytes("x"));
    serialize::Json manifest = builder.manifest();
    manifest["assets"][0]["path"] = "a\n[info] forged";
    builder.Manifest(manifest).WriteTo(path);

    std::string error;
    EXPECT_FALSE(AssetBundle::TryLoadFromFile(path, error));
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_NE(error.find("\"a\\n[info] forged\""), std::string::npos) << error;

    LogCapture log;
    EXPECT_FALSE(AssetBundle::LoadFromFile(path));
    {
        Engine eng;
        auto request = AssetBundle::LoadFromFileAsync(path);
        ASSERT_TRUE(testsupport::StepUntil(eng, [&] { return request->IsDone(); }));
        EXPECT_FALSE(request->assetBundle());
    }
    ASSERT_EQ(log.CountLevel(LogLevel::Error), 2);
    const auto lines = PrintedLines(log);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_FALSE(AnyLineStartsWith(lines, "[info] forged"));
}

// Answers one request with `response` as raw bytes, for a status line no server library sends.
class RawServer {
  public:
    explicit RawServer(std::string response) : response_(std::move(response)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(fd_, 1) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            throw std::runtime_error("RawServer: cannot listen");
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string got;
            char buf[4096];
            while (got.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::read(c, buf, sizeof buf);
                if (n <= 0) break;
                got.append(buf, std::size_t(n));
            }
            (void)!::write(c, response_.data(), response_.size());
            ::close(c);
        });
    }
    ~RawServer() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    [[nodiscard]] std::string Url() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/";
    }

  private:
    std::string response_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

TEST(WebRequestErrorText, AServersStatusLineIsEscaped) {
    RawServer server("HTTP/1.1 500 Bad\x1b[31m\xff\x01 [info] forged\r\nContent-Length: 0\r\n\r\n");
    WebRequest request = WebRequest::Get(server.Url());
    request.Send();
    ASSERT_TRUE(testsupport::PumpUntilDone(request));
    EXPECT_TRUE(request.isHttpError());
    EXPECT_EQ(request.responseCode(), 500);
    EXPECT_EQ(request.error(), "HTTP/1.1 500 Bad\\x1b[31m\\xff\\x01 [info] forged");
}

TEST(WebRequestUserInfo, TheRequestStillSendsItAndTheLogNeverShowsIt) {
    testsupport::FakeBackend server;
    server.ServeJson("x", "{}");
    const std::string url = "http://user:secret@127.0.0.1:" + std::to_string(server.port()) + "/x";
    WebRequest request = WebRequest::Get(url);
    request.Send();
    ASSERT_TRUE(testsupport::PumpUntilDone(request));
    EXPECT_FALSE(request.failed()) << request.error();
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].Header("Authorization"), "Basic dXNlcjpzZWNyZXQ=");

    Engine eng;
    LogCapture log;
    Application::OpenURL(url);
    EXPECT_EQ(Application::openedUrls(), (std::vector<std::string>{url}));
    EXPECT_TRUE(
        log.Contains("Opening URL http://127.0.0.1:" + std::to_string(server.port()) + "/x"));
    EXPECT_FALSE(log.ContainsSubstring("secret"));
}

}  // namespace
