#include "spine/SceneDirector.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/settings/StoredSettings.h"
#include "spine/SettingsKeys.h"

namespace velmora {

SceneDirector::Scenes SceneDirector::currentScene = SceneDirector::Scenes::menu;
std::shared_ptr<ExperienceMenuObject> SceneDirector::stagedExperienceInfo;

void SceneDirector::ChangeScene(Scenes sceneToLoad) {
    // Stored settings log a write they cannot make; staging then reads no next scene and goes
    // to the menu, as on a first start.
    (void)engine::StoredSettings::SetInt(keys::Staging_NextScene, static_cast<int>(sceneToLoad));
    engine::SceneManager::LoadScene(kStagingBuildIndex);
}

void SceneDirector::LoadAppScene(int sceneToLoad) {
    if (sceneToLoad < 0 || sceneToLoad > 2) {
        engine::Log::Error("Invalid scene provided");
        return;
    }
    currentScene = static_cast<Scenes>(sceneToLoad);
    engine::SceneManager::LoadScene(sceneToLoad + 1);
}

}  // namespace velmora
