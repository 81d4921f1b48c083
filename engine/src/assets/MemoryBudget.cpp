#include "engine/assets/MemoryBudget.h"

namespace engine {

Result<void> MemoryBudget::Charge(std::uint64_t count, std::uint64_t each, std::string_view what) {
    const std::uint64_t left = limit_ - used_;
    if (each != 0 && count > left / each) {
        // The product may not fit 64 bits; say it as the two factors then.
        const bool fits = count <= std::numeric_limits<std::uint64_t>::max() / each;
        return Fail(std::string(what) + " needs " +
                    (fits ? std::to_string(count * each)
                          : std::to_string(count) + " x " + std::to_string(each)) +
                    " bytes, more than the " + std::to_string(left) +
                    " left of the memory limit of " + std::to_string(limit_) + " bytes");
    }
    used_ += count * each;
    return Ok();
}

}  // namespace engine
