/*
 * Builds the side assets of an experience, from its JSON or from the catalogue saved for offline
 * use, and loads them from disk or by download. LoadAssetsRoutine calls Load on each asset and
 * waits until all have reported. Load reads the cached file if there is one; otherwise it
 * downloads, saves and calls itself again, with downloadedThisPass_ preventing an endless round.
 * GetCatalogue lists the file paths and LoadFromCatalogue turns such a list back into assets.
 * Paths are built from checked ids, and an empty path means a refused id.
 */
#include "storage/ExperienceAssetCollection.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <span>
#include <system_error>

#include "IndexFile.h"
#include "engine/assets/ImageConversion.h"
#include "engine/core/Log.h"
#include "engine/graphics/Texture2D.h"
#include "storage/FileManager.h"
#include "storage/MenuUtilities.h"
#include "storage/SafeFiles.h"

namespace velmora {

namespace fs = std::filesystem;
using Json = engine::serialize::Json;

namespace {

// Gives the shortest text that reads back as the same float, whatever the locale: 0.1f becomes
// "0.1". to_chars writes no terminator, so r.ptr marks the end.
std::string FloatText(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// A catalogue item or a file named by one must lie in the assets folder of its bundle.
bool IsInAssetsFolder(const std::string& path, const std::string& expId) {
    const std::string folder = ExperienceAssetCollection::GetAssetsFolderCacheLocation(expId);
    // Being inside is not enough, the parent must be the folder itself: "assets/a1.imagetarget"
    // passes, "assets/sub/a1.imagetarget" does not. The folder path ends in a slash, so its
    // parent_path is the folder without that slash.
    return !folder.empty() && storage::IsStrictlyInside(path, folder) &&
           fs::path(path).lexically_normal().parent_path() ==
               fs::path(folder).lexically_normal().parent_path();
}

}  // namespace

// --- paths ---

std::string ExperienceAssetCollection::GetExperienceFolderCacheLocation(const std::string& id) {
    // The id becomes both a folder name and part of file names, hence the check. Callers append
    // names directly to the result, so they must test for empty first.
    if (!storage::IsSafePathPart(id)) {
        storage::LogUnsafeIdentifier("bundle id", id);
        return {};
    }
    return FileManager::DataPath("/cache/experiences/" + id + "/");
}

std::string ExperienceAssetCollection::GetAssetsFolderCacheLocation(const std::string& id) {
    const std::string folder = GetExperienceFolderCacheLocation(id);
    // An empty path is passed on as it is; adding "assets/" would make a relative path that looks
    // valid.
    return folder.empty() ? folder : folder + "assets/";
}

std::string ExperienceAssetCollection::Asset::GetFolderCacheLocation() const {
    return GetExperienceFolderCacheLocation(experienceId);
}

std::string ExperienceAssetCollection::Asset::GetCacheLocation() const {
    const std::string folder = GetAssetsFolderCacheLocation(experienceId);
    if (folder.empty()) return {};
    if (!storage::IsSafePathPart(assetId)) {
        storage::LogUnsafeIdentifier("asset id", assetId);
        return {};
    }
    return folder + assetId + "." + GetExtension();
}

// --- the generic asset ---

void ExperienceAssetCollection::Asset::Report(bool loaded) {
    // A failure ends the pass, so a later Load may download again.
    if (!loaded) downloadedThisPass_ = false;
    if (onLoadedCallback) onLoadedCallback(loaded);
}

void ExperienceAssetCollection::Asset::Load(LoadedCallback callback) {
    onLoadedCallback = std::move(callback);
    engine::Log::Info("Loading as generic asset");
    const std::string path = GetCacheLocation();
    if (path.empty()) return Report(false);
    if (FileManager::FileExists(path)) {
        const bool ok = LoadAsset(path);
        // Cleared before reporting, so a callback that starts another Load begins a fresh pass.
        downloadedThisPass_ = false;
        return Report(ok);
    }
    if (url.empty()) {
        engine::Log::Info("Skipping asset because no url");
        return Report(false);
    }
    // Reached with the flag set only if the file just saved is missing again; downloading once
    // more could go on for ever.
    if (downloadedThisPass_) return Report(false);
    // The asset may be gone when the reply comes, which is then dropped. This needs assets owned
    // by a shared_ptr; otherwise the weak pointer is empty from the start and no reply arrives.
    std::weak_ptr<Asset> self = weak_from_this();
    MenuUtilities::GetGenericAsset(url, [self](std::optional<std::string> bytes) {
        if (auto a = self.lock()) a->OnAssetDownloaded(bytes);
    });
}

void ExperienceAssetCollection::Asset::OnAssetDownloaded(const std::optional<std::string>& bytes) {
    if (!bytes) return Report(false);
    if (auto saved = FileManager::SaveFile(GetCacheLocation(), *bytes); !saved) {
        engine::Log::Error(saved.error());
        return Report(false);
    }
    // Set before Load, which now finds the saved file and takes the same path as for a cached
    // asset.
    downloadedThisPass_ = true;
    Load(onLoadedCallback);
}

// --- image targets ---

std::string ExperienceAssetCollection::TargetImageAsset::ToJson() const {
    Json j;
    // An empty result signals failure; OnImageDownloaded then writes no file.
    if (auto r = engine::serialize::Write(*this, j); !r) return {};
    // A reference into the running app, meaningless elsewhere; readers ignore it.
    j["targetTexture"] = {{"instanceID", targetTexture ? targetTexture->GetInstanceID() : 0}};
    return j.dump();
}

void ExperienceAssetCollection::TargetImageAsset::Load(LoadedCallback callback) {
    onLoadedCallback = std::move(callback);
    engine::Log::Info("Loading as image target asset");
    const std::string path = GetCacheLocation();
    if (path.empty()) return Report(false);
    if (FileManager::FileExists(path)) {
        // LoadAsset deals with a damaged file itself (delete and fetch again).
        if (LoadAsset(path)) {
            downloadedThisPass_ = false;
            Report(true);
        }
        // No report here on failure: LoadAsset has reported already or started another Load that
        // will. A second report would count this asset twice in LoadAssetsRoutine, which could
        // then end before the others finish.
        return;
    }
    if (url.empty()) {
        engine::Log::Info("Skipping asset because no url");
        return Report(false);
    }
    if (downloadedThisPass_) return Report(false);  // what we just wrote does not read back
    std::weak_ptr<Asset> self = weak_from_this();
    MenuUtilities::GetImageAsset(url, [self](std::shared_ptr<engine::Texture2D> picture) {
        if (auto a = self.lock())
            static_cast<TargetImageAsset&>(*a).OnImageDownloaded(std::move(picture));
    });
}

void ExperienceAssetCollection::TargetImageAsset::OnImageDownloaded(
    std::shared_ptr<engine::Texture2D> picture) {
    if (!picture) return Report(false);
    // Encoded before ToJson runs, because the picture is stored inside the JSON file, as PNG
    // whatever format was downloaded.
    imageBytes = engine::ImageConversion::EncodeToPNG(*picture);
    const std::string path = GetCacheLocation();
    const std::string json = ToJson();
    if (path.empty() || json.empty()) return Report(false);
    if (auto saved = FileManager::SaveFile(path, json); !saved) {
        engine::Log::Error(saved.error());
        return Report(false);
    }
    downloadedThisPass_ = true;
    Load(onLoadedCallback);
}

bool ExperienceAssetCollection::TargetImageAsset::LoadAsset(const std::string& path) {
    // Read into a scratch object, so an unparsable file or one with unsafe ids leaves this asset's
    // own ids and url as they were.
    TargetImageAsset read;
    std::string problem;
    if (auto text = FileManager::LoadTextFile(path); !text) {
        problem = "unreadable";
    } else {
        Json j;
        auto r = engine::serialize::ParseJson(*text, j);
        if (r) r = engine::serialize::Read(j, read);
        if (!r) problem = r.error();
    }
    // The ids name files later: a file that changes them to something unsafe is not valid.
    if (problem.empty() &&
        (!storage::IsSafePathPart(read.experienceId) || !storage::IsSafePathPart(read.assetId)))
        problem = "unsafe identifiers";
    std::shared_ptr<engine::Texture2D> texture;
    if (problem.empty()) {
        // Taken over before the picture is decoded: an asset from the catalogue knows no url of
        // its own, and with the one from the file a broken picture can still be fetched again.
        experienceId = read.experienceId;
        assetId = read.assetId;
        url = read.url;
        slug = read.slug;
        updatedAt = read.updatedAt;
        targetWidth = read.targetWidth;
        imageBytes = std::move(read.imageBytes);
        engine::Log::Info("Width from loaded target image: " + FloatText(targetWidth));
        auto decoded = engine::ImageConversion::Decode(std::span<const uint8_t>(imageBytes),
                                                       MenuUtilities::kMaxPictureDimension);
        if (decoded) texture = std::move(*decoded);
    }
    // One test for every failure, since texture stays null when reading, parsing, the id check or
    // decoding fails.
    if (!texture) {
        engine::Log::Warning("Invalid file, deleting");
        FileManager::DeleteFile(path);
        if (FileManager::FileExists(path)) {
            // Loading again would read the same damaged file, and again, without end.
            engine::Log::Error("Could not delete invalid file: " + path);
            Report(false);
            return false;
        }
        // With the file gone, Load downloads if it can. If the bad file was itself just
        // downloaded, the flag makes that Load report false instead, so there is one retry and no
        // loop. With neither callback nor url there is nobody to tell and nothing to fetch.
        if (onLoadedCallback || !url.empty()) Load(onLoadedCallback);
        return false;
    }
    targetTexture = std::move(texture);
    engine::Log::Info("Width from loaded target image texture: " +
                      std::to_string(targetTexture->width()));
    return true;
}

// --- the collection ---

ExperienceAssetCollection::ExperienceAssetCollection() : life_(std::make_shared<int>(0)) {}
ExperienceAssetCollection::~ExperienceAssetCollection() = default;

void ExperienceAssetCollection::OnAssetLoaded() {
    ++currentAssetsLoaded;
}

void ExperienceAssetCollection::OnAssetFailed() {
    ++currentAssetsFailed;
}

engine::Routine ExperienceAssetCollection::LoadAssetsRoutine() {
    currentAssetsLoaded = 0;
    currentAssetsFailed = 0;
    std::weak_ptr<int> alive = life_;
    // The copy fixes the number of reports to wait for and keeps the assets alive, even if the
    // list changes meanwhile.
    const auto snapshot = assets;
    for (const auto& asset : snapshot) {
        // A cached asset may report before Load returns, a downloaded one frames later; both just
        // raise a counter. Three assets with two loaded and one failed add up to 3 and end the
        // wait. The token is tested before this is touched.
        asset->Load([this, alive](bool loaded) {
            if (alive.expired()) return;
            loaded ? OnAssetLoaded() : OnAssetFailed();
        });
    }
    // The collection is looked at only while it lives.
    while (!alive.expired() &&
           currentAssetsLoaded + currentAssetsFailed < static_cast<int>(snapshot.size()))
        co_await engine::NextFrame{};
    if (alive.expired()) co_return;
    co_await engine::NextFrame{};
}

ExperienceAssetCollection::Catalogue ExperienceAssetCollection::GetCatalogue() const {
    Catalogue c;
    // A refused id yields an empty item; LoadFromCatalogue skips it, as it lacks the image target
    // extension.
    for (const auto& a : assets)
        c.items.push_back(a->GetCacheLocation());
    return c;
}

// True means the catalogue was read, not that its assets are usable: an item whose file is missing
// or damaged still gets an entry, without a texture.
bool ExperienceAssetCollection::LoadFromCatalogue(const std::string& expId) {
    const std::string folder = GetExperienceFolderCacheLocation(expId);
    if (folder.empty()) return false;
    const std::string path = folder + "asset_collection.json";
    engine::Log::Info("Loading catalogue from: " + path);
    if (!FileManager::FileExists(path)) return false;
    Catalogue catalogue;
    auto text = FileManager::LoadTextFile(path);
    Json j;
    engine::Result<void> r =
        text ? engine::serialize::ParseJson(*text, j) : engine::Fail("unreadable");
    if (r) r = engine::serialize::Read(j, catalogue);
    if (!r) {
        engine::Log::Warning("Catalogue " + path + " is damaged (" + r.error() + ")");
        return false;
    }
    // Cleared only once the catalogue has parsed, so a damaged one leaves the present assets in
    // place.
    assets.clear();
    for (const std::string& item : catalogue.items) {
        if (item.find(".imagetarget") == std::string::npos) {
            engine::Log::Warning("Unknown asset type!");
            continue;
        }
        // A catalogue naming a file elsewhere would have us read (and delete) it.
        if (!IsInAssetsFolder(item, expId)) {
            engine::Log::Warning("Catalogue item outside its bundle folder skipped: " +
                                 storage::Printable(item));
            continue;
        }
        auto asset = std::make_shared<TargetImageAsset>();
        // Set beforehand because LoadAsset leaves it alone when the file cannot be read. LoadAsset
        // is called directly, with no callback, so its result shows only in the asset.
        asset->experienceId = expId;
        asset->LoadAsset(item);
        assets.push_back(std::move(asset));
    }
    return true;
}

// Appends to assets without clearing them, so a second call adds the targets again. Missing fields
// or fields of the wrong type become empty strings and do not reject the target; only array
// elements that are not objects are skipped.
void ExperienceAssetCollection::AddTargetsFromExperienceJson(const Json& experience) {
    auto text = [](const Json& o, const char* key) {
        auto it = o.find(key);
        return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    std::string bundleId;
    if (auto z = experience.find("zorv"); z != experience.end() && z->is_object())
        bundleId = text(*z, "id");
    auto targets = experience.find("targets");
    if (targets == experience.end() || !targets->is_array()) return;
    for (const Json& t : *targets) {
        if (!t.is_object()) continue;
        auto asset = std::make_shared<TargetImageAsset>();
        if (auto a = t.find("asset"); a != t.end() && a->is_object()) {
            asset->assetId = text(*a, "id");
            asset->url = text(*a, "url");
        }
        asset->experienceId = bundleId;
        if (auto w = t.find("width"); w != t.end()) {
            if (w->is_number()) {
                // Beyond a float the width would turn infinite and the target file unwritable;
                // it is ignored, as a text out of range is.
                const double d = w->get<double>();
                // Tested as a double before the cast: 1e39 is finite there but exceeds the float
                // maximum of about 3.4e38, so the default width stays.
                if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max())
                    asset->targetWidth = static_cast<float>(d);
            } else if (w->is_string()) {
                const std::string s = w->get<std::string>();
                float v = 0;
                // from_chars reads the leading number and ignores the rest, so "0.25 m" gives
                // 0.25. "wide" and "1e50" return an error and leave the default width.
                if (std::from_chars(s.data(), s.data() + s.size(), v).ec == std::errc()) {
                    asset->targetWidth = v;
                }
            }
        }
        asset->slug = text(t, "slug");
        asset->updatedAt = text(t, "updatedAt");
        assets.push_back(std::move(asset));
    }
}

}  // namespace velmora
