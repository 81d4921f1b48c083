#pragma once
// Content bundles: a ZIP archive with manifest.json naming the format, and each asset's name,
// type and path (docs/zorv-format.md). The format's name is the host's (SetFormatName). Loading
// reads and checks every asset before the bundle is handed out, so a damaged or hostile file
// yields no bundle and a reason, never a crash.
//
//   auto request = AssetBundle::LoadFromFileAsync(path);   // pumped once a frame
//   co_await request;                                       // inside a Routine
//   if (auto bundle = request->assetBundle())
//       auto info = bundle->LoadAsset<ExperienceInfo>("Data");
//
// Asset types: Texture2D, Mesh, Material, AudioClip, TextAsset, AnimatorController,
// GameObject (a template) and every class registered with the field registry (JSON).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetBundleLimits.h"
#include "engine/core/Result.h"

namespace engine {

namespace bundle {
class BundleLoader;
}

class AssetBundle {
  public:
    struct AssetInfo {
        std::string name;
        std::string type;  // as the manifest names it
        std::string path;  // archive path; empty for built-in meshes
        std::uint64_t size = 0;
    };

    // The bundle, or why it could not be loaded. A caller that logs the failure writes
    // FailureLine(path or "(memory)", reason).
    static Result<std::shared_ptr<AssetBundle>> LoadFromFile(const std::string& path,
                                                             const AssetBundleLimits& limits = {});
    static Result<std::shared_ptr<AssetBundle>> LoadFromMemory(
        std::span<const std::uint8_t> bytes, const AssetBundleLimits& limits = {});
    // "Failed to load bundle <source>: <reason>", the one line a failed load is logged as.
    [[nodiscard]] static std::string FailureLine(const std::string& source,
                                                 const std::string& reason);

    class CreateRequest;
    // Loads a little each frame (a frame pump of the current engine); with no engine running
    // the load completes before the call returns. A failure is logged as FailureLine when the
    // load ends, in the frame it ends, and its reason kept in error().
    static std::shared_ptr<CreateRequest> LoadFromFileAsync(std::string path,
                                                            const AssetBundleLimits& limits = {});
    static std::shared_ptr<CreateRequest> LoadFromMemoryAsync(std::vector<std::uint8_t> bytes,
                                                              const AssetBundleLimits& limits = {});

    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    // The asset of that name when it is a T (or derives from T); null otherwise, or after Unload.
    template <class T>
    [[nodiscard]] std::shared_ptr<T> LoadAsset(std::string_view name) const {
        return std::static_pointer_cast<T>(LoadAsset(name, typeid(T)));
    }
    [[nodiscard]] std::shared_ptr<void> LoadAsset(std::string_view name,
                                                  std::type_index type) const;
    [[nodiscard]] bool Contains(std::string_view name) const;
    [[nodiscard]] std::vector<std::string> GetAllAssetNames() const;
    [[nodiscard]] const std::vector<AssetInfo>& assets() const { return infos_; }
    [[nodiscard]] const std::string& source() const { return source_; }
    [[nodiscard]] bool unloaded() const { return unloaded_; }

    // Forgets the bundle's assets. With `unloadAllLoadedObjects` every asset it loaded is
    // destroyed as well (data released, Refs read null, templates freed) even where others
    // still hold it; without, holders keep what they took.
    void Unload(bool unloadAllLoadedObjects);

    // The name a manifest's "format" must hold, named by the host before it loads a bundle; the
    // engine has none of its own. While none is named every bundle is refused.
    static void SetFormatName(std::string name);
    [[nodiscard]] static const std::string& formatName();

    // Succeeds when an archive path is sound: relative, "/"-separated, no "." or ".." folders,
    // no drive, no control characters; the reason says why not ("escapes the bundle", ...).
    static Result<void> CheckAssetPath(std::string_view path);

    struct Entry;

  private:
    friend class bundle::BundleLoader;
    AssetBundle();
    std::string source_;
    std::vector<AssetInfo> infos_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<std::string, std::size_t> byName_;  // index into entries_
    bool unloaded_ = false;

    [[nodiscard]] const Entry* Find(std::string_view name) const;
    [[nodiscard]] static std::shared_ptr<void> As(const Entry& e, std::type_index type);
    void Add(std::unique_ptr<Entry> entry);
};

class AssetBundle::CreateRequest {
  public:
    ~CreateRequest();
    [[nodiscard]] bool IsDone() const { return done_; }
    [[nodiscard]] float progress() const;  // 0..1; 1 once done
    // The bundle once done, or null when loading failed.
    [[nodiscard]] std::shared_ptr<AssetBundle> assetBundle() const { return bundle_; }
    [[nodiscard]] const std::string& error() const { return error_; }
    // Does up to one step of work; the frame pump calls it. Returns IsDone().
    bool Tick();

  private:
    friend class AssetBundle;
    CreateRequest() = default;
    std::unique_ptr<bundle::BundleLoader> loader_;
    std::shared_ptr<AssetBundle> bundle_;
    std::string error_;
    bool done_ = false;
    int pumpId_ = -1;
};

}  // namespace engine
