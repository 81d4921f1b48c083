#pragma once
// Memory one job may commit to data whose size comes from outside (a bundle load). Every such
// allocation is charged before it is made, so a hostile file is refused while its sizes are
// still numbers, not after the memory is gone.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

class MemoryBudget {
  public:
    MemoryBudget() = default;  // no limit
    explicit MemoryBudget(std::uint64_t limit) : limit_(limit) {}

    // Takes `count * each` bytes for `what`; or takes nothing and fails, saying how much was
    // asked and how much is left.
    Result<void> Charge(std::uint64_t count, std::uint64_t each, std::string_view what);
    Result<void> Charge(std::uint64_t bytes, std::string_view what) {
        return Charge(bytes, 1, what);
    }

    [[nodiscard]] std::uint64_t used() const { return used_; }
    [[nodiscard]] std::uint64_t limit() const { return limit_; }
    [[nodiscard]] std::uint64_t left() const { return limit_ - used_; }

  private:
    std::uint64_t limit_ = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t used_ = 0;
};

}  // namespace engine
