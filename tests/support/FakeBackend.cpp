/*
 * Runs an HTTP or HTTPS server on a loopback port for client tests, with its accept loop on a
 * thread of its own. Tests register responses through Serve and its wrappers. For an incoming
 * request, Handle looks up the response with Find, logs the request, and then answers with a
 * redirect, a plain body or a stream that can be slowed or cut short. routes_ and requests_ are
 * shared between test and server threads under mutex_, and arrived_ wakes a test blocked in
 * WaitForRequests.
 */
#include "support/FakeBackend.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace testsupport {
namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // The size check must come first, as std::equal reads as many characters from `b` as `a` has.
    // The casts matter because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Puts registered paths in the form that requests arrive in: "a/b" becomes "/a/b" and an empty
// path becomes "/".
std::string WithLeadingSlash(std::string path) {
    if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
    return path;
}

const char* ReasonPhrase(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Error";
    }
}

// Every generated body is a window into this repeating pattern, so serving copies nothing.
const std::string& GeneratedPattern() {
    static const std::string pattern = [] {
        // A whole number of 251-byte periods, 514048 bytes in total, so a body can be served from
        // any offset by starting at that offset modulo 251.
        std::string p(251 * 2048, '\0');
        for (std::size_t i = 0; i < p.size(); ++i)
            p[i] = GeneratedByte(i);
        return p;
    }();
    return pattern;
}

}  // namespace

std::optional<std::string> RecordedRequest::Header(std::string_view name) const {
    // The first of several equal headers wins. An empty optional means the header was absent, as
    // opposed to sent with an empty value.
    for (const auto& [key, value] : headers) {
        if (EqualsIgnoreCase(key, name)) return value;
    }
    return std::nullopt;
}

FakeBackend::FakeBackend() {
    Start();
}

FakeBackend::FakeBackend(const Tls& tls) : tls_(true) {
    server_ = std::make_unique<httplib::SSLServer>(tls.certFile.c_str(), tls.keyFile.c_str());
    if (!server_->is_valid()) throw std::runtime_error("FakeBackend: bad certificate or key");
    Start();
}

FakeBackend::~FakeBackend() {
    Stop();
}

void FakeBackend::Start() {
    // The TLS constructor has already put its own server here, and that one is kept.
    if (!server_) server_ = std::make_unique<httplib::Server>();
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        Handle(req, res);
    };
    // One request per connection: a kept-alive connection would hold Stop() for seconds.
    server_->set_keep_alive_max_count(1);
    const char* any = R"(.*)";
    server_->Get(any, handler);
    server_->Post(any, handler);
    server_->Patch(any, handler);
    server_->Put(any, handler);
    server_->Delete(any, handler);
    server_->Options(any, handler);
    int listenFd = -1;
    // Captures a local by reference, which works because the library calls this while
    // bind_to_any_port creates the socket, before Start returns.
    server_->set_socket_options([&listenFd](int sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listenFd = sock;
    });
    // The system picks a free port, so several backends can run side by side; port_ is valid from
    // here on.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("FakeBackend: cannot bind 127.0.0.1");
    // The library listens with a backlog of 5; a burst of parallel requests would overflow it
    // and stall a second on a retransmitted SYN. Listening again raises it.
    if (listenFd >= 0) ::listen(listenFd, 256);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // The socket is bound and listening already; wait only until the accept loop runs.
    while (!server_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void FakeBackend::Stop() {
    // Makes a second call harmless, so a test may stop the backend itself and the destructor can
    // still call this. The join must follow stop(), which is what makes the accept loop return.
    if (!thread_.joinable()) return;
    server_->stop();
    thread_.join();
}

std::string FakeBackend::baseUrl() const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + "/";
}

std::string FakeBackend::Url(std::string_view path) const {
    // baseUrl() already ends in a slash, so "/a", "//a" and "a" all give the same URL.
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    return baseUrl() + std::string(path);
}

void FakeBackend::Serve(std::string path, FakeResponse response, std::string method) {
    std::lock_guard lock(mutex_);
    auto& list = routes_[WithLeadingSlash(std::move(path))];
    // Replaces an earlier response for the same path and method, while those for other methods on
    // that path remain.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Route& r) { return r.method == method; }),
               list.end());
    list.push_back({std::move(method), std::move(response)});
}

