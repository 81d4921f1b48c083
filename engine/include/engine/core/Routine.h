#pragma once
// Resumable routines as C++20 coroutines, stepped by the frame loop.
//
//   engine::Routine Blink(Light* l) {
//       while (true) { l->on = !l->on; co_await engine::WaitForSeconds{0.5}; }
//   }
//   component->StartRoutine(Blink(light));
//
// A routine runs at once until its first wait. Waits: NextFrame, WaitForSeconds,
// WaitForEndOfFrame, WaitUntil, WaitWhile, a nested Routine (runs at once; the caller resumes
// when it ends), a RoutineHandle (waits for a routine started elsewhere), and any
// std::shared_ptr<T> whose T has `bool IsDone() const` (web requests, bundle loads).
// Every wait but the end-of-frame one resumes in a later frame, never the frame it began.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

namespace engine {

struct NextFrame {};
struct WaitForSeconds {
    double seconds = 0;
};
struct WaitForEndOfFrame {};
struct WaitUntil {
    std::function<bool()> predicate;
};
struct WaitWhile {
    std::function<bool()> predicate;
};

namespace detail {
struct RoutineRecord;
uint64_t RoutineClockFrame();
double RoutineClockTime();
}  // namespace detail

// Handle to a started routine; reads as not running once it ended or was stopped.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineRecord> r) : record_(std::move(r)) {}
    [[nodiscard]] bool IsRunning() const;
    [[nodiscard]] const std::weak_ptr<detail::RoutineRecord>& record() const { return record_; }

  private:
    std::weak_ptr<detail::RoutineRecord> record_;
};

template <class T>
concept PolledOperation = requires(const T& t) {
    { t.IsDone() } -> std::convertible_to<bool>;
};

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class Wait { None, NextFrame, Seconds, EndOfFrame, Predicate, Child };

    struct SimpleAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct ChildAwaiter;

    struct promise_type {
        Wait wait = Wait::None;
        uint64_t frameRequested = 0;
        double resumeAt = 0;
        std::function<bool()> ready;  // resume when it returns true
        Handle child;
        Handle parent;
        std::exception_ptr error;

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() const noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                if (h.promise().parent) return h.promise().parent;
                return std::noop_coroutine();
            }
            void await_resume() const noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        SimpleAwaiter await_transform(NextFrame) { return Begin(Wait::NextFrame); }
        SimpleAwaiter await_transform(WaitForSeconds w) {
            resumeAt = detail::RoutineClockTime() + w.seconds;
            return Begin(Wait::Seconds);
        }
        SimpleAwaiter await_transform(WaitForEndOfFrame) { return Begin(Wait::EndOfFrame); }
        SimpleAwaiter await_transform(WaitUntil w) {
            ready = std::move(w.predicate);
            return Begin(Wait::Predicate);
        }
        SimpleAwaiter await_transform(WaitWhile w) {
            ready = [p = std::move(w.predicate)] { return !p(); };
            return Begin(Wait::Predicate);
        }
        SimpleAwaiter await_transform(RoutineHandle h) {
            ready = [h] { return !h.IsRunning(); };
            return Begin(Wait::Predicate);
        }
        template <PolledOperation T>
        SimpleAwaiter await_transform(std::shared_ptr<T> op) {
            ready = [op = std::move(op)] { return !op || op->IsDone(); };
            return Begin(Wait::Predicate);
        }
        ChildAwaiter await_transform(Routine&& r);

      private:
        SimpleAwaiter Begin(Wait w) {
            wait = w;
            frameRequested = detail::RoutineClockFrame();
            return {};
        }
    };

    // Owns the nested routine's frame for as long as the caller waits on it.
    struct ChildAwaiter {
        Handle child;
        promise_type* parent;
        ChildAwaiter(Handle c, promise_type* p) : child(c), parent(p) {}
        ChildAwaiter(ChildAwaiter&& o) noexcept : child(o.child), parent(o.parent) { o.child = {}; }
        ChildAwaiter(const ChildAwaiter&) = delete;
        ~ChildAwaiter() {
            if (child) child.destroy();
        }
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parentHandle) noexcept {
            child.promise().parent = parentHandle;
            parent->wait = Wait::Child;
            parent->child = child;
            return child;  // nested routines start at once
        }
        void await_resume() {
            parent->wait = Wait::None;
            parent->child = {};
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    [[nodiscard]] bool valid() const { return static_cast<bool>(h_); }
    [[nodiscard]] Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

  private:
    Handle h_;
};

inline Routine::ChildAwaiter Routine::promise_type::await_transform(Routine&& r) {
    return ChildAwaiter(r.Release(), this);
}

}  // namespace engine
