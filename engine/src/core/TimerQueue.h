#pragma once
// The timers of one engine (Component::Invoke, InvokeRepeating): each fires in the first frame
// its time has come, at most once a frame. Private to the core.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine::detail {

struct TimerRecord {
    Component* host = nullptr;
    std::string name;
    std::function<void()> fn;
    double next = 0;
    double interval = 0;
    bool repeating = false;
    bool cancelled = false;
};

class TimerQueue {
  public:
    // First at `now + delay`; then every `interval` when repeating (which needs one above zero).
    void Add(Component* host, std::string name, std::function<void()> fn, double now, double delay,
             double interval, bool repeating);
    // The host's timers of that name, or all of them.
    void Cancel(Component* host, std::string_view name, bool all);
    [[nodiscard]] bool Has(const Component* host, std::string_view name, bool any) const;
    // Fires every timer due at `now`; one that fell behind skips the ticks it missed.
    void Run(double now);
    void Clear() { timers_.clear(); }

  private:
    std::vector<std::shared_ptr<TimerRecord>> timers_;
};

}  // namespace engine::detail
