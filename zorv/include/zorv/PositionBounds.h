/*
 * Sorts the distance between two points into too near, inside or too far, with the yes/no test
 * built on that three-way result.
 */
#pragma once
#include "engine/math/Vector3.h"
#include "zorv/IBounds.h"

namespace ZORV {

// Allowed distance between two positions, in metres; both ends included.
class PositionBounds : public Bounds1D {
  public:
    PositionBounds() = default;
    PositionBounds(float min, float max) : Bounds1D(min, max) {}

    [[nodiscard]] bool WithinBounds(const engine::Vector3& origin,
                                    const engine::Vector3& target) const {
        return WithinBounds(*this, origin, target);
    }
    static bool WithinBounds(const PositionBounds& bounds, const engine::Vector3& origin,
                             const engine::Vector3& target) {
        return GetBounds(bounds, origin, target) == 0;
    }
    // -1 nearer than min, 1 further than max, 0 inside.
    [[nodiscard]] int GetBounds(const engine::Vector3& origin,
                                const engine::Vector3& target) const {
        return GetBounds(*this, origin, target);
    }
    static int GetBounds(const PositionBounds& bounds, const engine::Vector3& origin,
                         const engine::Vector3& target) {
        // Squared values are compared, which avoids a square root. With 0.3 to 1000, a distance of
        // 0.2 gives 0.04 < 0.09, so -1. Squaring loses the sign, so the comparison relies on ends
        // of zero or more.
        float s = engine::Vector3::SqrDistance(origin, target);
        if (s < bounds.m_min * bounds.m_min) return -1;
        if (s > bounds.m_max * bounds.m_max) return 1;
        return 0;
    }

    // Inverted ends such as 5 and 2 become 5 and 5, accepting just that distance.
    void OnBeforeSerialize() {
        if (m_min > m_max) m_max = m_min;
    }
};

}  // namespace ZORV
