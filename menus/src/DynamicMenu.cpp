/*
 * Common ground for menus filled from remote JSON: Build first loads the cached copy, then fetches
 * a fresh one. Requests run as StaticRoutine coroutines, so a menu can be gone before its answer
 * arrives; callbacks are therefore wrapped to run only while the menu lives. Each request reports
 * the network state to AppManager, then calls back with the body, or with nullopt on failure. The
 * noCache flag set by _LoadCache decides whether a failed fetch brings up the offline notice.
 */
#include "menus/DynamicMenu.h"

#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "menus/MenuDirector.h"
#include "spine/AppManager.h"
#include "spine/StaticRoutine.h"
#include "storage/CacheManager.h"
#include "storage/FileManager.h"
#include "storage/SafeFiles.h"

namespace velmora {

namespace {

void ReportNetwork(bool nowOffline) {
    if (auto* m = AppManager::Instance()) m->_OnNetworkChange(nowOffline);
}

}  // namespace

// The name becomes part of a file path, so one that fails the path check is logged and refused.
// With the root "/data", the name "home" gives "/data/cache/menus/home.json". An empty result
// means there is no cache location, and callers must test for it.
std::string DynamicMenu::MenuCachePath(std::string_view name) {
    if (!storage::IsSafePathPart(name)) {
        storage::LogUnsafeIdentifier("menu cache name", name);
        return {};
    }
    const std::string root = FileManager::DataRoot();
    if (root.empty()) return {};
    return root + "/cache/menus/" + std::string(name) + ".json";
}

std::string DynamicMenu::GetCacheLocation() const {
    return MenuCachePath(cacheName);
}

void DynamicMenu::Build() {
    LoadCache();
    Fetch();
}

bool DynamicMenu::ReceiveMessage(std::string_view message, const std::any& arg) {
    if (message == "Build") {
        Build();
        return true;
    }
    return Menu::ReceiveMessage(message, arg);
}

// Lets derived menus capture a bare this in their callbacks, because the reference is tested
// before each call. An empty callback stays empty; wrapped, it would pass the routine's own test
// and then be called with nothing inside.
DynamicMenu::JsonCallback DynamicMenu::WhileAlive(JsonCallback callback) {
    if (!callback) return {};
    return [self = engine::Ref<DynamicMenu>(this),
            callback = std::move(callback)](std::optional<std::string> body) {
        if (self) callback(std::move(body));
    };
}

engine::RoutineHandle DynamicMenu::_Fetch(Request www, JsonCallback callback) {
    return StaticRoutine::Start(
        GetRemoteJsonRoutine(std::move(www), WhileAlive(std::move(callback))));
}

engine::RoutineHandle DynamicMenu::_DoubleFetch(Request www1, JsonCallback callback1, Request www2,
                                                JsonCallback callback2,
                                                FinalCallback finalCallback) {
    FinalCallback final;
    if (finalCallback) {
        final = [self = engine::Ref<DynamicMenu>(this), f = std::move(finalCallback)] {
            if (self) f();
        };
    }
    return StaticRoutine::Start(GetDoubleRemoteJsonRoutine(
        std::move(www1), WhileAlive(std::move(callback1)), std::move(www2),
        WhileAlive(std::move(callback2)), std::move(final)));
}

// Calls back once on each path, null request included, so that a caller waiting for the answer is
// not left hanging. Request and callback are taken by value, since the coroutine frame must own
// them across the wait.
engine::Routine DynamicMenu::GetRemoteJsonRoutine(Request www, JsonCallback callback) {
    if (!www) {
        engine::Log::WriteLines(engine::LogLevel::Warning, {"Error getting json: no request", ""});
        ReportNetwork(true);
        if (callback) callback(std::nullopt);
        co_return;
    }
    www->Send();
    co_await www;
    if (www->failed()) {
        engine::Log::WriteLines(engine::LogLevel::Warning,
                                {"Error getting json: " + www->error(), www->url()});
        ReportNetwork(true);
        if (callback) callback(std::nullopt);
    } else {
        ReportNetwork(false);
        engine::Log::Info(www->url());
        engine::Log::Info(engine::LogExcerpt(www->text()));
        std::string body = www->text();
        if (callback) callback(std::move(body));
    }
    www.reset();
}

engine::Routine DynamicMenu::GetDoubleRemoteJsonRoutine(Request www1, JsonCallback callback1,
                                                        Request www2, JsonCallback callback2,
                                                        FinalCallback finalCallback) {
    // The requests run one after the other, and the second is sent even if the first failed. The
    // final callback thus follows both answers, whatever they were.
    co_await GetRemoteJsonRoutine(std::move(www1), std::move(callback1));
    co_await GetRemoteJsonRoutine(std::move(www2), std::move(callback2));
    if (finalCallback) finalCallback();
}

bool DynamicMenu::_SaveCache(const MenuData& data) {
    const std::string path = GetCacheLocation();
    if (path.empty()) {
        engine::Log::Warning("Menu cache of " + cacheName + " not saved: no cache location");
        return false;
    }
    auto json = data.ToJson();
    if (!json) {
        engine::Log::Warning("Menu cache not saved: " + json.error());
        return false;
    }
    if (auto made = FileManager::CreateDirectoryIfNeeded(path); !made) {
        engine::Log::Warning(made.error());
        return false;
    }
    if (auto saved = FileManager::SaveTextFile(path, json->dump()); !saved) {
        engine::Log::Warning(saved.error());
        return false;
    }
    engine::Log::Info("Saved menu cache: " + path);
    return true;
}

// A missing, empty or unparsable file all end the same way: noCache is set and false is returned.
// Only a successful read clears noCache, after which OnFetchFailed stays quiet because the menu
// has something to show.
bool DynamicMenu::_LoadCache(MenuData& data) {
    const std::string path = GetCacheLocation();
    std::optional<std::string> text;
    if (!path.empty()) text = FileManager::LoadTextFile(path);
    if (text && !text->empty()) {
        if (auto read = data.FromJson(*text); read) {
            noCache = false;
            RegisterCacheFile();
            return true;
        } else {
            engine::Log::Warning("The menu cache " + path + " is unreadable: " + read.error());
        }
    }
    engine::Log::Info("No cache to load, waiting on fetch");
    noCache = true;
    return false;
}

void DynamicMenu::RegisterCacheFile() const {
    const std::string path = GetCacheLocation();
    // Only a file that exists is entered in the pool, so this can be called after a save that
    // failed.
    if (path.empty() || !FileManager::FileExists(path)) return;
    auto& pools = CacheManager::Instance();
    pools.Cache(pools.menusCachePool, path);
}

void DynamicMenu::OnFetchFailed() {
    if (noCache) SetOfflineNotice(true);
}

void DynamicMenu::SetOfflineNotice(bool shown) {
    MenuDirector* director = menuDirector.get();
    if (!director) return;
    if (engine::GameObject* notice = director->offlineNotice.get()) notice->SetActive(shown);
}

void DynamicMenu::ClearMenuObjects(engine::Transform& parent) {
    // The children are gathered first because detaching them below changes childCount and the
    // indices, and a direct loop would skip some.
    std::vector<engine::GameObject*> children;
    children.reserve(static_cast<size_t>(parent.childCount()));
    for (int i = 0; i < parent.childCount(); ++i)
        children.push_back(parent.GetChild(i)->gameObject());
    for (engine::GameObject* child : children) {
        child->SetActive(false);
        // Detaching empties the parent at once, whenever Destroy takes effect, so new cards are
        // not laid out among old ones.
        child->transform()->SetParent(nullptr, false);
        engine::Destroy(child);
    }
}

}  // namespace velmora
