#pragma once
// Base of every menu whose content comes from the backend: it shows its cached copy at once,
// then fetches, rebuilds and caches again.
//
//   void LoadCache() override { if (_LoadCache(data)) ConstructMenu(); }
//   void Fetch() override {
//       _Fetch(ArcClient::GetAllChannels(1, 10), [this](std::optional<std::string> body) {
//           if (!body) return OnFetchFailed();   // offline notice only when nothing is shown
//           ... parse, replace data when the list is not empty, _SaveCache(data), rebuild ...
//       });
//   }
//
// The routines run on the shared routine runner; the callbacks given to _Fetch and _DoubleFetch
// are dropped once the menu is destroyed, so an answer that arrives late touches nothing.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/web/WebRequest.h"
#include "menus/Menu.h"
#include "menus/MenuData.h"

namespace velmora {

class DynamicMenu : public Menu {
  public:
    using Request = std::shared_ptr<engine::WebRequest>;
    // The body of a successful answer, or nothing after a network or HTTP error.
    using JsonCallback = std::function<void(std::optional<std::string> body)>;
    using FinalCallback = std::function<void()>;

    DynamicMenu() = default;
    DynamicMenu(const DynamicMenu&) = default;

    std::string cacheName = "menu_with_no_name";
    bool noCache = false;  // the last LoadCache found nothing to show

    // Supplied by each menu.
    virtual void SaveCache() {}
    virtual void LoadCache() {}
    virtual void Fetch() {}
    // Data root + "/cache/menus/{cacheName}.json"; empty without a data root or for a name
    // that cannot be a file name.
    [[nodiscard]] virtual std::string GetCacheLocation() const;

    // LoadCache() then Fetch().
    void Build();
    // "Build" by name (the director's Testing handler sends it), then the menu's operations.
    bool ReceiveMessage(std::string_view message, const std::any& arg) override;

    // Start the routines below on the shared routine runner.
    engine::RoutineHandle _Fetch(Request www, JsonCallback callback);
    engine::RoutineHandle _DoubleFetch(Request www1, JsonCallback callback1, Request www2,
                                       JsonCallback callback2, FinalCallback finalCallback);

    // Sends `www` and waits. A failure logs "Error getting json: {error}\n{url}", reports the
    // app offline and calls back with nothing; a success reports it online, logs the URL and
    // the body and calls back with the body. A null request counts as a failure.
    static engine::Routine GetRemoteJsonRoutine(Request www, JsonCallback callback);
    // The first fetch to its end, then the second, then `finalCallback`, whatever failed.
    static engine::Routine GetDoubleRemoteJsonRoutine(Request www1, JsonCallback callback1,
                                                      Request www2, JsonCallback callback2,
                                                      FinalCallback finalCallback);

    // Writes the JSON form of `data` to GetCacheLocation(), creating the folder, and logs
    // "Saved menu cache: {path}". False (with a warning) when it could not.
    bool _SaveCache(const MenuData& data);
    // Reads the cache file into `data`. With data: clears noCache, registers the file with the
    // menu-JSON pool and returns true. Missing, empty or unreadable (a damaged file is named in
    // a warning and left for the next save to replace): logs "No cache to load, waiting on
    // fetch", sets noCache, leaves `data` as it was and returns false.
    bool _LoadCache(MenuData& data);
    // Registers the cache file with the menu-JSON pool when it exists.
    void RegisterCacheFile() const;
    // A failed fetch: the director's offline notice when nothing cached is shown; otherwise the
    // cached menu stays as it is.
    void OnFetchFailed();
    // Shows or hides the director's offline notice (nothing without a director or notice).
    void SetOfflineNotice(bool shown);

    // Destroys every child object of `parent`. They leave `parent` at once (inactive), so a
    // rebuild in the same frame lays out and counts only the new children.
    static void ClearMenuObjects(engine::Transform& parent);

    // Data root + "/cache/menus/{name}.json"; empty without a data root or when `name` cannot
    // be part of a file name (a channel id from the backend goes into a channel page's name).
    [[nodiscard]] static std::string MenuCachePath(std::string_view name);

  private:
    // Wraps `callback` so that it runs only while this menu exists.
    JsonCallback WhileAlive(JsonCallback callback);
};

}  // namespace velmora
