#pragma once
// Multicast callback list. Listeners may be added or removed while it is being raised: the
// raise works on a snapshot, and a listener removed during it is not called afterwards.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

using ListenerId = uint64_t;

template <class... Args>
class Event {
  public:
    using Callback = std::function<void(Args...)>;

    ListenerId Add(Callback callback, const void* owner = nullptr) {
        auto l = std::make_shared<Listener>(Listener{nextId_++, owner, std::move(callback), true});
        listeners_.push_back(l);
        return l->id;
    }
    void Remove(ListenerId id) {
        Erase([id](const Listener& l) { return l.id == id; });
    }
    // Removes every listener added with this owner.
    void RemoveOwner(const void* owner) {
        Erase([owner](const Listener& l) { return l.owner == owner; });
    }
    void Clear() {
        for (auto& l : listeners_)
            l->active = false;
        listeners_.clear();
    }

    void Invoke(Args... args) const {
        auto snapshot = listeners_;
        for (auto& l : snapshot) {
            if (l->active) l->callback(args...);
        }
    }

    [[nodiscard]] size_t listenerCount() const { return listeners_.size(); }
    [[nodiscard]] bool empty() const { return listeners_.empty(); }

  private:
    struct Listener {
        ListenerId id;
        const void* owner;
        Callback callback;
        bool active;
    };

    template <class Pred>
    void Erase(Pred pred) {
        auto it = std::remove_if(listeners_.begin(), listeners_.end(), [&](auto& l) {
            if (!pred(*l)) return false;
            l->active = false;
            return true;
        });
        listeners_.erase(it, listeners_.end());
    }

    std::vector<std::shared_ptr<Listener>> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace engine
