/*
 * Four-component arithmetic in which w is treated like the other components: nothing here divides
 * by it or normalises.
 */
#pragma once
#include <stdexcept>

#include "engine/math/Vector3.h"

namespace engine {

// Homogeneous points and plane equations (x, y, z, w).
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // For a homogeneous position pass w = 1, so matrix translation applies; with w = 0 it drops
    // out, as a direction needs.
    constexpr Vector4(const Vector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    constexpr Vector4 operator+(const Vector4& o) const {
        return {x + o.x, y + o.y, z + o.z, w + o.w};
    }
    constexpr Vector4 operator-(const Vector4& o) const {
        return {x - o.x, y - o.y, z - o.z, w - o.w};
    }
    // For a plane equation this swaps the positive and negative sides.
    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    constexpr bool operator==(const Vector4& o) const = default;

    float& operator[](int i) {
        switch (i) {
            case 0:
                return x;
            case 1:
                return y;
            case 2:
                return z;
            case 3:
                return w;
            default:
                throw std::out_of_range("Vector4 index must be 0 to 3");
        }
    }
    [[nodiscard]] float operator[](int i) const { return const_cast<Vector4&>(*this)[i]; }

    // Drops w without dividing, so a projected point needs its divide separately.
    [[nodiscard]] constexpr Vector3 xyz() const { return {x, y, z}; }
    // Plane (0, 1, 0, -2) with point (5, 3, 0, 1) gives 3 - 2 = 1, on the positive side.
    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
};

}  // namespace engine
