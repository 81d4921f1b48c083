#pragma once
// The services of one engine, one per type: what a library above the core (the settings store,
// the web request pump) or the core itself (screen, application state) keeps for as long as the
// engine lives. The engine tells each service about its shutdown and destroys them all after
// its objects, last added first.
//
//   auto& store = engine.services().Add(std::make_unique<SettingsStore>(path));
//   SettingsStore* s = Engine::Current().services().Find<SettingsStore>();
//
// A service that declares `void OnEngineShutdown()` has it called by Engine::Shutdown, after
// the quit hooks and before the objects are destroyed, in the order the services were added.
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class Services {
  public:
    Services() = default;
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
    ~Services() { Clear(); }

    // Takes `service` as the one of type T, replacing (and destroying) any earlier one.
    template <class T>
    T& Add(std::unique_ptr<T> service) {
        T& ref = *service;
        Remove<T>();
        Entry e{typeid(T), service.release(), [](void* p) { delete static_cast<T*>(p); }, nullptr};
        if constexpr (requires(T & t) { t.OnEngineShutdown(); }) {
            e.shutdown = [](void* p) { static_cast<T*>(p)->OnEngineShutdown(); };
        }
        entries_.push_back(e);
        return ref;
    }
    template <class T, class... Args>
    T& Emplace(Args&&... args) {
        return Add(std::make_unique<T>(std::forward<Args>(args)...));
    }

    // The service of type T (exactly that type), or null.
    template <class T>
    [[nodiscard]] T* Find() const {
        for (const Entry& e : entries_) {
            if (e.type == typeid(T)) return static_cast<T*>(e.object);
        }
        return nullptr;
    }

    // Destroys the service of type T; false when there was none.
    template <class T>
    bool Remove() {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->type != typeid(T)) continue;
            Entry e = *it;
            entries_.erase(it);
            e.destroy(e.object);
            return true;
        }
        return false;
    }

    // Engine::Shutdown's notice. A service added by another's notice is told too.
    void NotifyShutdown();
    // Destroys every service, last added first.
    void Clear();

  private:
    struct Entry {
        std::type_index type;
        void* object;
        void (*destroy)(void*);
        void (*shutdown)(void*);
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
