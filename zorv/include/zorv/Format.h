#pragma once
// Numbers in messages, written the short way ("80", "0.5", "-3").
#include <string>

namespace ZORV {

[[nodiscard]] std::string FormatNumber(float value);
[[nodiscard]] std::string FormatNumber(double value);

}  // namespace ZORV
