#pragma once
// The demo backend: a local stand-in for the real one, serving the catalogue kept under demo/
// on 127.0.0.1, for the walk-through and the tests. It answers the client's every call with
// the real backend's shapes, status codes and error bodies; it is a fixture, not a product.
//
//   auto catalogue = demo::LoadCatalogue(root / "catalogue", root / "pictures", bundleDir);
//   demo::DemoServer server(std::move(*catalogue), {.onEvent = print});
//   server.Start(0);           // 0: a free port
//   ... server.baseUrl() ...   // "http://127.0.0.1:PORT/"
//   server.Stop();
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace velmora::demo {

struct Catalogue;

// Why loading or starting failed, in one line.
struct DemoError {
    std::string message;
};

// Reads and checks the catalogue folder (every id a list names must exist). `pictureDir`
// holds the pictures, `bundleDir` the packed bundles the records point at.
std::variant<std::shared_ptr<const Catalogue>, DemoError> LoadCatalogue(
    const std::filesystem::path& catalogueDir, const std::filesystem::path& pictureDir,
    const std::filesystem::path& bundleDir);

// The pictures and bundles the records point at ("{base}files/...") that are not there, as
// "files/KIND/NAME"; the server answers 404 for them.
std::vector<std::string> MissingFiles(const Catalogue& catalogue);

struct DemoOptions {
    // The one account that may sign in; with either left empty every sign-in is refused.
    std::string email;
    std::string password;
    // Called with one short line per activity event, on the server's threads.
    std::function<void(const std::string&)> onEvent;
    // A bundle sent in this many parts with a pause after each but the last, so a client paced
    // to real time shows its download progress move; the demo bundles are small enough to
    // arrive in one read otherwise. 1 sends it whole.
    int bundleParts = 1;
    std::chrono::milliseconds bundlePause{0};
};

class DemoServer {
  public:
    DemoServer(std::shared_ptr<const Catalogue> catalogue, DemoOptions options);
    ~DemoServer();
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    // Listens on 127.0.0.1:port (0: a free one) and serves on a thread of its own.
    std::optional<DemoError> Start(int port);
    void Stop();

    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] std::string baseUrl() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace velmora::demo
