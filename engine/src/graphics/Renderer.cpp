/*
 * Places a renderer's local box in the world as the axis-aligned box around its moved, turned and
 * scaled form.
 */
#include "engine/graphics/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"

namespace engine {

Bounds WorldBoundsOf(const Transform& t, const Bounds& local) {
    Vector3 position, scale;
    Quaternion rotation;
    t.GetWorldPose(position, rotation, scale);
    Matrix4x4 m = Matrix4x4::TRS(position, rotation, scale);
    // The world box of a rotated box: centre moved, half-sizes summed over absolute axes.
    Vector3 c = m.MultiplyPoint3x4(local.center);
    Vector3 e;
    for (int row = 0; row < 3; ++row) {
        // Without fabs, terms of opposite sign would cancel. A unit cube turned 45 degrees about y
        // gets x extent 0.707 * 0.5 twice, about 0.707.
        e[row] = std::fabs(m(row, 0)) * local.extents.x + std::fabs(m(row, 1)) * local.extents.y +
                 std::fabs(m(row, 2)) * local.extents.z;
    }
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
}

Bounds Renderer::bounds() const {
    const Transform* t = transform();
    return t ? WorldBoundsOf(*t, localBounds) : localBounds;
}

}  // namespace engine
