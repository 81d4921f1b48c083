#pragma once
// Work that runs once per frame before the updates (web requests, bundle loads). Private to the
// core; Engine::AddFramePump adds to it.
#include <functional>
#include <utility>
#include <vector>

namespace engine::detail {

class FramePumps {
  public:
    int Add(std::function<void()> pump) {
        const int id = nextId_++;
        pumps_.emplace_back(id, std::move(pump));
        return id;
    }
    void Remove(int id) {
        std::erase_if(pumps_, [id](auto& e) { return e.first == id; });
    }
    void Run() {
        // Pumps may be added or removed by a pump; work on a copy.
        auto pumpsNow = pumps_;
        for (auto& [id, pump] : pumpsNow)
            pump();
    }

  private:
    std::vector<std::pair<int, std::function<void()>>> pumps_;
    int nextId_ = 1;
};

}  // namespace engine::detail
