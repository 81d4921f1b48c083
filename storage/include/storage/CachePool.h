#pragma once
// A size-bounded pool of cached files with its index file: entries least recently registered
// first; registering past the limit evicts from the front, never the newest entry.
//
// Index file: {"objects":[{"size":123,"path":"/abs/file"}, ...]} in list order, rewritten after
// every change (or once at the end of a `SaveBatch`), so a restart resumes with the same order
// and sizes.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/serialize/Serialize.h"

namespace velmora {

class ExperienceAssetCollection;

struct CacheObject {
    int64_t size = 0;
    std::string path;

    static void Fields(engine::serialize::FieldList<CacheObject>& f) {
        f("size", &CacheObject::size)("path", &CacheObject::path);
    }
};

class CachePool {
  public:
    static constexpr int64_t kDefaultSizeLimit = 100'000'000;

    std::vector<CacheObject> objects;
    std::string myPath;  // index file; empty: kept in memory only
    int64_t sizeLimit = kDefaultSizeLimit;
    bool usesFolder = false;  // evicting deletes the folder that holds the file

    CachePool() = default;
    // Loads the index at `indexPath` when it exists. A damaged index is reported in one
    // warning line naming the file and the pool starts empty.
    CachePool(std::string indexPath, int64_t limit, bool evictsFolder = false);

    // Registers `path`: moves a known entry to the end as it is (not measured again), or
    // measures and appends a new one; then makes space and writes the index. A new path whose
    // file does not exist is not registered (one warning line).
    void Update(const std::string& path);
    // Evicts from the front until the total fits, keeping at least the newest entry.
    void ClearSpace();
    // Removes the entry and its file (or folder); returns the size freed, 0 for no entry.
    // Only paths below the data root are ever deleted.
    int64_t Delete(const std::string& path);

    [[nodiscard]] int64_t TotalSize() const;
    [[nodiscard]] std::string ReadableSize() const;
    [[nodiscard]] std::string ReadableMaxSize() const;
    [[nodiscard]] bool IsOverSizeLimit() const;

    // Housekeeping of one experience folder once its side assets are known.
    // `bundleId` names the folder when the collection has no assets to name it (an
    // experience without side assets still gets its catalogue, for offline visits).
    void CleanUpCacheFolder(const ExperienceAssetCollection& assetCollection,
                            const std::string& bundleId = {});
    void UpdateExperienceCacheFolderSize(const ExperienceAssetCollection& assetCollection);

    // Writes the index file (no-op without myPath).
    void Save() const;

    // While one lives, registrations write the index once, when the last batch ends, instead
    // of once each: a menu that shows a hundred cached pictures in one build rewrites the
    // index once. The pool must outlive it.
    class SaveBatch {
      public:
        explicit SaveBatch(CachePool& pool) : pool_(pool) { ++pool_.batches_; }
        ~SaveBatch();
        SaveBatch(const SaveBatch&) = delete;
        SaveBatch& operator=(const SaveBatch&) = delete;

      private:
        CachePool& pool_;
    };

  private:
    [[nodiscard]] int Find(const std::string& path) const;
    // Saves now, or marks the index for the end of the open batch.
    void SaveOrDefer();

    int batches_ = 0;
    bool unsaved_ = false;
};

}  // namespace velmora
