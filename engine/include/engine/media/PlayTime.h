#pragma once
#include <string>

namespace engine {

// "mm:ss.mmm" of a play time in milliseconds (minutes go past 99 rather than wrap); a time
// that is negative or not a number reads as 0.
[[nodiscard]] std::string PlayTimeText(double ms);

}  // namespace engine
