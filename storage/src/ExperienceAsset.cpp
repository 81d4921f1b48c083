#include "storage/ExperienceAsset.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/web/WebRequest.h"
#include "spine/AppManager.h"
#include "spine/StaticRoutine.h"
#include "storage/CacheManager.h"
#include "storage/FileManager.h"
#include "storage/SafeFiles.h"

namespace velmora {

namespace fs = std::filesystem;

namespace {

void ReportError(const std::string& text) {
    if (auto* manager = AppManager::Instance()) {
        manager->SetError(text);
    } else {
        engine::Log::Error(text);
    }
}

void Progress(const ExperienceAsset::State& s, bool downloading, float value) {
    if (s.progressCallback) s.progressCallback(downloading, value);
}

engine::Routine DownloadAssetBundleRoutine(std::shared_ptr<ExperienceAsset::State> s,
                                           std::function<void(bool)> callback) {
    // Declared before the request, so the request (and its use of the writer) ends first; a
    // routine ended part way (its host gone) removes the unfinished file with the writer.
    auto opened = storage::TempFileWriter::Open(s->cacheLocation);
    if (!opened) {
        engine::Log::Error(opened.error());
        if (callback) callback(false);
        co_return;
    }
    std::shared_ptr<storage::TempFileWriter> writer = std::move(*opened);
    auto request = std::make_shared<engine::WebRequest>(s->url);
    request->SetBodySink(
        [writer](const char* data, size_t size) { return writer->Write(data, size); });
    request->Send();
    Progress(*s, true, 0);
    co_await engine::NextFrame{};
    while (true) {
        if (request->IsDone()) {
            Progress(*s, true, 1);
            co_await engine::NextFrame{};
            break;
        }
        if (s->shouldAbort) {
            request->Abort();
            co_return;  // no file, no callback
        }
        Progress(*s, true, request->downloadProgress());
        co_await engine::NextFrame{};
    }
    // A cancel in the frames after the transfer ended still means no file and no callback.
    if (s->shouldAbort) co_return;
    if (request->failed()) {
        engine::Log::Error("Error downloading zorv: " + request->error());
        request.reset();
        if (callback) callback(false);
        co_return;
    }
    request.reset();
    // Rename only: flushing a big bundle would tie the download to the disk's write speed, and
    // the loader checks every entry, so one damaged by a power cut fails to load (and is then
    // removed) rather than loading as valid.
    if (auto committed = writer->Commit(storage::Durability::Rename); !committed) {
        engine::Log::Error(committed.error());
        if (callback) callback(false);
        co_return;
    }
    co_await engine::NextFrame{};
    if (s->shouldAbort) {
        // Complete and in place (a new download may already answer "cached" with it): kept and
        // accounted for, just not reported.
        auto& cache = CacheManager::Instance();
        cache.Cache(cache.experiencesCachePool, s->cacheLocation);
        co_return;
    }
    if (callback) callback(true);
}

void OnAssetBundleDownloaded(const std::shared_ptr<ExperienceAsset::State>& s, bool downloaded) {
    if (!downloaded) {
        ReportError("Could not download experience");
        return;
    }
    auto& cache = CacheManager::Instance();
    cache.Cache(cache.experiencesCachePool, s->cacheLocation);
    if (s->downloadCallback) s->downloadCallback("downloaded");
}

}  // namespace

std::string ExperienceAsset::GetCacheLocation() const {
    if (!storage::IsSafePathPart(id)) {
        storage::LogUnsafeIdentifier("bundle id", id);
        return {};
    }
    return FileManager::DataPath("/cache/experiences/" + id + "/" + id + ".zorv");
}

ExperienceAsset::State& ExperienceAsset::Prepare() {
    // A new state per operation: a download still winding down keeps the one it had.
    state = std::make_shared<State>();
    state->url = url;
    state->cacheLocation = GetCacheLocation();
    return *state;
}

void ExperienceAsset::Download(DownloadCallback downloadCallback,
                               ProgressCallback progressCallback) {
    State& s = Prepare();
    s.downloadCallback = std::move(downloadCallback);
    s.progressCallback = std::move(progressCallback);
    // A record without a bundle address says so, whatever its id: an empty id has no usable
    // cache path either, and "could not download" would hide what the record lacks.
    const bool cached = !s.cacheLocation.empty() && FileManager::FileExists(s.cacheLocation);
    if (!cached && url.empty()) {
        const std::string text = "Error: no url for zorv " + id;
        engine::Log::Error(text);
        ReportError(text);
        return;
    }
    if (s.cacheLocation.empty()) {
        ReportError("Could not download experience");
        return;
    }
    if (cached) {
        if (s.downloadCallback) s.downloadCallback("cached");
        return;
    }
    s.shouldAbort = false;
    auto shared = state;
    DownloadAssetBundle([shared](bool downloaded) { OnAssetBundleDownloaded(shared, downloaded); });
}

void ExperienceAsset::CancelDownload() {
    if (state) state->shouldAbort = true;
}

void ExperienceAsset::DownloadAssetBundle(std::function<void(bool downloaded)> callback) {
    if (!state) Prepare();
    StaticRoutine::Start(DownloadAssetBundleRoutine(state, std::move(callback)));
}

}  // namespace velmora
