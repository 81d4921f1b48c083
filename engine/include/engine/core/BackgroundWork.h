#pragma once
// Work that must not stall the frame loop (decoding a camera frame): it runs on a worker thread
// of the running engine and its outcome is handed back on the main thread, at the start of a
// later frame, before the fixed steps (docs/engine-lifecycle.md, "Background work").
//
//   auto result = engine::BackgroundWork::Run<int>([pixels] { return Count(pixels); },
//                                                  engine::Time::time() + 0.025);
//   result->OnDone([](const engine::Result<int>& r) { ... });  // main thread
//
// The work gets only what it captures by value: it must not touch objects, components or any
// other engine state, which belong to the main thread.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// An outcome that arrives later, read and listened to on the main thread only.
template <class T>
class AsyncResult {
  public:
    AsyncResult() = default;
    // Already there (an argument refused at the call is reported through the result).
    explicit AsyncResult(Result<T> result) : result_(std::move(result)) {}

    [[nodiscard]] bool done() const { return result_.has_value(); }
    // Only once done().
    [[nodiscard]] const Result<T>& result() const { return *result_; }

    // `listener` runs once with the outcome: at once when it is already there, else when it
    // arrives. A listener that throws is logged; the others still run.
    void OnDone(std::function<void(const Result<T>&)> listener);

    // The main thread's side of the work: sets the outcome and tells the listeners.
    void Complete(Result<T> result);

  private:
    std::optional<Result<T>> result_;
    std::vector<std::function<void(const Result<T>&)>> listeners_;
};

template <class T>
using Async = std::shared_ptr<AsyncResult<T>>;

namespace detail {
void LogListenerFailure(const char* what);
}

class BackgroundWork {
  public:
    // Runs `work` on a worker; `deliver` then runs on the main thread at the start of the first
    // frame after the work ended whose frame time has reached `notBefore` (seconds of
    // Time::time()). Deliveries run in the order their work ended. Without a running engine
    // (a one-shot command) both run at once on the calling thread. Work still queued or running
    // when the engine shuts down is finished or dropped, and its delivery never runs.
    static void Run(std::function<void()> work, std::function<void()> deliver,
                    double notBefore = 0);

    // The same for work with an outcome: the result is completed on the main thread.
    template <class T>
    static Async<T> Run(std::function<Result<T>()> work, double notBefore = 0) {
        auto async = std::make_shared<AsyncResult<T>>();
        auto slot = std::make_shared<std::optional<Result<T>>>();
        Run(
            [work = std::move(work), slot] {
                try {
                    slot->emplace(work());
                } catch (const std::exception& e) {
                    slot->emplace(Fail(e.what()));
                } catch (...) {
                    slot->emplace(Fail("background work failed"));
                }
            },
            [async, slot] { async->Complete(std::move(**slot)); }, notBefore);
        return async;
    }

    // Blocks until every work item started so far has ended; their deliveries still wait for a
    // frame. For tests and one-shot commands, never for the frame loop.
    static void WaitForWorkers();
    // How many workers the running engine keeps (started with the first work).
    [[nodiscard]] static int workerCount();
};

template <class T>
void AsyncResult<T>::OnDone(std::function<void(const Result<T>&)> listener) {
    if (!listener) return;
    if (!done()) {
        listeners_.push_back(std::move(listener));
        return;
    }
    try {
        listener(*result_);
    } catch (const std::exception& e) {
        detail::LogListenerFailure(e.what());
    }
}

template <class T>
void AsyncResult<T>::Complete(Result<T> result) {
    if (done()) return;
    result_.emplace(std::move(result));
    auto listeners = std::move(listeners_);
    listeners_.clear();
    for (auto& listener : listeners) {
        try {
            listener(*result_);
        } catch (const std::exception& e) {
            detail::LogListenerFailure(e.what());
        }
    }
}

}  // namespace engine
