#pragma once
// The renderer benchmarks' scene, reached the way a user reaches it: the app composed as the
// host composes it at 1080 x 1920, a cached experience bundle with one 50,000-triangle mesh
// (a textured, lit torus) loaded into the viewing scene, placed, with the view menu shown over
// the simulated AR camera's picture of the room.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace bench::viewing {

constexpr int kScreenWidth = 1080, kScreenHeight = 1920;
constexpr int kTriangles = 50000;  // of the experience's one mesh

void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// The app in the viewing scene with the torus placed and the view menu settled. `error` says
// what went wrong when `ready()` is false. One at a time: the app's state is the process's.
class PlacedTorus {
  public:
    PlacedTorus();
    ~PlacedTorus();
    PlacedTorus(const PlacedTorus&) = delete;
    PlacedTorus& operator=(const PlacedTorus&) = delete;

    [[nodiscard]] bool ready() const { return ready_; }
    [[nodiscard]] const std::string& error() const { return error_; }
    engine::Engine& eng();

  private:
    struct App;
    std::unique_ptr<App> app_;
    bool ready_ = false;
    std::string error_;
};

}  // namespace bench::viewing
