#pragma once
#include <array>
#include <stdexcept>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

// 4x4 matrix for column vectors (M * v), stored column by column: element (row, col) is
// m[col * 4 + row], and `operator[](i)` reads m[i] in that order. Projection matrices follow the
// usual clip-space rules (camera looks along -z in camera space, depth -1..1).
struct Matrix4x4 {
    std::array<float, 16> m{};

    constexpr Matrix4x4() = default;

    static constexpr Matrix4x4 zero() { return {}; }
    static constexpr Matrix4x4 identity() {
        Matrix4x4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
        return r;
    }

    constexpr float& operator()(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
    [[nodiscard]] constexpr float operator()(int row, int col) const {
        return m[static_cast<size_t>(col * 4 + row)];
    }
    float& operator[](int i) {
        if (i < 0 || i >= 16) throw std::out_of_range("Matrix4x4 index must be 0 to 15");
        return m[static_cast<size_t>(i)];
    }
    [[nodiscard]] float operator[](int i) const { return const_cast<Matrix4x4&>(*this)[i]; }
    constexpr bool operator==(const Matrix4x4& o) const = default;

    [[nodiscard]] Vector4 GetColumn(int col) const {
        return {(*this)(0, col), (*this)(1, col), (*this)(2, col), (*this)(3, col)};
    }
    [[nodiscard]] Vector4 GetRow(int row) const {
        return {(*this)(row, 0), (*this)(row, 1), (*this)(row, 2), (*this)(row, 3)};
    }
    void SetColumn(int col, const Vector4& v);
    void SetRow(int row, const Vector4& v);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(const Vector4& v) const;

    // Full projective transform of a point (divides by w).
    [[nodiscard]] Vector3 MultiplyPoint(const Vector3& p) const;
    // Affine transform of a point (ignores the bottom row).
    [[nodiscard]] Vector3 MultiplyPoint3x4(const Vector3& p) const;
    // Transform of a direction (no translation).
    [[nodiscard]] Vector3 MultiplyVector(const Vector3& v) const;

    [[nodiscard]] Matrix4x4 transpose() const;
    // The inverse; the zero matrix when this matrix is singular.
    [[nodiscard]] Matrix4x4 inverse() const;
    [[nodiscard]] float determinant() const;
    static Matrix4x4 Inverse(const Matrix4x4& a) { return a.inverse(); }
    static Matrix4x4 Transpose(const Matrix4x4& a) { return a.transpose(); }

    static Matrix4x4 Translate(const Vector3& t);
    static Matrix4x4 Rotate(const Quaternion& q);
    static Matrix4x4 Scale(const Vector3& s);
    // Translation * rotation * scale: scales first, then rotates, then moves.
    static Matrix4x4 TRS(const Vector3& t, const Quaternion& q, const Vector3& s);
    // Perspective projection; `fovDegrees` is the vertical field of view.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar);
};

}  // namespace engine
