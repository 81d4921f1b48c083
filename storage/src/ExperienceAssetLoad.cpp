// Loading the cached bundle: asynchronously on the shared routine runner, with progress.
#include <filesystem>
#include <system_error>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Log.h"
#include "spine/StaticRoutine.h"
#include "storage/CacheManager.h"
#include "storage/ExperienceAsset.h"
#include "storage/FileManager.h"

namespace velmora {

namespace {

constexpr const char* kFailed = "Failed to load file";

void Progress(const ExperienceAsset::State& s, bool downloading, float value) {
    if (s.progressCallback) s.progressCallback(downloading, value);
}

void Finish(const ExperienceAsset::State& s, std::shared_ptr<engine::AssetBundle> bundle) {
    if (!bundle) {
        // A file the loader refuses would answer "cached" to every later download and never
        // load; removing it lets the next download fetch it again.
        engine::Log::Warning("Removing the cached bundle that failed to load: " + s.cacheLocation);
        std::error_code ec;
        std::filesystem::remove(s.cacheLocation, ec);
        auto& pool = CacheManager::Instance().experiencesCachePool;
        std::erase_if(pool.objects,
                      [&](const CacheObject& o) { return o.path == s.cacheLocation; });
        pool.Save();
    }
    const bool ok = static_cast<bool>(bundle);
    if (s.loadCallback) s.loadCallback(std::move(bundle), ok ? "Success" : kFailed);
}

engine::Routine LoadAssetBundleRoutine(std::shared_ptr<ExperienceAsset::State> s) {
    auto request = engine::AssetBundle::LoadFromFileAsync(s->cacheLocation);
    Progress(*s, false, 0);
    while (true) {
        if (request->IsDone()) {
            Progress(*s, false, 1);
            Finish(*s, request->assetBundle());
            co_await engine::NextFrame{};
            co_return;
        }
        Progress(*s, false, request->progress());
        co_await engine::NextFrame{};
    }
}

}  // namespace

void ExperienceAsset::Load(LoadCallback loadCallback, ProgressCallback progressCallback) {
    State& s = Prepare();
    s.loadCallback = std::move(loadCallback);
    s.progressCallback = std::move(progressCallback);
    if (!s.cacheLocation.empty() && FileManager::FileExists(s.cacheLocation)) {
        LoadAssetBundle();
        return;
    }
    engine::Log::Warning("Trying to load an asset we haven't downloaded!");
    if (s.loadCallback) s.loadCallback(nullptr, kFailed);
}

void ExperienceAsset::LoadAsPreview(const std::vector<uint8_t>& bytes, LoadCallback loadCallback,
                                    ProgressCallback progressCallback) {
    State& s = Prepare();
    s.loadCallback = std::move(loadCallback);
    s.progressCallback = std::move(progressCallback);
    // An empty location is a refused id, reported where it was refused.
    engine::Result<void> saved =
        s.cacheLocation.empty() ? engine::Ok() : FileManager::SaveFile(s.cacheLocation, bytes);
    if (!saved) engine::Log::Error(saved.error());
    if (s.cacheLocation.empty() || !saved) {
        if (s.loadCallback) s.loadCallback(nullptr, kFailed);
        return;
    }
    auto& cache = CacheManager::Instance();
    cache.Cache(cache.experiencesCachePool, s.cacheLocation);
    LoadAssetBundle();
}

void ExperienceAsset::LoadAssetBundle() {
    if (!state) Prepare();
    auto& cache = CacheManager::Instance();
    // Loading counts as a use: the bundle moves to the end of the eviction order.
    cache.Cache(cache.experiencesCachePool, state->cacheLocation);
    StaticRoutine::Start(LoadAssetBundleRoutine(state));
}

}  // namespace velmora
