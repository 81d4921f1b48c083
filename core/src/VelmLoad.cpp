// The menu scene's half of loading an experience: the loading menu, the download into the
// cache, and the hand-over to the viewing scene through the staged record.
#include "backend/CatalogueRecords.h"
#include "core/Velm.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/settings/StoredSettings.h"
#include "spine/AppManager.h"
#include "spine/MenuPresenter.h"
#include "spine/SceneDirector.h"
#include "spine/SettingsKeys.h"
#include "storage/FileManager.h"

namespace velmora {

namespace {
void ClearPreviewBytes() {
    if (auto* app = AppManager::Instance()) app->previewExperienceBytes.clear();
}
}  // namespace

void Velm::LoadExperience(std::shared_ptr<ExperienceMenuObject> experienceToLoad) {
    if (!experienceToLoad) return;
    ClearPreviewBytes();
    if (auto* d = menuDirector.get()) d->ShowMenu(MenuId::loadingMenu);
    currentlyLoadedExperienceInfo = experienceToLoad;
    SceneDirector::stagedExperienceInfo = experienceToLoad;
    // The download outlives nothing it reports to: a gone controller or menu is skipped.
    engine::Ref<Velm> self(this);
    engine::Ref<MenuPresenter> menus = menuDirector;
    experienceToLoad->experienceAsset.Download(
        [self](const std::string& result) {
            if (auto* v = self.get()) v->OnExperienceAssetBundleDownloaded(result);
        },
        [menus](bool downloading, float progress) {
            if (auto* m = menus.get()) m->SetLoadingProgress(downloading, progress);
        });
}

void Velm::OnExperienceAssetBundleDownloaded(const std::string& result) {
    engine::Log::Info("Experience bundle " + result);
    SceneDirector::ChangeScene(SceneDirector::Scenes::viewExperience);
}

void Velm::CancelExperienceDownload() {
    if (auto record = currentlyLoadedExperienceInfo) record->experienceAsset.CancelDownload();
    currentlyLoadedExperienceInfo.reset();
}

void Velm::LoadPreviewZORV(const std::vector<uint8_t>& zorvBytes) {
    engine::Log::Info("Loading zorv with size: " +
                      FileManager::SizeSuffix(static_cast<int64_t>(zorvBytes.size())));
    auto record = std::make_shared<ExperienceMenuObject>();
    record->id = "preview";
    record->experienceAsset.id = "preview";
    currentlyLoadedExperienceInfo = record;
    SceneDirector::stagedExperienceInfo = record;
    if (auto* app = AppManager::Instance()) {
        app->previewExperienceBytes = zorvBytes;
    } else {
        engine::Log::Error("No app manager to hold the preview bytes");
    }
    if (auto* d = menuDirector.get()) d->ShowMenu(MenuId::loadingMenu);
    // Stored settings log a write they cannot make; the preview is shown either way.
    (void)engine::StoredSettings::SetString(keys::NextAction, "previewMenu");
    SceneDirector::ChangeScene(SceneDirector::Scenes::viewExperience);
}

void Velm::LeaveExperience() {
    hasPlaced = false;
    UnloadExperience();
    // No stored next scene: staging continues to the menu scene.
    engine::SceneManager::LoadScene(SceneDirector::kStagingBuildIndex);
}

void Velm::ClearMenuFromMemory() {
    for (auto& ref : objectsToClearOnLoad) {
        if (auto* g = ref.get()) engine::Destroy(g);
    }
    objectsToClearOnLoad.clear();
    engine::GC::Collect();
    (void)engine::Resources::UnloadUnusedAssets();  // not awaited
}

}  // namespace velmora

namespace velmora {

engine::Routine Velm::SetupImageTrackingRoutine(std::string slug) {
    engine::Log::Info("Setting up image tracking for: " + slug);
    co_await engine::NextFrame{};
}

engine::Routine Velm::AddARcoreTrackingImage(std::string name,
                                             std::shared_ptr<engine::Texture2D> image, float size) {
    (void)image;
    engine::Log::Info("Adding tracking image: " + name + " (" + std::to_string(size) + " m)");
    co_await engine::WaitForSeconds{1.0};
}

}  // namespace velmora
