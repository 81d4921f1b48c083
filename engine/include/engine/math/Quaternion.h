#pragma once
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace engine {

// Unit rotation. `a * b` rotates by b first, then by a (b is applied in a's frame).
// Angles are degrees. Euler angles apply z, then x, then y.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    constexpr Quaternion operator*(const Quaternion& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }

    Vector3 operator*(const Vector3& v) const {
        // v' = v + 2w(u x v) + 2 u x (u x v), u the vector part.
        Vector3 u{x, y, z};
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }

    constexpr bool operator==(const Quaternion& o) const = default;

    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }

    static Quaternion Inverse(const Quaternion& q) {
        float n = Dot(q, q);
        if (n <= 0) return identity();
        return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
    }

    [[nodiscard]] Quaternion normalized() const {
        float n = std::sqrt(Dot(*this, *this));
        if (n < 1e-8f) return identity();
        return {x / n, y / n, z / n, w / n};
    }

    static Quaternion AngleAxis(float degrees, const Vector3& axis) {
        Vector3 a = axis.normalized();
        if (a == Vector3::zero()) return identity();
        float half = degrees * 0.5f * kDegToRad;
        float s = std::sin(half);
        return {a.x * s, a.y * s, a.z * s, std::cos(half)};
    }

    static Quaternion Euler(float ex, float ey, float ez) {
        return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) *
               AngleAxis(ez, Vector3::forward());
    }
    static Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }

    // The Euler angles (each 0..360) that `Euler` turns back into this rotation. Near x = ±90
    // the z angle is folded into y.
    [[nodiscard]] Vector3 eulerAngles() const;

    // The rotation whose forward (z) axis is `forward` and whose up axis lies in the plane of
    // `forward` and `upwards`. Identity for a zero forward; a parallel `upwards` is replaced.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up());
    // The rotation with right, up and forward axes given by an orthonormal basis.
    static Quaternion FromAxes(const Vector3& right, const Vector3& up, const Vector3& forward);
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

    // Angle in degrees (0..180) of the rotation from a to b. A zero quaternion counts as 180
    // degrees from anything, because its dot product with every rotation is 0.
    static float Angle(const Quaternion& a, const Quaternion& b) {
        float d = std::fabs(Dot(a, b));
        if (d > 1.0f) d = 1.0f;
        return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRadToDeg;
    }

    // Component-wise interpolation along the shorter way, normalised; t is clamped to 0..1.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Spherical interpolation along the shorter way; t is clamped to 0..1.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to,
                                    float maxDegreesDelta);

    static constexpr float kDegToRad = Mathf::Deg2Rad;
    static constexpr float kRadToDeg = Mathf::Rad2Deg;
};

}  // namespace engine
