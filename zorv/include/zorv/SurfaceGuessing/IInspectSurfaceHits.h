#pragma once
#include <string>

#include "engine/math/Pose.h"

namespace ZORV::SurfaceGuessing {

// One placement rule.
class IInspectSurfaceHits {
  public:
    virtual ~IInspectSurfaceHits() = default;
    [[nodiscard]] virtual bool IsSurfaceHitValid(const engine::Pose& surfaceHit) = 0;
};

// A rule that can supply its own text for the user when it objects.
class IMessageInspectedHits : public IInspectSurfaceHits {
  public:
    [[nodiscard]] virtual bool showMessage() const = 0;
    [[nodiscard]] virtual std::string Message() const = 0;
};

}  // namespace ZORV::SurfaceGuessing
