/*
 * Keeps timers in the order they were added and fires the due ones from Run. Cancelling only marks
 * a record, and Run removes marked ones after its loop, so callbacks may add or cancel timers
 * freely. The host's count follows its uncancelled timers.
 */
#include "TimerQueue.h"

#include <algorithm>

#include "HookGuard.h"
#include "engine/core/Log.h"

namespace engine::detail {

void TimerQueue::Add(Component* host, std::string name, std::function<void()> fn, double now,
                     double delay, double interval, bool repeating) {
    // Written as a negation so that NaN is refused as well as zero and negative values.
    if (repeating && !(interval > 0)) {
        Log::Error("Repeating timer '" + name + "' needs an interval above zero");
        return;
    }
    auto t = std::make_shared<TimerRecord>();
    t->host = host;
    t->name = std::move(name);
    t->fn = std::move(fn);
    // A negative delay counts as zero.
    t->next = now + std::max(0.0, delay);
    t->interval = interval;
    t->repeating = repeating;
    ++host->timerCount_;
    timers_.push_back(std::move(t));
}

void TimerQueue::Cancel(Component* host, std::string_view name, bool all) {
    for (auto& t : timers_) {
        if (t->host == host && !t->cancelled && (all || t->name == name)) {
            t->cancelled = true;
            if (host->timerCount_ > 0) --host->timerCount_;
        }
    }
}

bool TimerQueue::Has(const Component* host, std::string_view name, bool any) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](auto& t) {
        return t->host == host && !t->cancelled && (any || t->name == name);
    });
}

void TimerQueue::Run(double now) {
    // Timers added by a callback lie past n and first get their chance in the next run.
    const size_t n = timers_.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<TimerRecord> t = timers_[i];
        if (t->cancelled || now + kTimeEpsilon < t->next) continue;
        if (t->repeating) {
            t->next += t->interval;
            // With interval 1, next 5 and now 8.5, next becomes 6, which is still past, so it is
            // set to 9.5 and the missed ticks are dropped.
            if (t->next + kTimeEpsilon <= now) t->next = now + t->interval;  // fell behind
        } else {
            // Marked before the callback, so inside it Has no longer reports this timer and a new
            // one may be added under the same name.
            t->cancelled = true;
            if (t->host->timerCount_ > 0) --t->host->timerCount_;
        }
        Guarded(("timer " + t->name).c_str(), t->host, [&] { t->fn(); });
    }
    timers_.erase(
        std::remove_if(timers_.begin(), timers_.end(), [](auto& t) { return t->cancelled; }),
        timers_.end());
}

}  // namespace engine::detail
