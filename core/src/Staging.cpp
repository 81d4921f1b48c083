#include "core/Staging.h"

#include "core/Seams.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/StoredSettings.h"

namespace velmora {

void Staging::Start() {
    StartRoutine(StagingRoutine());
}

void Staging::GetNextScene() {
    // A stored value outside the known scenes is kept as it is; LoadAppScene refuses it.
    nextScene =
        static_cast<SceneDirector::Scenes>(engine::StoredSettings::GetInt("Staging_NextScene"));
    engine::StoredSettings::DeleteKey("Staging_NextScene");
}

engine::Routine Staging::StagingRoutine() {
    GetNextScene();
    co_await CleanupRoutine();
    SceneDirector::LoadAppScene(nextScene);
}

engine::Routine Staging::CleanupRoutine() {
    engine::Log::Info("Cleanup memory");
    SpineCalls::Get().ClearActiveMenuCache();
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
