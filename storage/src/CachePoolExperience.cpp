// Housekeeping of one experience folder once its side assets are known.
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "storage/CachePool.h"
#include "storage/ExperienceAssetCollection.h"
#include "storage/FileManager.h"
#include "storage/SafeFiles.h"

namespace velmora {

namespace fs = std::filesystem;

// Deletes the files in the assets folder that no asset of the collection claims, then writes the
// collection's catalogue. The bundle id comes from the first asset, so the assets must belong to
// one experience; givenBundleId counts only when the collection is empty. In that case no file is
// wanted: the sweep takes every regular file and an empty catalogue is written.
void CachePool::CleanUpCacheFolder(const ExperienceAssetCollection& assetCollection,
                                   const std::string& givenBundleId) {
    if (!usesFolder) return;
    if (assetCollection.assets.empty() && givenBundleId.empty()) return;
    const std::string bundleId = assetCollection.assets.empty()
                                     ? givenBundleId
                                     : assetCollection.assets.front()->experienceId;
    const std::string folder = ExperienceAssetCollection::GetAssetsFolderCacheLocation(bundleId);
    // A refused bundle id gives an empty path; going on would write the catalogue under a bare
    // relative file name.
    if (folder.empty()) return;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        engine::Log::Info("No folder yet, nothing to clean up");
    } else {
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            if (!entry.is_regular_file(ec)) continue;
            const std::string name = entry.path().filename().string();
            bool wanted = false;
            for (const auto& a : assetCollection.assets) {
                // An asset claims a file when its id occurs anywhere in the name, so "a1" keeps
                // "a1.imagetarget". An empty id is passed over because it would match every name
                // and nothing would be deleted.
                if (!a->assetId.empty() && name.find(a->assetId) != std::string::npos) {
                    wanted = true;
                    break;
                }
            }
            if (wanted) continue;
            engine::Log::Info("File found, not included in asset collection, deleting: " + name);
            fs::remove(entry.path(), ec);
        }
    }
    // Written on the first visit too (before any asset file exists), so the collection can be
    // rebuilt offline after a single online visit.
    const std::string catalogue =
        ExperienceAssetCollection::GetExperienceFolderCacheLocation(bundleId) +
        "asset_collection.json";
    engine::serialize::Json j;
    if (auto r = engine::serialize::Write(assetCollection.GetCatalogue(), j); !r) return;
    const std::string json = j.dump();
    if (!assetCollection.assets.empty()) engine::Log::Info(assetCollection.assets.front()->assetId);
    engine::Log::Info("assetCollectionJson: " + json);
    // Without the catalogue the next offline start downloads the side assets again.
    if (auto saved = FileManager::SaveTextFile(catalogue, json); !saved)
        engine::Log::Error(saved.error());
}

// Charges the side assets to the pool entry of their bundle: a bundle of 1000 bytes with assets of
// 200 and 300 is entered as 1500. Files directly in assets/ count; the catalogue beside that
// folder does not.
void CachePool::UpdateExperienceCacheFolderSize(const ExperienceAssetCollection& assetCollection) {
    if (!usesFolder || assetCollection.assets.empty()) return;
    const std::string bundleId = assetCollection.assets.front()->experienceId;
    const std::string folder =
        ExperienceAssetCollection::GetExperienceFolderCacheLocation(bundleId);
    if (folder.empty()) return;
    const std::string bundle = folder + bundleId + ".zorv";
    int64_t size = FileManager::FileLength(bundle).value_or(0);
    engine::Log::Info("zorv size: " + std::to_string(size));
    const std::string assetsFolder = folder + "assets/";
    std::error_code ec;
    if (fs::is_directory(assetsFolder, ec) && !fs::is_empty(assetsFolder, ec)) {
        for (const auto& entry : fs::directory_iterator(assetsFolder, ec)) {
            if (!entry.is_regular_file(ec)) continue;
            engine::Log::Info("Adding: " + entry.path().filename().string());
            const auto length = entry.file_size(ec);
            // On error file_size returns the largest unsigned value, which the cast would turn
            // into -1, so a file that cannot be measured adds nothing.
            if (!ec) size += static_cast<int64_t>(length);
        }
        engine::Log::Info("total size: " + std::to_string(size));
    }
    const int at = Find(bundle);
    if (at < 0) return;
    objects[static_cast<size_t>(at)].size = size;
    if (TotalSize() > sizeLimit) ClearSpace();
    // Saved last, so that the new size and whatever ClearSpace changed are written together.
    Save();
}

}  // namespace velmora
