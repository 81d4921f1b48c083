#pragma once
#include "engine/math/Vector3.h"
#include "zorv/IBounds.h"

namespace ZORV {

// Allowed height of a target below an origin, in metres; both ends excluded.
class HeightBounds : public Bounds1D {
  public:
    HeightBounds() = default;
    explicit HeightBounds(float height) : Bounds1D(0, height) {}
    HeightBounds(float min, float max) : Bounds1D(min, max) {}

    // d = origin.y - target.y; true when d > 0, d > min and d < max.
    [[nodiscard]] bool WithinBounds(const engine::Vector3& origin,
                                    const engine::Vector3& target) const {
        return WithinBounds(*this, origin, target);
    }
    static bool WithinBounds(const HeightBounds& bounds, const engine::Vector3& origin,
                             const engine::Vector3& target) {
        float d = origin.y - target.y;
        return d > 0 && d > bounds.m_min && d < bounds.m_max;
    }

    // Run before the value is saved: max is raised to min.
    void OnBeforeSerialize() {
        if (m_min > m_max) m_max = m_min;
    }
};

}  // namespace ZORV
