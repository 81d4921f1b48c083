/*
 * Checks rotations by what they do to vectors and by comparing them with each other, rather than
 * by their raw components, since q and -q stand for the same rotation. Euler angles are in degrees
 * and serve as the readable form for most expected values. The tables also hold the degenerate
 * inputs: straight up or down, zero vectors and the zero quaternion.
 */
#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"
#include "support/MathExpect.h"

using namespace engine;
using testsupport::Near;
using testsupport::SameRotation;

TEST(Quaternion, EulerRotatesVectorsZThenXThenY) {
    struct Case {
        Vector3 euler, v, expected;
    };
    // Positive yaw turns forward to the right, positive pitch turns it down, and positive roll
    // turns right up.
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},
        {{0, 0, 90}, Vector3::right(), Vector3::up()},
        {{90, 90, 0}, Vector3::forward(), Vector3::down()},
        // z first (right -> up), then x (up -> forward); the other order would give up.
        {{90, 0, 90}, Vector3::right(), Vector3::forward()},
        {{0, -90, 0}, Vector3::forward(), Vector3::left()},
        {{0, 45, 0}, Vector3::forward(), {0.7071068f, 0, 0.7071068f}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.v, c.expected)) << c.euler;
    }
}

TEST(Quaternion, ProductAppliesRightOperandFirst) {
    Quaternion yaw = Quaternion::Euler(0, 90, 0), pitch = Quaternion::Euler(90, 0, 0);
    // pitch first: forward -> down, then yaw leaves down alone.
    EXPECT_TRUE(Near((yaw * pitch) * Vector3::forward(), Vector3::down()));
    // yaw first: forward -> right, then pitch about x leaves right alone.
    EXPECT_TRUE(Near((pitch * yaw) * Vector3::forward(), Vector3::right()));
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    struct Case {
        Vector3 in, out;
        float tol;
    };
    // Angles come back in the range from 0 to 360, so -30 returns as 330. In the last row just y -
    // z = 30 - 20 = 10 survives, which returns as y = 10, z = 0. The tolerance is wider there
    // because the angles lose precision close to x = 90.
    const Case cases[] = {
        {{30, 45, 60}, {30, 45, 60}, 1e-3f},
        {{-30, 10, 0}, {330, 10, 0}, 1e-3f},
        {{0, -90, 0}, {0, 270, 0}, 1e-3f},
        {{0, 0, 0}, {0, 0, 0}, 1e-3f},
        {{10, 200, 350}, {10, 200, 350}, 1e-3f},
        // At x = 90 only y - z is defined; z folds into y.
        {{90, 30, 0}, {90, 30, 0}, 0.05f},
        {{90, 30, 20}, {90, 10, 0}, 0.05f},
    };
    for (const auto& c : cases) {
        Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        EXPECT_TRUE(Near(e, c.out, c.tol)) << c.in;
        // Compared as rotations too: where the angles come back different from those put in, they
        // must still describe the same turn.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), Quaternion::Euler(c.in), 0.05f)) << c.in;
    }
}

TEST(Quaternion, LookRotationTable) {
    struct Case {
        Vector3 forward, up;
        Vector3 expectedEuler;
    };
    // The forward vector need not have length 1: (0, -1, 1) gives a pitch of 45 down. With right
    // as the up vector the view rolls by 270, which carries up over to right. A zero forward gives
    // no rotation.
    const Case cases[] = {
        {Vector3::forward(), Vector3::up(), {0, 0, 0}},
        {Vector3::right(), Vector3::up(), {0, 90, 0}},
        {Vector3::back(), Vector3::up(), {0, 180, 0}},
        {{0, -1, 1}, Vector3::up(), {45, 0, 0}},
        {Vector3::forward(), Vector3::right(), {0, 0, 270}},
        // Looking straight down or up with the default up: the device pitched from level.
        {Vector3::down(), Vector3::up(), {90, 0, 0}},
        {Vector3::up(), Vector3::up(), {270, 0, 0}},
        {Vector3::zero(), Vector3::up(), {0, 0, 0}},
    };
    for (const auto& c : cases) {
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_TRUE(SameRotation(q, Quaternion::Euler(c.expectedEuler))) << c.forward << c.up;
        // A zero vector has no direction to look along, so the check of the turned forward axis
        // would fail for it.
        if (c.forward != Vector3::zero()) {
            EXPECT_TRUE(Near(q * Vector3::forward(), c.forward.normalized()));
        }
    }
}

TEST(Quaternion, AngleTable) {
    struct Case {
        Quaternion a, b;
        float degrees;
    };
    // The angle is that of the shorter way round, so a yaw of 270 is 90 away from identity. For
    // the zero quaternion the dot product is 0, and 2 * acos(0) gives 180.
    const Case cases[] = {
        {Quaternion::identity(), Quaternion::Euler(0, 90, 0), 90},
        {Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 40, 0), 30},
        {Quaternion::identity(), Quaternion::Euler(0, 270, 0), 90},
        // The zero quaternion is 180 degrees from everything.
        {Quaternion(0, 0, 0, 0), Quaternion::identity(), 180},
        {Quaternion(0, 0, 0, 0), Quaternion::Euler(20, 30, 40), 180},
        // q and -q are the same rotation.
        {Quaternion::Euler(0, 90, 0), Quaternion(0, -0.7071068f, 0, -0.7071068f), 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Quaternion::Angle(c.a, c.b), c.degrees, 0.02f) << c.a << " " << c.b;
    }
}

TEST(Quaternion, SlerpAndLerp) {
    Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0, 22.5f, 0)));
    // The factor is clamped to 1, so the result stops at b.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b));
    // Component-wise: (0, .1768, 0, .9268) normalised, a 21.60 degree turn rather than 22.5.
    Quaternion l = Quaternion::Lerp(a, b, 0.25f);
    // The length before normalising is about 0.9435, and 0.1768 / 0.9435 = 0.1874.
    EXPECT_NEAR(l.y, 0.18737f, 1e-4f);
    EXPECT_NEAR(l.w, 0.98229f, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(a, l), 21.60f, 0.02f);
    // Both take the shorter way when b is given with the opposite sign.
    Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    // The dot product of a and negB is -0.7071; without a change of sign the blend would go the
    // long way round.
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, negB, 0.25f), l));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0.0f), a));
}

TEST(Quaternion, InverseFromToAndRotateTowards) {
    Quaternion q = Quaternion::Euler(20, 30, 40);
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity()));
    // The inverse stands on the left because the right operand is applied first; it undoes q
    // whatever the length of the vector.
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), {1, 2, 3}));
    EXPECT_TRUE(
        Near(Quaternion::FromToRotation(Vector3::forward(), Vector3::up()) * Vector3::forward(),
             Vector3::up()));
    // Opposite vectors share no single axis to turn about, so the check is on where forward ends
    // up and not on the rotation chosen.
    EXPECT_TRUE(
        Near(Quaternion::FromToRotation(Vector3::forward(), Vector3::back()) * Vector3::forward(),
             Vector3::back()));
    // The last argument is the largest step in degrees: the target is 90 away, so the turn stops
    // at 30.
    Quaternion r =
        Quaternion::RotateTowards(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 30);
    EXPECT_TRUE(SameRotation(r, Quaternion::Euler(0, 30, 0)));
    // An axis of length zero cannot be normalised; the result is no rotation, whatever the angle.
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(90, Vector3::zero()), Quaternion::identity()));
}
