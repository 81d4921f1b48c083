/*
 * Loads an archive into a set of named assets and hands them out by name and type. The blocking
 * loads run a BundleLoader to its end on the spot; the asynchronous ones give it to a
 * CreateRequest that a frame pump advances a slice at a time, or that finishes at once when no
 * engine is running. The loader fills the bundle through Add, and lookups go from byName_ to an
 * index in entries_. Unload empties both and sets unloaded_, after which lookups find nothing.
 */
#include "engine/assets/AssetBundle.h"

#include "bundle/BundleEntry.h"
#include "bundle/BundleLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

Result<std::shared_ptr<AssetBundle>> RunToEnd(bundle::BundleLoader& loader) {
    // True from Step only means the load is over, failed or not; TakeResult tells the two apart.
    while (!loader.Step(std::chrono::hours(1))) {
    }
    return loader.TakeResult();
}

}  // namespace

// Defined here, where Entry is a complete type, as destroying the owned entries requires.
AssetBundle::AssetBundle() = default;
AssetBundle::~AssetBundle() = default;

std::string AssetBundle::FailureLine(const std::string& source, const std::string& reason) {
    return "Failed to load bundle " + source + ": " + reason;
}

Result<std::shared_ptr<AssetBundle>> AssetBundle::LoadFromFile(const std::string& path,
                                                               const AssetBundleLimits& limits) {
    bundle::BundleLoader loader({path, {}, {}}, path, limits);
    return RunToEnd(loader);
}

Result<std::shared_ptr<AssetBundle>> AssetBundle::LoadFromMemory(
    std::span<const std::uint8_t> bytes, const AssetBundleLimits& limits) {
    // The bytes are passed as a view. The loader is a local that ends with this call, so the
    // caller's buffer has to last only that long.
    bundle::BundleLoader loader({{}, {}, bytes}, "(memory)", limits);
    return RunToEnd(loader);
}

namespace {

std::shared_ptr<AssetBundle::CreateRequest> StartAsync(
    std::shared_ptr<AssetBundle::CreateRequest> request) {
    // Without an engine no pump was registered and nothing else would advance the load, so it runs
    // here and the request comes back already done.
    if (!Engine::HasCurrent()) {
        while (!request->Tick()) {
        }
        return request;
    }
    return request;
}

}  // namespace

std::shared_ptr<AssetBundle::CreateRequest> AssetBundle::LoadFromFileAsync(
    std::string path, const AssetBundleLimits& limits) {
    std::shared_ptr<CreateRequest> request(new CreateRequest());
    // Copied before path is moved into the source on the next statement.
    std::string label = path;
    request->loader_ = std::make_unique<bundle::BundleLoader>(
        bundle::BundleLoader::Source{std::move(path), {}, {}}, std::move(label), limits);
    if (Engine::HasCurrent()) {
        // The pump holds the request weakly, so dropping the last outside reference destroys it,
        // which removes the pump and gives up the load.
        std::weak_ptr<CreateRequest> weak = request;
        request->pumpId_ = Engine::Current().AddFramePump([weak] {
            if (auto r = weak.lock()) r->Tick();
        });
    }
    return StartAsync(std::move(request));
}

std::shared_ptr<AssetBundle::CreateRequest> AssetBundle::LoadFromMemoryAsync(
    std::vector<std::uint8_t> bytes, const AssetBundleLimits& limits) {
    std::shared_ptr<CreateRequest> request(new CreateRequest());
    // The vector moves into the loader, since the load goes on after this function has returned.
    request->loader_ = std::make_unique<bundle::BundleLoader>(
        bundle::BundleLoader::Source{{}, std::move(bytes), {}}, "(memory)", limits);
    if (Engine::HasCurrent()) {
        std::weak_ptr<CreateRequest> weak = request;
        request->pumpId_ = Engine::Current().AddFramePump([weak] {
            if (auto r = weak.lock()) r->Tick();
        });
    }
    return StartAsync(std::move(request));
}

AssetBundle::CreateRequest::~CreateRequest() {
    // The id is negative once Tick has finished and removed the pump. The engine may be gone
    // before the request is, hence the second test.
    if (pumpId_ >= 0 && Engine::HasCurrent()) Engine::Current().RemoveFramePump(pumpId_);
}

float AssetBundle::CreateRequest::progress() const {
    if (done_) return 1.0f;
    return loader_ ? loader_->progress() : 0.0f;
}

bool AssetBundle::CreateRequest::Tick() {
    // loader_ is null once the load is done, so a later call has to stop here.
    if (done_) return true;
    const AssetBundleLimits& limits = loader_->limits();
    if (!loader_->Step(std::chrono::milliseconds(limits.asyncStepMilliseconds),
                       limits.asyncStepBytes))
        return false;
    if (auto result = loader_->TakeResult(); result) {
        bundle_ = std::move(*result);
    } else {
        // Finished inside the frame pump, with no caller to hand the reason to: the line goes
        // out now, in the frame the load failed; error() keeps the reason for the caller.
        error_ = result.error();
        Log::Error(FailureLine(loader_->label(), error_));
    }
    // The label, the limits and the result all come from the loader, so it is released only after
    // their last use.
    loader_.reset();
    done_ = true;
    // This may run inside the pump's own callback, so RemoveFramePump has to allow that. The
    // callback's locked pointer keeps the request alive meanwhile.
    if (pumpId_ >= 0 && Engine::HasCurrent()) Engine::Current().RemoveFramePump(pumpId_);
    pumpId_ = -1;
    return true;
}

const AssetBundle::Entry* AssetBundle::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : entries_[it->second].get();
}

// The exact type is tried first, then a base class through info. The upcast pointer shares
// ownership with e.object while pointing at the base part. Entries without info, such as engine
// assets and templates, match their exact type only.
std::shared_ptr<void> AssetBundle::As(const Entry& e, std::type_index type) {
    if (e.type == type) return e.object;
    if (e.info) {
        if (void* p = e.info->Upcast(e.object.get(), type))
            return std::shared_ptr<void>(e.object, p);
    }
    return nullptr;
}

// The index is taken before the push, so it is the new entry's position. A repeated name would
// point to the newer entry while the older one stays in entries_.
void AssetBundle::Add(std::unique_ptr<Entry> entry) {
    byName_[entry->name] = entries_.size();
    entries_.push_back(std::move(entry));
}

// Null stands for an unloaded bundle, an unknown name or an object of another type alike.
std::shared_ptr<void> AssetBundle::LoadAsset(std::string_view name, std::type_index type) const {
    if (unloaded_) return nullptr;
    const Entry* e = Find(name);
    return e ? As(*e, type) : nullptr;
}

bool AssetBundle::Contains(std::string_view name) const {
    return !unloaded_ && Find(name) != nullptr;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    // Unload leaves infos_ filled, so the flag has to be tested here.
    if (unloaded_) return names;
    for (const AssetInfo& i : infos_)
        names.push_back(i.name);
    return names;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (unloaded_) return;
    unloaded_ = true;
    if (unloadAllLoadedObjects) {
        for (auto& e : entries_) {
            // Reaches assets that callers still hold. Objects of JSON-read classes and templates
            // have no asset pointer and are merely released.
            if (e->asset) e->asset->DestroyAsset();
        }
    }
    // Templates are only ours: dropping the last holder frees them either way.
    entries_.clear();
    byName_.clear();
}

}  // namespace engine
