#include "core/Staging.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"
#include "spine/SettingsKeys.h"
#include "storage/CacheManager.h"

namespace velmora {

void Staging::Start() {
    StartRoutine(StagingRoutine());
}

void Staging::GetNextScene() {
    const int stored = engine::StoredSettings::GetInt(keys::Staging_NextScene);
    // Stored settings log a delete they cannot make; the scene read here is used either way.
    (void)engine::StoredSettings::DeleteKey(keys::Staging_NextScene);
    // A damaged value would leave the app on the blank staging scene for good; the menu scene
    // is where an absent value leads, so a damaged one leads there too.
    if (stored < 0 || stored > 2) {
        engine::Log::Warning("Stored next scene " + std::to_string(stored) +
                             " is not a scene; continuing to the menu");
        nextScene = SceneDirector::Scenes::menu;
        return;
    }
    nextScene = static_cast<SceneDirector::Scenes>(stored);
}

engine::Routine Staging::StagingRoutine() {
    GetNextScene();
    co_await CleanupRoutine();
    SceneDirector::LoadAppScene(nextScene);
}

engine::Routine Staging::CleanupRoutine() {
    engine::Log::Info("Cleanup memory");
    CacheManager::Instance().ClearActiveMenuCache();
    co_await engine::NextFrame{};
    (void)engine::Resources::UnloadUnusedAssets();  // not awaited
    co_await engine::NextFrame{};
    engine::GC::Collect();
    co_await engine::NextFrame{};
}

void Staging::ContinueToNextScene() {
    SceneDirector::LoadAppScene(nextScene);
}

}  // namespace velmora