void FakeBackend::ServeJson(std::string path, std::string json, int status) {
    FakeResponse response;
    response.status = status;
    response.body = std::move(json);
    Serve(std::move(path), std::move(response));
}

void FakeBackend::ServeFixture(std::string path, const std::string& fixtureName) {
    ServeJson(std::move(path), ReadFixture(fixtureName));
}

void FakeBackend::ServeError(std::string path, int status, std::string message) {
    // ordered_json keeps the keys in the order written here, where the plain json type would sort
    // them.
    nlohmann::ordered_json body = {
        {"statusCode", status}, {"error", ReasonPhrase(status)}, {"message", std::move(message)}};
    ServeJson(std::move(path), body.dump(), status);
}

std::optional<FakeResponse> FakeBackend::Find(const std::string& method,
                                              const std::string& path) const {
    // Within one route an exact method beats "*", whichever was registered first.
    auto pick = [&](const std::vector<Route>& list) -> std::optional<FakeResponse> {
        for (const auto& r : list)
            if (r.method == method) return r.response;
        for (const auto& r : list)
            if (r.method == "*") return r.response;
        return std::nullopt;
    };
    std::lock_guard lock(mutex_);
    // An exact path goes before prefix routes, but if it has no entry for this method the search
    // carries on with the prefixes.
    if (auto it = routes_.find(path); it != routes_.end()) {
        if (auto found = pick(it->second)) return found;
    }
    // Longest matching prefix route ("/experiences/*").
    std::optional<FakeResponse> best;
    std::size_t bestLength = 0;
    for (const auto& [route, list] : routes_) {
        if (route.empty() || route.back() != '*') continue;
        std::string_view prefix(route.data(), route.size() - 1);
        if (path.compare(0, prefix.size(), prefix) == 0 && prefix.size() >= bestLength) {
            if (auto found = pick(list)) {
                best = found;
                bestLength = prefix.size();
            }
        }
    }
    return best;
}

