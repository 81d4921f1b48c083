#include "engine/assets/AssetBundle.h"

#include "bundle/BundleEntry.h"
#include "bundle/BundleLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

std::shared_ptr<AssetBundle> RunToEnd(bundle::BundleLoader& loader, std::string& error) {
    while (!loader.Step(std::chrono::hours(1))) {
    }
    if (loader.failed()) {
        error = loader.error();
        return nullptr;
    }
    return loader.TakeBundle();
}

void LogFailure(const std::string& label, const std::string& error) {
    Log::Error("Failed to load bundle " + label + ": " + error);
}

}  // namespace

AssetBundle::AssetBundle() = default;
AssetBundle::~AssetBundle() = default;

std::shared_ptr<AssetBundle> AssetBundle::TryLoadFromFile(const std::string& path,
                                                          std::string& error,
                                                          const AssetBundleLimits& limits) {
    bundle::BundleLoader loader({path, {}, {}}, path, limits);
    return RunToEnd(loader, error);
}

std::shared_ptr<AssetBundle> AssetBundle::TryLoadFromMemory(std::span<const std::uint8_t> bytes,
                                                            std::string& error,
                                                            const AssetBundleLimits& limits) {
    bundle::BundleLoader loader({{}, {}, bytes}, "(memory)", limits);
    return RunToEnd(loader, error);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path,
                                                       const AssetBundleLimits& limits) {
    std::string error;
    auto b = TryLoadFromFile(path, error, limits);
    if (!b) LogFailure(path, error);
    return b;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::span<const std::uint8_t> bytes,
                                                         const AssetBundleLimits& limits) {
    std::string error;
    auto b = TryLoadFromMemory(bytes, error, limits);
    if (!b) LogFailure("(memory)", error);
    return b;
}

namespace {

std::shared_ptr<AssetBundle::CreateRequest> StartAsync(
    std::shared_ptr<AssetBundle::CreateRequest> request) {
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
    std::string label = path;
    request->loader_ = std::make_unique<bundle::BundleLoader>(
        bundle::BundleLoader::Source{std::move(path), {}, {}}, std::move(label), limits);
    if (Engine::HasCurrent()) {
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
    if (pumpId_ >= 0 && Engine::HasCurrent()) Engine::Current().RemoveFramePump(pumpId_);
}

float AssetBundle::CreateRequest::progress() const {
    if (done_) return 1.0f;
    return loader_ ? loader_->progress() : 0.0f;
}

bool AssetBundle::CreateRequest::Tick() {
    if (done_) return true;
    const AssetBundleLimits& limits = loader_->limits();
    if (!loader_->Step(std::chrono::milliseconds(limits.asyncStepMilliseconds),
                       limits.asyncStepBytes))
        return false;
    if (loader_->failed()) {
        error_ = loader_->error();
        LogFailure(loader_->label(), error_);
    } else {
        bundle_ = loader_->TakeBundle();
    }
    loader_.reset();
    done_ = true;
    if (pumpId_ >= 0 && Engine::HasCurrent()) Engine::Current().RemoveFramePump(pumpId_);
    pumpId_ = -1;
    return true;
}

const AssetBundle::Entry* AssetBundle::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : entries_[it->second].get();
}

std::shared_ptr<void> AssetBundle::As(const Entry& e, std::type_index type) {
    if (e.type == type) return e.object;
    if (e.info) {
        if (void* p = e.info->Upcast(e.object.get(), type))
            return std::shared_ptr<void>(e.object, p);
    }
    return nullptr;
}

void AssetBundle::Add(std::unique_ptr<Entry> entry) {
    byName_[entry->name] = entries_.size();
    entries_.push_back(std::move(entry));
}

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
            if (e->asset) e->asset->DestroyAsset();
        }
    }
    // Templates are only ours: dropping the last holder frees them either way.
    entries_.clear();
    byName_.clear();
}

}  // namespace engine
