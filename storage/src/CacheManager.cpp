/*
 * Keeps the disk cache pools and the in-memory list of menu pictures behind one shared instance.
 * Pools are built when that instance is first requested and rebuilt after a clear; registering a
 * file or response passes it to its pool. The picture list is separate and holds its entries until
 * it is cleared.
 */
#include "storage/CacheManager.h"

#include "engine/core/Log.h"
#include "engine/graphics/Sprite.h"
#include "spine/SceneDirector.h"
#include "storage/FileManager.h"
#include "storage/SafeFiles.h"

namespace velmora {

namespace {
std::unique_ptr<CacheManager>& Slot() {
    static std::unique_ptr<CacheManager> instance;
    return instance;
}
}  // namespace

CacheManager::CacheManager() {
    ResetPools();
}

CacheManager& CacheManager::Instance() {
    auto& slot = Slot();
    if (!slot) slot.reset(new CacheManager());
    return *slot;
}

// The next Instance() call builds a new manager, so references obtained before this call dangle.
void CacheManager::ResetInstance() {
    Slot().reset();
}

void CacheManager::ResetPools() {
    // Everything below /cache belongs to the pools: a write cut short by a kill (a bundle
    // download above all) left its temporary there, counted by no pool. One still being
    // written (a download started before the first use of the pools) is locked and stays.
    storage::RemoveStaleTemporaries(FileManager::DataPath("/cache"), /*recursive=*/true);
    // With true, eviction deletes the file's parent folder, so a bundle's side assets go with it.
    experiencesCachePool =
        CachePool(FileManager::DataPath("/cache/experiences.json"), kExperiencesLimit, true);
    menuAssetsCachePool =
        CachePool(FileManager::DataPath("/cache/menu_assets.json"), kMenuAssetsLimit);
    menusCachePool = CachePool(FileManager::DataPath("/cache/menus.json"), kMenusLimit);
    codesCacheResponsePool =
        CacheResponsePool(FileManager::DataPath("/cache/responses/codes.json"), kCodesLimit);
    channelKeywordsCacheResponsePool = CacheResponsePool(
        FileManager::DataPath("/cache/responses/channelKeywords.json"), kChannelKeywordsLimit);
    experienceKeywordsCacheResponsePool =
        CacheResponsePool(FileManager::DataPath("/cache/responses/experienceKeywords.json"),
                          kExperienceKeywordsLimit);
}

void CacheManager::Cache(CachePool& pool, const std::string& path) {
    pool.Update(path);
    // The label is chosen by address: a pool that is not one of this manager's members is logged
    // as "Experience".
    const char* kind = &pool == &menuAssetsCachePool ? "Menu Assets"
                       : &pool == &menusCachePool    ? "Menus"
                                                     : "Experience";
    engine::Log::Info(std::string(kind) + " cache at " + pool.ReadableSize() + "/" +
                      pool.ReadableMaxSize());
}

void CacheManager::Cache(CacheResponsePool& pool, const std::string& query,
                         const std::string& response) {
    pool.Update(query, response);
}

void CacheManager::ClearCache() {
    // Files go before the pools are rebuilt; in the other order the pools would reload the old
    // indexes and list deleted files. Without a data root the path is empty and nothing is
    // deleted.
    const std::string cache = FileManager::DataPath("/cache");
    if (!cache.empty()) FileManager::DeleteFile(cache);
    ResetPools();
    SceneDirector::ChangeScene(SceneDirector::Scenes::menu);
}

void CacheManager::SaveToActiveMenuCache(const MenuAsset& asset) {
    if (!activeMenuCache) activeMenuCache.emplace();
    activeMenuCache->push_back(asset);
}

std::shared_ptr<engine::Sprite> CacheManager::LoadFromActiveMenuCache(
    std::string_view spriteName) const {
    if (!activeMenuCache) return nullptr;
    for (const MenuAsset& a : *activeMenuCache) {
        // Another holder's Unload can destroy a sprite this list still points to, hence the
        // IsAlive test. Id "42" is found as "42.sprite"; among duplicates the earliest live one
        // wins.
        if (a.mySprite && a.mySprite->IsAlive() && a.mySprite->name == spriteName)
            return a.mySprite;
    }
    return nullptr;
}

void CacheManager::ClearActiveMenuCache() {
    if (!activeMenuCache) return;
    engine::Log::Info("Clearing active menu cache " + std::to_string(activeMenuCache->size()));
    // Unload destroys the textures and sprites for every holder, including images still showing
    // them.
    for (MenuAsset& a : *activeMenuCache)
        a.Unload();
    activeMenuCache.reset();
}

}  // namespace velmora
