#pragma once
// An experience's content bundle: its record (url, bundle id, timestamp: the cached form) and
// the download into the cache and the load from it.
//
//   asset.Download([](const std::string& r) { /* "cached" or "downloaded" */ },
//                  [](bool downloading, float progress) { ... });
//   asset.Load([](std::shared_ptr<engine::AssetBundle> b, const std::string& r) { ... }, {});
//
// Downloads stream to a temporary file beside the bundle and are renamed into place when
// complete, so a failed or cancelled download leaves no file. The running download or load
// keeps its own state: a record may be dropped (or copied) while it runs.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/serialize/Serialize.h"

namespace engine {
class AssetBundle;
}

namespace velmora {

struct ExperienceAsset {
    using DownloadCallback = std::function<void(const std::string& result)>;
    using LoadCallback =
        std::function<void(std::shared_ptr<engine::AssetBundle> bundle, const std::string& result)>;
    using ProgressCallback = std::function<void(bool downloading, float progress)>;

    // What a download or load in flight needs, shared with its routine.
    struct State {
        DownloadCallback downloadCallback;
        LoadCallback loadCallback;
        ProgressCallback progressCallback;
        std::string url;
        std::string cacheLocation;
        bool shouldAbort = false;
    };

    std::string url;
    std::string id;
    std::string updatedAt;
    std::shared_ptr<State> state;  // made by each Download or Load

    ExperienceAsset() = default;
    ExperienceAsset(std::string url_, std::string id_, std::string updatedAt_ = {})
        : url(std::move(url_)), id(std::move(id_)), updatedAt(std::move(updatedAt_)) {}

    // From a bundle reference {"url","id","updatedAt"}; missing keys give empty texts.
    static ExperienceAsset FromJson(const engine::serialize::Json& bundleReference);
    // The record of an experience without a bundle: each field the text "null".
    static ExperienceAsset Missing();
    bool operator==(const ExperienceAsset& o) const {
        return url == o.url && id == o.id && updatedAt == o.updatedAt;
    }

    // data root + "/cache/experiences/{id}/{id}.zorv"; empty (after an error line) for an id
    // that cannot name a folder.
    [[nodiscard]] std::string GetCacheLocation() const;

    // Makes sure the bundle is on disk, then reports "cached" (at once, no request) or
    // "downloaded". Failures go to the app's error channel and report nothing.
    void Download(DownloadCallback downloadCallback, ProgressCallback progressCallback);
    // Asks a running download to stop: no callback, and no file unless it was complete already.
    void CancelDownload();
    // Starts the raw download routine; `callback` tells whether the file is now in place.
    void DownloadAssetBundle(std::function<void(bool downloaded)> callback);

    // Loads the cached bundle: the bundle and "Success", or null and "Failed to load file"
    // (also when nothing is cached). Progress is reported with downloading = false.
    void Load(LoadCallback loadCallback, ProgressCallback progressCallback);
    // Writes bytes from the developer live link as the cached bundle and loads them.
    void LoadAsPreview(const std::vector<uint8_t>& bytes, LoadCallback loadCallback,
                       ProgressCallback progressCallback);
    // Registers the cached file as used and starts the asynchronous load.
    void LoadAssetBundle();

    static void Fields(engine::serialize::FieldList<ExperienceAsset>& f) {
        f("url", &ExperienceAsset::url)("id", &ExperienceAsset::id)("updatedAt",
                                                                    &ExperienceAsset::updatedAt);
    }

  private:
    State& Prepare();
};

}  // namespace velmora
