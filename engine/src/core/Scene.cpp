/*
 * Static front for the scenes of the running world. Load requests are checked against the
 * registered builders and then only stored in the scene set, so the active scene is unchanged when
 * LoadScene returns. The plain queries answer null, zero or false when no world is running.
 */
#include "engine/core/Scene.h"

#include "World.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

// A snapshot of plain pointers: the scene keeps ownership, and the list stays iterable while roots
// are added or removed.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (auto& r : roots_)
        out.push_back(r.get());
    return out;
}

void SceneManager::LoadScene(int buildIndex) {
    detail::SceneSet& scenes = World::Get().scenes();
    if (!scenes.HasBuilder(buildIndex)) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build");
        return;
    }
    scenes.RequestLoad(buildIndex);  // the last request in a frame wins
}

void SceneManager::LoadScene(std::string_view name) {
    const int buildIndex = World::Get().scenes().BuildIndexOf(name);
    if (buildIndex < 0) {
        Log::Error("Scene '" + std::string(name) +
                   "' couldn't be loaded because it is not in the build");
        return;
    }
    // Goes through the index overload, so both forms end in the same request.
    LoadScene(buildIndex);
}

Scene* SceneManager::GetActiveScene() {
    World* w = World::Running();
    return w ? w->scenes().active() : nullptr;
}

int SceneManager::sceneCountInBuildSettings() {
    World* w = World::Running();
    return w ? w->scenes().builderCount() : 0;
}

bool SceneManager::IsLoadPending() {
    World* w = World::Running();
    return w && w->scenes().loadPending();
}

Event<Scene&>& SceneManager::sceneLoaded() {
    return World::Get().scenes().loaded();
}

}  // namespace engine
