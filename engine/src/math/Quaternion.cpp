/*
 * Converts rotations between quaternions, Euler angles, axes and direction pairs, and blends
 * between two quaternions. LookRotation builds a perpendicular set of axes and hands it to
 * FromAxes, while RotateTowards turns an angle limit into a fraction for Slerp, which itself falls
 * back on LerpUnclamped for close inputs. Since q and -q are the same rotation, the blends flip
 * one input when needed to take the shorter way.
 */
#include "engine/math/Quaternion.h"

namespace engine {

namespace {
// Brings an angle into 0 up to but not including 360; fmod keeps the sign, so -90 stays -90 and
// then becomes 270.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // fmod of a tiny negative number can round up to exactly 360.
    return d >= 360.0f ? 0.0f : d;
}
}  // namespace

Vector3 Quaternion::eulerAngles() const {
    Quaternion q = normalized();
    // Elements of the rotation matrix R = Ry * Rx * Rz that the angles are read from.
    float r02 = 2 * (q.x * q.z + q.w * q.y);
    float r22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float r10 = 2 * (q.x * q.y + q.w * q.z);
    float r11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float r12 = 2 * (q.y * q.z - q.w * q.x);
    float r00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float r20 = 2 * (q.x * q.z - q.w * q.y);
    // Rounding can push r12 slightly past 1 in size, which would make asin return NaN without the
    // clamp.
    float ex = std::asin(Mathf::Clamp(-r12, -1.0f, 1.0f));
    float ey, ez;
    // Near a pitch of 90 degrees up or down, the elements used for yaw and roll all shrink towards
    // 0 and only their combined turn is defined. The other branch puts all of it into yaw and sets
    // roll to 0.
    if (std::fabs(r12) < 0.999999f) {
        ey = std::atan2(r02, r22);
        ez = std::atan2(r10, r11);
    } else {
        ey = std::atan2(-r20, r00);
        ez = 0;
    }
    return {Wrap360(ex * kRadToDeg), Wrap360(ey * kRadToDeg), Wrap360(ez * kRadToDeg)};
}

// The axes must be perpendicular and of unit length. Each branch takes the root for a component
// that is large enough to divide by: a half turn about y has a trace of -1 and m11 = 1, so s = 4
// and the result is (0, 1, 0, 0).
Quaternion Quaternion::FromAxes(const Vector3& r, const Vector3& u, const Vector3& f) {
    // Columns of the rotation matrix are r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
    Vector3 f = forward.normalized();
    if (f == Vector3::zero()) return identity();
    Vector3 r = Vector3::Cross(upwards, f);
    if (r.sqrMagnitude() < 1e-12f) {
        // `upwards` is parallel to forward. Take the up a device pitched straight down (up) from
        // looking forward would have: world forward (back), as Euler(90, 0, 0) (Euler(-90, 0, 0)).
        Vector3 alt = std::fabs(f.z) < 0.9f
                          ? (Vector3::Dot(upwards, f) > 0 ? Vector3::back() : Vector3::forward())
                          : Vector3::up();
        // Only the direction of r matters here, because u is rebuilt from f and r; upwards
        // therefore need not be perpendicular to forward.
        r = Vector3::Cross(alt, f);
    }
    r = r.normalized();
    Vector3 u = Vector3::Cross(f, r);
    return FromAxes(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.normalized();
    Vector3 b = to.normalized();
    if (a == Vector3::zero() || b == Vector3::zero()) return identity();
    float d = Vector3::Dot(a, b);
    // For opposite vectors the cross product and 1 + d both vanish, so any perpendicular axis
    // serves for the half turn. Right is tried first, then up in case a lies along right.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin(angle) and w is 1 + cos(angle), which normalizes to the
    // half-angle form. From (1, 0, 0) to (0, 1, 0) gives (0, 0, 1, 1), a 90 degree turn about z.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float sign = Dot(a, b) < 0 ? -1.0f : 1.0f;
    Quaternion q{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t,
                 a.z + (b.z * sign - a.z) * t, a.w + (b.w * sign - a.w) * t};
    return q.normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    Quaternion c = b;
    float d = Dot(a, b);
    if (d < 0) {
        d = -d;
        c = {-b.x, -b.y, -b.z, -b.w};
    }
    // Close to 1 the sine of theta nears 0 and d may even round above 1, outside the range of
    // acos; a normalized lerp is almost identical there.
    if (d > 0.9995f) return LerpUnclamped(a, c, t);
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + c.x * wb, a.y * wa + c.y * wb, a.z * wa + c.z * wb,
                      a.w * wa + c.w * wb}
        .normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to,
                                     float maxDegreesDelta) {
    float angle = Angle(from, to);
    // Avoids dividing by zero. Otherwise 90 degrees apart with a limit of 30 gives t = 1/3, and a
    // limit beyond the angle lands on the target without overshooting.
    if (angle == 0.0f) return to;
    return Slerp(from, to, Mathf::Clamp01(maxDegreesDelta / angle));
}

}  // namespace engine
