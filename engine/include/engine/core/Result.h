#pragma once
// The outcome of a fallible operation: its value, or the reason it failed. Every fallible
// engine and library operation returns one; the code that handles the failure decides whether
// it is logged, shown or passed on.
//
//   Result<Room> LoadRoom(const std::string& path);   // a value or a reason
//   Result<void> Save();                              // only success or a reason
//
//   return room;                                      // success
//   return engine::Fail("no \"planes\" array");       // failure, into any Result<T>
//   return engine::Ok();                              // success of a Result<void>
//
//   auto room = LoadRoom(path);
//   if (!room) return room.failure();                 // pass it on unchanged
//   if (!room) return engine::Fail(path + ": " + room.error());  // or with context
//   if (!room) Log::Error(room.error());              // or handle it here
//   Use(*room);
//
// A lookup that may find nothing is not a failure: it returns std::optional.
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

// A reason on its way into a Result of any type.
class [[nodiscard]] Failure {
  public:
    explicit Failure(std::string reason) : reason_(std::move(reason)) {}
    [[nodiscard]] const std::string& reason() const& { return reason_; }
    [[nodiscard]] std::string reason() && { return std::move(reason_); }

  private:
    std::string reason_;
};

[[nodiscard]] inline Failure Fail(std::string reason) {
    return Failure(std::move(reason));
}

namespace detail {
inline const std::string& NoReason() {
    static const std::string empty;
    return empty;
}
[[noreturn]] inline void ValueOfFailure(const std::string& reason) {
    throw std::logic_error("value of a failed result: " + reason);
}
[[noreturn]] inline void FailureOfSuccess() {
    throw std::logic_error("failure of a successful result");
}
}  // namespace detail

template <class T>
class [[nodiscard]] Result {
    static_assert(!std::is_reference_v<T> && !std::is_same_v<std::remove_cv_t<T>, Failure>,
                  "a Result holds a value type");

  public:
    using value_type = T;

    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}
    // Success. `nullptr` is refused so that a null returned for "failed" cannot pass for a
    // value; a null value is spelled out, e.g. `T{}`.
    template <class U = T>
    requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, Result> &&
             !std::is_same_v<std::remove_cvref_t<U>, Failure> &&
             !std::is_same_v<std::remove_cvref_t<U>,
                             std::nullptr_t>) explicit(!std::is_convertible_v<U&&, T>)
        Result(U&& value)
        : state_(std::in_place_index<0>, std::forward<U>(value)) {}

    [[nodiscard]] bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value; asking a failure for it is a programming error and throws std::logic_error.
    [[nodiscard]] T& value() & {
        Check();
        return std::get<0>(state_);
    }
    [[nodiscard]] const T& value() const& {
        Check();
        return std::get<0>(state_);
    }
    [[nodiscard]] T&& value() && {
        Check();
        return std::move(std::get<0>(state_));
    }
    [[nodiscard]] T& operator*() & { return value(); }
    [[nodiscard]] const T& operator*() const& { return value(); }
    [[nodiscard]] T&& operator*() && { return std::move(*this).value(); }
    [[nodiscard]] T* operator->() { return &value(); }
    [[nodiscard]] const T* operator->() const { return &value(); }

    // The reason; empty on success.
    [[nodiscard]] const std::string& error() const {
        return ok() ? detail::NoReason() : std::get<1>(state_).reason();
    }
    // The failure, to return it as a Result of another type; asking a success for it throws
    // std::logic_error.
    [[nodiscard]] Failure failure() const& {
        CheckFailed();
        return std::get<1>(state_);
    }
    [[nodiscard]] Failure failure() && {
        CheckFailed();
        return std::move(std::get<1>(state_));
    }

  private:
    void Check() const {
        if (!ok()) detail::ValueOfFailure(error());
    }
    void CheckFailed() const {
        if (ok()) detail::FailureOfSuccess();
    }
    std::variant<T, Failure> state_;
};

template <>
class [[nodiscard]] Result<void> {
  public:
    using value_type = void;

    Result() = default;  // success
    Result(Failure failure) : failure_(std::move(failure)) {}

    [[nodiscard]] bool ok() const { return !failure_.has_value(); }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const std::string& error() const {
        return failure_ ? failure_->reason() : detail::NoReason();
    }
    [[nodiscard]] Failure failure() const& {
        if (ok()) detail::FailureOfSuccess();
        return *failure_;
    }
    [[nodiscard]] Failure failure() && {
        if (ok()) detail::FailureOfSuccess();
        return std::move(*failure_);
    }

  private:
    std::optional<Failure> failure_;
};

[[nodiscard]] inline Result<void> Ok() {
    return {};
}

}  // namespace engine
