#pragma once
// Quality settings values content refers to by number.
#include <cstdint>

namespace engine {

enum class ShadowResolution : std::int32_t { Low = 0, Medium = 1, High = 2, VeryHigh = 3 };
enum class ShadowProjection : std::int32_t { CloseFit = 0, StableFit = 1 };

}  // namespace engine