void FakeBackend::Handle(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest record;
    record.method = req.method;
    // The raw target keeps its percent escapes and query, whereas req.path is decoded. Routes are
    // matched against the raw path, so one with escapes must be registered in escaped form.
    std::string target = req.target;
    auto q = target.find('?');
    record.path = target.substr(0, q);
    record.query = q == std::string::npos ? "" : target.substr(q + 1);
    record.decodedPath = req.path;
    for (const auto& [key, value] : req.headers) {
        // The server adds these itself; they were never sent.
        if (key == "REMOTE_ADDR" || key == "REMOTE_PORT" || key == "LOCAL_ADDR" ||
            key == "LOCAL_PORT")
            continue;
        record.headers.emplace_back(key, value);
    }
    record.body = req.body;
    std::optional<FakeResponse> found = Find(record.method, record.path);
    {
        // Held just for the append, so that a delayed response does not block other requests.
        // Logging comes before any answer is sent: once a client has its response, its request is
        // in the log.
        std::lock_guard lock(mutex_);
        requests_.push_back(record);
    }
    arrived_.notify_all();

    if (!found) {
        nlohmann::ordered_json body = {{"statusCode", 404},
                                       {"error", "Not Found"},
                                       {"message", "Cannot " + record.method + " " + record.path}};
        res.status = 404;
        res.set_content(body.dump(), "application/json");
        return;
    }
    FakeResponse r = std::move(*found);
    if (r.delay.count() > 0) std::this_thread::sleep_for(r.delay);
    res.status = r.status;
    for (const auto& [key, value] : r.headers)
        res.set_header(key, value);
    if (!r.redirectTo.empty()) {
        // A status outside 300 to 399 would not redirect, so 200 becomes 302 while 307 is kept.
        // The body is not sent.
        res.status = r.status >= 300 && r.status < 400 ? r.status : 302;
        res.set_header("Location", r.redirectTo);
        return;
    }
    // A response that needs no special transfer goes to the library whole, which then sets the
    // length itself.
    bool plain = r.generatedBytes == 0 && r.chunkSize == 0 && !r.dropAfterBytes &&
                 r.announcedLength == 0 && !r.chunked;
    if (plain) {
        res.set_content(r.body, r.contentType);
        return;
    }
    // The provider runs after Handle has returned, so the body lives in a shared pointer that the
    // lambda copies along with the other settings.
    auto data = std::make_shared<std::string>(std::move(r.body));
    // A generated size takes precedence over the body. The announced length may differ from the
    // real total, which lets a test promise more than it delivers.
    std::uint64_t total = r.generatedBytes > 0 ? r.generatedBytes : data->size();
    std::uint64_t announced = r.announcedLength > 0 ? r.announcedLength : total;
    std::size_t chunk = r.chunkSize > 0 ? r.chunkSize : 256 * 1024;
    auto generated = r.generatedBytes > 0;
    auto chunkDelay = r.chunkDelay;
    auto dropAfter = r.dropAfterBytes;
    auto provide = [=](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        // Returning false makes the library break off the transfer. A limit of 0 therefore sends
        // the headers and no body.
        if (dropAfter && offset >= *dropAfter) return false;
        if (offset >= total) return false;  // announced more than there is: close early
        if (chunkDelay.count() > 0) std::this_thread::sleep_for(chunkDelay);
        // The check above keeps total - offset from wrapping. With a chunk of 4 and a drop after
        // 10, the writes are 4, 4 and 2 bytes, and the next call breaks off.
        std::size_t n = std::min<std::uint64_t>({length, chunk, total - offset});
        if (dropAfter) n = std::min<std::size_t>(n, *dropAfter - offset);
        if (generated) {
            const std::string& pattern = GeneratedPattern();
            // The start is at most 250, so holding back 251 bytes keeps the window inside the
            // pattern. A shorter write is fine, as the library calls again with the advanced
            // offset.
            n = std::min(n, pattern.size() - 251);
            return sink.write(pattern.data() + offset % 251, n);
        }
        return sink.write(data->data() + offset, n);
    };
    if (r.chunked) {
        res.set_chunked_content_provider(r.contentType,
                                         [=](std::size_t offset, httplib::DataSink& sink) {
                                             // done() sends the final chunk that marks a complete
                                             // body. With a drop limit set, the end goes through
                                             // provide instead, which returns false, so the client
                                             // sees a cut transfer even if the limit exceeds the
                                             // body.
                                             if (offset >= total && !dropAfter) {
                                                 sink.done();
                                                 return true;
                                             }
                                             return provide(offset, chunk, sink);
                                         });
        return;
    }
    // With 100 bytes announced and 40 available, provide returns false at offset 40 and the client
    // is left with a short body.
    res.set_content_provider(announced, r.contentType, provide);
}

std::vector<RecordedRequest> FakeBackend::requests() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller can inspect it while further requests arrive.
    return requests_;
}

std::vector<RecordedRequest> FakeBackend::RequestsTo(std::string_view path) const {
    // Compared with the recorded path, which has its escapes intact and no query.
    std::string wanted = WithLeadingSlash(std::string(path));
    std::vector<RecordedRequest> out;
    std::lock_guard lock(mutex_);
    for (const auto& r : requests_)
        if (r.path == wanted) out.push_back(r);
    return out;
}

std::size_t FakeBackend::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

bool FakeBackend::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // The condition is checked before waiting, so requests that arrived earlier count too. The
    // total runs from the last ClearRequests, and false means the time ran out.
    return arrived_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

void FakeBackend::ClearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

int FakeBackend::UnusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("UnusedPort: no socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for a free one; getsockname then reads back which port it chose, in
    // network byte order.
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("UnusedPort: bind failed");
    }
    int port = ntohs(addr.sin_port);
    ::close(fd);  // bound but never listening: connections are refused
    return port;
}

std::string ReadFixture(const std::string& name) {
    // Without this variable the path is relative to the working directory, so the tests must then
    // run from the source root.
    const char* root = std::getenv("VELMORA_SOURCE_DIR");
    std::string path = std::string(root ? root : ".") + "/tests/fixtures/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("missing fixture " + path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace testsupport
