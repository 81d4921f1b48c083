/*
 * Prints engine vectors and quaternions and compares them within a tolerance, so that a failed
 * check shows readable values. The comparisons return an AssertionResult for use inside
 * EXPECT_TRUE or ASSERT_TRUE, and their failure text is built with the stream operators defined
 * here.
 */
#pragma once
// Tolerant comparisons of engine math values for tests.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
// These operators stand in the engine namespace because gtest finds them by argument-dependent
// lookup; elsewhere it would print raw bytes.
inline std::ostream& operator<<(std::ostream& os, const Vector2& v) {
    return os << "(" << v.x << ", " << v.y << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Vector3& v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
}  // namespace engine

namespace testsupport {

inline ::testing::AssertionResult Near(const engine::Vector3& a, const engine::Vector3& b,
                                       float tol = 1e-4f) {
    // The tolerance bounds the length of the difference, not each component: offsets of 0.00008 on
    // two axes give about 0.000113 and fail the default of 0.0001.
    if ((a - b).magnitude() <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " is not within " << tol << " of " << b;
}

inline ::testing::AssertionResult Near(const engine::Vector2& a, const engine::Vector2& b,
                                       float tol = 1e-4f) {
    if ((a - b).magnitude() <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " is not within " << tol << " of " << b;
}

// Same rotation (q and -q are the same rotation).
inline ::testing::AssertionResult SameRotation(const engine::Quaternion& a,
                                               const engine::Quaternion& b, float tolDeg = 0.01f) {
    float angle = engine::Quaternion::Angle(a, b);
    if (angle <= tolDeg) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " and " << b << " differ by " << angle << " deg";
}

}  // namespace testsupport
