#pragma once
// The process-wide cache registry: three size-bounded file pools, three count-bounded response
// pools, and the menu pictures loaded in memory. Created on first use of Instance().
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/CachePool.h"
#include "storage/CacheResponsePool.h"
#include "storage/MenuAsset.h"

namespace engine {
class Sprite;
}

namespace velmora {

class CacheManager {
  public:
    using CacheObject = velmora::CacheObject;
    using CachePool = velmora::CachePool;
    using CacheResponseObject = velmora::CacheResponseObject;
    using CacheResponsePool = velmora::CacheResponsePool;

    static constexpr int64_t kExperiencesLimit = 1'000'000'000;
    static constexpr int64_t kMenuAssetsLimit = 50'000'000;
    static constexpr int64_t kMenusLimit = 1'000'000;
    static constexpr int kCodesLimit = 200;
    static constexpr int kChannelKeywordsLimit = 100;
    static constexpr int kExperienceKeywordsLimit = 100;

    [[nodiscard]] static CacheManager& Instance();
    // Forgets the manager (a new app "process" in tests); the next Instance() reads the files.
    static void ResetInstance();

    CachePool experiencesCachePool;
    CachePool menuAssetsCachePool;
    CachePool menusCachePool;
    CacheResponsePool codesCacheResponsePool;
    CacheResponsePool channelKeywordsCacheResponsePool;
    CacheResponsePool experienceKeywordsCacheResponsePool;
    // Menu pictures loaded in memory; absent until the first is added.
    std::optional<std::vector<MenuAsset>> activeMenuCache;

    // Creates the six pools, each from its file when it exists.
    void ResetPools();

    // Registers a file and logs the pool's fill: "Experience cache at 1.0 MB/953.7 MB".
    void Cache(CachePool& pool, const std::string& path);
    void Cache(CacheResponsePool& pool, const std::string& query, const std::string& response);

    // Deletes everything under data root + "/cache", recreates the pools, reloads the menu.
    void ClearCache();

    void SaveToActiveMenuCache(const MenuAsset& asset);
    // The first loaded sprite of that name ("<picture id>.sprite"), or null.
    [[nodiscard]] std::shared_ptr<engine::Sprite> LoadFromActiveMenuCache(
        std::string_view spriteName) const;
    // Destroys every loaded picture and drops the list; nothing when there is none.
    void ClearActiveMenuCache();

  private:
    CacheManager();
};

}  // namespace velmora
