#pragma once
// Scenes and the scene manager. Build indices map to scene builders: C++ functions that create
// the scene's objects. Loading is single-scene: the old scene's objects (but those kept across
// loads) are destroyed at the end of the frame, the new scene is built before the next frame.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class GameObject;
namespace detail {
class SceneSet;
}  // namespace detail

class Scene {
  public:
    Scene(std::string name, int buildIndex);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] int buildIndex() const { return buildIndex_; }
    [[nodiscard]] std::vector<GameObject*> GetRootGameObjects() const;
    [[nodiscard]] size_t rootCount() const { return roots_.size(); }

  private:
    friend class detail::SceneSet;
    friend class GameObject;
    friend class Transform;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
  public:
    // The scene is replaced at the end of the current frame. An unknown index logs an error.
    static void LoadScene(int buildIndex);
    // The same for the scene registered under `name`; an unknown name logs an error.
    static void LoadScene(std::string_view name);
    [[nodiscard]] static Scene* GetActiveScene();
    [[nodiscard]] static int sceneCountInBuildSettings();
    [[nodiscard]] static bool IsLoadPending();

    // Raised after a scene was built and its objects awoke and were enabled.
    static Event<Scene&>& sceneLoaded();
};

}  // namespace engine
