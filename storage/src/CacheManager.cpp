#include "storage/CacheManager.h"

#include "core/SceneDirector.h"
#include "engine/Log.h"
#include "storage/FileManager.h"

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

void CacheManager::ResetInstance() {
    Slot().reset();
}

void CacheManager::ResetPools() {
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
    const std::string cache = FileManager::DataPath("/cache");
    if (!cache.empty()) FileManager::DeleteFile(cache);
    ResetPools();
    SceneDirector::ChangeScene(SceneDirector::Scenes::menu);
}

}  // namespace velmora
