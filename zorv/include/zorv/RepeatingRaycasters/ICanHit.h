#pragma once
#include "engine/math/Pose.h"

namespace ZORV::RepeatingRaycasters {

// Anything that can report a current hit.
class ICanHit {
  public:
    virtual ~ICanHit() = default;
    [[nodiscard]] virtual engine::Pose hit() const = 0;
    [[nodiscard]] virtual bool hasHit() const = 0;
};

}  // namespace ZORV::RepeatingRaycasters
