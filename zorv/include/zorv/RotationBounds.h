#pragma once
#include "engine/math/Quaternion.h"
#include "zorv/IBounds.h"

namespace ZORV {

// Allowed angle between two rotations, in degrees; both ends included.
class RotationBounds : public Bounds1D {
  public:
    RotationBounds() : Bounds1D(0, 90) {}
    RotationBounds(float min, float max) : Bounds1D(min, max) {}

    [[nodiscard]] bool WithinBounds(const engine::Quaternion& origin,
                                    const engine::Quaternion& target) const {
        return WithinBounds(*this, origin, target);
    }
    static bool WithinBounds(const RotationBounds& bounds, const engine::Quaternion& origin,
                             const engine::Quaternion& target) {
        return GetBounds(bounds, origin, target) == 0;
    }
    // -1 below min, 1 above max, 0 inside.
    [[nodiscard]] int GetBounds(const engine::Quaternion& origin,
                                const engine::Quaternion& target) const {
        return GetBounds(*this, origin, target);
    }
    static int GetBounds(const RotationBounds& bounds, const engine::Quaternion& target,
                         const engine::Quaternion& endingRot) {
        float a = engine::Quaternion::Angle(target, endingRot);
        if (a < bounds.m_min) return -1;
        if (a > bounds.m_max) return 1;
        return 0;
    }

    // Run before the value is saved: max is raised to min, then both are clamped to 0..180.
    void OnBeforeSerialize();
};

}  // namespace ZORV
