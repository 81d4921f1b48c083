/*
 * Two-component vector arithmetic for 2D coordinates, with lengths, interpolation and angles built
 * on it. Operators return new values, and the compound assignments go through them. The signed
 * angle takes its size from the unsigned one and its sign from the 2D cross product.
 */
#pragma once
#include <cmath>
#include <stdexcept>

#include "engine/math/Mathf.h"

namespace engine {

// Screen and viewport coordinates: x right, y up. Angles are degrees, counterclockwise positive.
struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 down() { return {0, -1}; }
    static constexpr Vector2 left() { return {-1, 0}; }
    static constexpr Vector2 right() { return {1, 0}; }

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(const Vector2& o) { return *this = *this + o; }
    Vector2& operator-=(const Vector2& o) { return *this = *this - o; }
    Vector2& operator*=(float s) { return *this = *this * s; }
    // Exact comparison per component, with no tolerance for rounding.
    constexpr bool operator==(const Vector2& o) const = default;

    float& operator[](int i) {
        if (i == 0) return x;
        if (i == 1) return y;
        throw std::out_of_range("Vector2 index must be 0 or 1");
    }
    // Casting away const reuses the index check above; returning by value keeps the vector
    // unmodified.
    [[nodiscard]] float operator[](int i) const { return const_cast<Vector2&>(*this)[i]; }

    [[nodiscard]] constexpr float sqrMagnitude() const { return x * x + y * y; }
    [[nodiscard]] float magnitude() const { return std::sqrt(sqrMagnitude()); }
    [[nodiscard]] Vector2 normalized() const {
        float m = magnitude();
        // Too short a vector gives zero instead of a division by almost nothing, so callers can't
        // assume unit length.
        return m > 1e-5f ? *this / m : zero();
    }

    static float Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) {
        return {a.x * b.x, a.y * b.y};
    }
    // Works per component, so the result may be neither input: (1, 5) and (3, 2) give (1, 2).
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
    }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
    }
    // t is clamped to 0..1.
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
        return a + (b - a) * Mathf::Clamp01(t);
    }
    // Unsigned angle in degrees, 0..180; 0 when either vector is (nearly) zero.
    static float Angle(const Vector2& from, const Vector2& to) {
        float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        // Rounding can push the cosine just past 1 or -1, where acos would return NaN, hence the
        // clamp.
        return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // Angle from `from` to `to` in degrees, counterclockwise positive, -180..180 (180 for
    // opposite vectors).
    static float SignedAngle(const Vector2& from, const Vector2& to) {
        // From (1, 0) to (0, -1) the cross product is -1, giving -90. For opposite vectors it is
        // 0, which Sign counts as positive.
        return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
    }
};

// Lets the scalar stand on the left, as in 2.0f * v.
constexpr Vector2 operator*(float s, const Vector2& v) {
    return v * s;
}

}  // namespace engine
