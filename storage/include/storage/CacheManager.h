#pragma once
// The process-wide cache registry: three size-bounded file pools, three count-bounded response
// pools, and the menu pictures loaded in memory. Created on first use of Instance().
#include <cstdint>
#include <memory>
#include <string>

#include "storage/CachePool.h"
#include "storage/CacheResponsePool.h"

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

    // Creates the six pools, each from its file when it exists.
    void ResetPools();

    // Registers a file and logs the pool's fill: "Experience cache at 1.0 MB/953.7 MB".
    void Cache(CachePool& pool, const std::string& path);
    void Cache(CacheResponsePool& pool, const std::string& query, const std::string& response);

    // Deletes everything under data root + "/cache", recreates the pools, reloads the menu.
    void ClearCache();

  private:
    CacheManager();
};

}  // namespace velmora
