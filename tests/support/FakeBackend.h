#pragma once
// An in-process HTTP(S) server on 127.0.0.1 (random port) standing in for the backend in tests.
//
//   testsupport::FakeBackend server;
//   server.ServeJson("channels/featured", R"([{"id":"c1"}])");
//   server.Serve("users/auth", {.status = 401, .body = R"({"message":"no"})"});
//   ... point the client at server.baseUrl() ...
//   server.requests()  // every request, in arrival order
//
// Routes match the raw (still percent-encoded) path without its query; a route ending in "*"
// matches every path with that prefix. Unrouted paths answer 404 with the backend's error body.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace testsupport {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
    std::string method;
    std::string path;         // raw path as sent, percent-encoding kept, with leading "/"
    std::string decodedPath;  // the same, decoded
    std::string query;        // raw query without "?", empty when none
    Headers headers;          // names as sent; sorted by name (the server keeps no order)
    std::string body;

    [[nodiscard]] std::optional<std::string> Header(std::string_view name) const;
    [[nodiscard]] bool HasHeader(std::string_view name) const { return Header(name).has_value(); }
};

struct FakeResponse {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    Headers headers;
    std::chrono::milliseconds delay{0};  // before the status line is sent
    // Slow body: sent in pieces of `chunkSize` bytes with `chunkDelay` before each one.
    std::size_t chunkSize = 0;
    std::chrono::milliseconds chunkDelay{0};
    // Connection reset: the connection closes after this many body bytes.
    std::optional<std::size_t> dropAfterBytes;
    // A generated body of this many bytes (byte i is i % 251) instead of `body`, for big downloads.
    std::uint64_t generatedBytes = 0;
    // Answers 302 with this Location (a path of this server or an absolute URL).
    std::string redirectTo;
    // Announces a Content-Length other than the real one (0: the real one).
    std::uint64_t announcedLength = 0;
    // Announces no length: the body goes out in chunked encoding, produced as it is sent.
    bool chunked = false;
};

// The byte the generated bodies carry at offset i.
[[nodiscard]] inline char GeneratedByte(std::uint64_t i) {
    return char(i % 251);
}

class FakeBackend {
  public:
    struct Tls {
        std::string certFile;
        std::string keyFile;
    };

    FakeBackend();
    explicit FakeBackend(const Tls& tls);
    ~FakeBackend();
    FakeBackend(const FakeBackend&) = delete;
    FakeBackend& operator=(const FakeBackend&) = delete;

    [[nodiscard]] int port() const { return port_; }
    // "http://127.0.0.1:PORT/" (or https), ending with "/" as the API base URLs do.
    [[nodiscard]] std::string baseUrl() const;
    [[nodiscard]] std::string Url(std::string_view path) const;

    // Routes `path` (leading "/" optional) for `method` ("*": every method).
    void Serve(std::string path, FakeResponse response, std::string method = "*");
    void ServeJson(std::string path, std::string json, int status = 200);
    // Serves the file tests/fixtures/<name> of the source tree.
    void ServeFixture(std::string path, const std::string& fixtureName);
    // The backend's error body {"statusCode","error","message"} with that status.
    void ServeError(std::string path, int status, std::string message);

    [[nodiscard]] std::vector<RecordedRequest> requests() const;
    [[nodiscard]] std::vector<RecordedRequest> RequestsTo(std::string_view path) const;
    [[nodiscard]] std::size_t requestCount() const;
    // Waits (on this thread) until `count` requests have arrived; false at the time-out.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;
    void ClearRequests();

    // Stops listening; later connections to the port are refused.
    void Stop();

    // A loopback port nothing listens on, for refused connections.
    [[nodiscard]] static int UnusedPort();

  private:
    struct Route {
        std::string method;
        FakeResponse response;
    };
    void Start();
    void Handle(const httplib::Request& request, httplib::Response& response);
    [[nodiscard]] std::optional<FakeResponse> Find(const std::string& method,
                                                   const std::string& path) const;

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    bool tls_ = false;
    int port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::map<std::string, std::vector<Route>> routes_;
    std::vector<RecordedRequest> requests_;
};

// Reads tests/fixtures/<name> from the source tree (VELMORA_SOURCE_DIR, set by ctest).
[[nodiscard]] std::string ReadFixture(const std::string& name);

}  // namespace testsupport
