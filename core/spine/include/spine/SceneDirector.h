#pragma once
// The application scenes and the switch between them through the staging scene.
#include <cstdint>
#include <memory>

namespace velmora {

struct ExperienceMenuObject;

class SceneDirector {
  public:
    enum class Scenes : int32_t { menu = 0, viewExperience = 1, captureAR = 2 };

    // The application scene most recently requested through LoadAppScene.
    static Scenes currentScene;
    // The experience handed from the menu scene to the viewing scene.
    static std::shared_ptr<ExperienceMenuObject> stagedExperienceInfo;

    // Stores the wanted scene in "Staging_NextScene" and loads the staging scene.
    static void ChangeScene(Scenes sceneToLoad);
    // Loads build index sceneToLoad + 1; outside 0..2 logs "Invalid scene provided".
    static void LoadAppScene(int sceneToLoad);
    static void LoadAppScene(Scenes sceneToLoad) { LoadAppScene(static_cast<int>(sceneToLoad)); }

    static constexpr int kStagingBuildIndex = 0;
};

}  // namespace velmora
