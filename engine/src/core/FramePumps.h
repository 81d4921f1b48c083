#pragma once
// Work that runs once per frame before the updates (web requests, bundle loads, the UI). Private
// to the core; Engine::AddFramePump adds to it.
#include <cstddef>
#include <deque>
#include <functional>

namespace engine::detail {

class FramePumps {
  public:
    // A pump added by a pump runs from the next frame on.
    int Add(std::function<void()> pump) {
        const int id = nextId_++;
        pumps_.push_back({id, std::move(pump), false});
        return id;
    }
    // A pump removed by a pump (itself included) does not run again, this frame either.
    void Remove(int id) {
        // Marked, not cleared: the pump may be the one running now.
        for (auto& e : pumps_) {
            if (e.id == id) e.removed = true;
        }
        if (!running_) Compact();
    }
    void Run() {
        // No copy of the list each frame: a deque keeps its elements in place while pumps
        // add to it, and a removal only marks its entry until the run is over.
        running_ = true;
        const std::size_t n = pumps_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (!pumps_[i].removed) pumps_[i].fn();
        }
        running_ = false;
        Compact();
    }

  private:
    void Compact() {
        std::erase_if(pumps_, [](const Entry& e) { return e.removed; });
    }
    struct Entry {
        int id;
        std::function<void()> fn;
        bool removed;
    };
    std::deque<Entry> pumps_;
    int nextId_ = 1;
    bool running_ = false;
};

}  // namespace engine::detail
