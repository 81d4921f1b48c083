/*
 * Gives the bounds types indexed access to their ends and puts authored ends in order before
 * saving. The const subscripts forward to the mutable ones, so the index mapping and its range
 * check exist once per type.
 */
#include <algorithm>
#include <string>

#include "engine/graphics/Camera.h"
#include "zorv/Errors.h"
#include "zorv/RotationBounds.h"
#include "zorv/ViewportBounds.h"

namespace ZORV {

namespace {
// Being noreturn lets the subscripts that return a reference end in this call without a value to
// return.
[[noreturn]] void BadIndex(int i, int count) {
    throw ArgumentOutOfRangeException(
        "i", "Index " + std::to_string(i) + " is outside 0.." + std::to_string(count - 1));
}
}  // namespace

float Bounds1D::operator[](int i) const {
    return const_cast<Bounds1D&>(*this)[i];
}

float& Bounds1D::operator[](int i) {
    if (i == 0) return m_min;
    if (i == 1) return m_max;
    BadIndex(i, 2);
}

float ViewportBounds::operator[](int i) const {
    return const_cast<ViewportBounds&>(*this)[i];
}

// The order is min.x, min.y, max.x, max.y.
float& ViewportBounds::operator[](int i) {
    switch (i) {
        case 0:
            return m_min.x;
        case 1:
            return m_min.y;
        case 2:
            return m_max.x;
        case 3:
            return m_max.y;
        default:
            BadIndex(i, 4);
    }
}

void RotationBounds::OnBeforeSerialize() {
    // Raising max before clamping keeps the pair in order, as one shared clamp cannot reverse it:
    // 200 and 50 become 200 and 200, then 180 and 180.
    if (m_min > m_max) m_max = m_min;
    m_min = std::clamp(m_min, 0.0f, 180.0f);
    m_max = std::clamp(m_max, 0.0f, 180.0f);
}

void ViewportBounds::OnBeforeSerialize() {
    for (int axis = 0; axis < 2; ++axis) {
        float& lo = m_min[axis];
        float& hi = m_max[axis];
        lo = std::clamp(lo, 0.0f, 1.0f);
        hi = std::clamp(hi, 0.0f, 1.0f);
        // Compared after clamping, so the raised end is already in range: 0.8 and 0.3 become 0.8
        // and 0.8.
        if (hi < lo) hi = lo;
    }
}

bool ViewportBounds::WithinBounds(const ViewportBounds& bounds, const engine::Camera& camera,
                                  const engine::Vector3& worldPosition) {
    return WithinBounds(bounds, camera.WorldToViewportPoint(worldPosition));
}

}  // namespace ZORV
