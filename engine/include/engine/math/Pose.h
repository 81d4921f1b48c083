/*
 * Pairs a position with a rotation and derives the local axes from the rotation alone.
 */
#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

// A position (metres, world space) and a rotation.
struct Pose {
    Vector3 position;
    Quaternion rotation;

    constexpr Pose() = default;
    constexpr Pose(const Vector3& p, const Quaternion& r) : position(p), rotation(r) {}

    static constexpr Pose identity() { return {}; }
    constexpr bool operator==(const Pose& o) const = default;

    // Rotates the fixed +z axis; the result has unit length only while the rotation is a unit
    // quaternion.
    [[nodiscard]] Vector3 forward() const { return rotation * Vector3::forward(); }
    [[nodiscard]] Vector3 up() const { return rotation * Vector3::up(); }
    [[nodiscard]] Vector3 right() const { return rotation * Vector3::right(); }
};

}  // namespace engine
