#pragma once
// The scenes of one engine: the builders by build index, the active scene, the scene of the
// objects kept across loads, and a requested load. Private to the core.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine::detail {

class Lifecycle;

class SceneSet {
  public:
    SceneSet();
    SceneSet(const SceneSet&) = delete;
    SceneSet& operator=(const SceneSet&) = delete;

    void AddBuilder(int buildIndex, std::string name, SceneBuilder builder);
    [[nodiscard]] bool HasBuilder(int buildIndex) const { return builders_.count(buildIndex) > 0; }
    [[nodiscard]] int builderCount() const { return static_cast<int>(builders_.size()); }
    // The build index of the scene registered under `name`, or -1.
    [[nodiscard]] int BuildIndexOf(std::string_view name) const {
        for (const auto& [index, builder] : builders_)
            if (builder.name == name) return index;
        return -1;
    }

    [[nodiscard]] Scene* active() const { return active_.get(); }
    [[nodiscard]] Scene* kept() const { return kept_.get(); }
    [[nodiscard]] Event<Scene&>& loaded() { return loaded_; }

    // The last request before the frame's end wins.
    void RequestLoad(int buildIndex) { pending_ = buildIndex; }
    [[nodiscard]] bool loadPending() const { return pending_.has_value(); }
    // Loads the requested scene, if any, and clears the request.
    void LoadPending(Lifecycle& lifecycle);
    // Destroys the active scene's objects (but those kept across loads), builds the scene in one
    // batch, then raises the loaded event. An index without a builder logs an error.
    void Load(int buildIndex, Lifecycle& lifecycle);

    // Root objects active in the hierarchy: the active scene's, then the kept ones.
    [[nodiscard]] std::vector<GameObject*> ActiveRoots() const;
    void AdoptRoot(std::unique_ptr<GameObject> g, Scene* scene);
    // Moves a root object of the active scene to the kept scene.
    void Keep(GameObject* root);
    static void SetSceneRecursive(GameObject* g, Scene* scene);
    // Takes `g` out of its parent's children or its scene's roots; null when it is in neither.
    static std::unique_ptr<GameObject> Detach(GameObject* g);

  private:
    struct Builder {
        std::string name;
        SceneBuilder build;
    };
    std::map<int, Builder> builders_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> kept_;
    std::optional<int> pending_;
    Event<Scene&> loaded_;
};

}  // namespace engine::detail
