#pragma once
// The side assets of one experience (today image targets), each cached as a file in the
// bundle's folder, with a catalogue ("asset_collection.json") that rebuilds the collection
// without the network.
//
// Each asset reports once per load pass: loaded, or failed (no URL, failed download, refused
// identifier), so LoadAssetsRoutine ends when all have reported. The collection must outlive a
// running LoadAssetsRoutine; downloads still in flight when it goes report to no one.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/serialize/Serialize.h"

namespace engine {
class Texture2D;
}

namespace velmora {

class ExperienceAssetCollection {
  public:
    // true: loaded; false: this pass gave up on the asset.
    using LoadedCallback = std::function<void(bool loaded)>;

    class Asset : public std::enable_shared_from_this<Asset> {
      public:
        virtual ~Asset() = default;

        std::string experienceId;  // the bundle id the asset belongs to
        std::string assetId;
        std::string url;
        std::string slug;
        std::string updatedAt;
        LoadedCallback onLoadedCallback;

        // The file extension of the kind.
        [[nodiscard]] virtual std::string GetExtension() const = 0;
        // Raw-bytes kinds: writes the downloaded body and loads again.
        virtual void OnAssetDownloaded(const std::optional<std::string>& bytes);
        virtual void Load(LoadedCallback callback);
        // Reads the cached file at `path`; false when it is not a valid file of the kind.
        virtual bool LoadAsset(const std::string& path) = 0;

        // data root + "/cache/experiences/{experienceId}/assets/{assetId}.{extension}"; empty
        // (after an error line) when an id cannot name a file.
        [[nodiscard]] std::string GetCacheLocation() const;
        [[nodiscard]] std::string GetFolderCacheLocation() const;

        static void Fields(engine::serialize::FieldList<Asset>& f) {
            f("experienceId", &Asset::experienceId)("assetId", &Asset::assetId)("url", &Asset::url)(
                "slug", &Asset::slug)("updatedAt", &Asset::updatedAt);
        }

      protected:
        void Report(bool loaded);
        bool downloadedThisPass_ = false;  // one fresh download per pass, never a loop
    };

    class TargetImageAsset : public Asset {
      public:
        float targetWidth = 0;            // printed width in metres
        std::vector<uint8_t> imageBytes;  // PNG file bytes
        std::shared_ptr<engine::Texture2D> targetTexture;

        [[nodiscard]] std::string GetExtension() const override { return "imagetarget"; }
        void Load(LoadedCallback callback) override;
        bool LoadAsset(const std::string& path) override;
        void OnImageDownloaded(std::shared_ptr<engine::Texture2D> picture);

        // The side-asset file: the fields above in order, then "targetTexture".
        [[nodiscard]] std::string ToJson() const;

        static void Fields(engine::serialize::FieldList<TargetImageAsset>& f) {
            f.Base<Asset>()("targetWidth", &TargetImageAsset::targetWidth)(
                "imageBytes", &TargetImageAsset::imageBytes);
        }
    };

    struct Catalogue {
        std::vector<std::string> items;  // full cache paths of the asset files
        static void Fields(engine::serialize::FieldList<Catalogue>& f) {
            f("items", &Catalogue::items);
        }
    };

    ExperienceAssetCollection();
    ~ExperienceAssetCollection();
    ExperienceAssetCollection(const ExperienceAssetCollection&) = delete;
    ExperienceAssetCollection& operator=(const ExperienceAssetCollection&) = delete;

    std::vector<std::shared_ptr<Asset>> assets;
    int currentAssetsLoaded = 0;
    int currentAssetsFailed = 0;

    // Loads every asset; ends one frame after all have reported.
    engine::Routine LoadAssetsRoutine();
    void OnAssetLoaded();
    void OnAssetFailed();

    [[nodiscard]] Catalogue GetCatalogue() const;
    // Rebuilds the image targets from the stored catalogue of bundle `expId`; false when there
    // is none (or it cannot be read).
    bool LoadFromCatalogue(const std::string& expId);

    // Image targets of an experience record's "targets" array, in order.
    void AddTargetsFromExperienceJson(const engine::serialize::Json& experience);

    // data root + "/cache/experiences/{0}/" and ".../{0}/assets/"; empty for an unsafe id.
    [[nodiscard]] static std::string GetExperienceFolderCacheLocation(
        const std::string& experienceId);
    [[nodiscard]] static std::string GetAssetsFolderCacheLocation(const std::string& experienceId);

  private:
    std::shared_ptr<int> life_;  // weakly held by callbacks of downloads still in flight
};

}  // namespace velmora
