// Outside text in web request errors and opened URLs: a server's status line cannot forge a
// line, and user-info is sent but never shown.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/web/WebRequest.h"
#include "support/FakeBackend.h"
#include "support/WebPump.h"

using namespace engine;

namespace {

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
