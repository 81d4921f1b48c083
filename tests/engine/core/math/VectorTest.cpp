/*
 * Checks vector products, angles, interpolation, projection and indexing. Angles are in degrees,
 * and the cases with zero vectors pin down results that a plain division by the length would turn
 * into NaN.
 */
#include <gtest/gtest.h>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "support/MathExpect.h"

using namespace engine;
using testsupport::Near;

TEST(Vector3, CrossFollowsTheLeftHandedAxes) {
    EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
    EXPECT_EQ(Vector3::Cross(Vector3::forward(), Vector3::right()), Vector3::up());
}

TEST(Vector3, AngleTable) {
    struct Case {
        Vector3 a, b;
        float degrees;
    };
    // Lengths do not matter, as (0,0,2) and (0,0,5) show, and a zero vector gives 0. In the last
    // case the cosine is -1 / 3, hence 109.4712.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 90}, {{1, 0, 0}, {1, 1, 0}, 45}, {{1, 0, 0}, {-1, 0, 0}, 180},
        {{0, 0, 2}, {0, 0, 5}, 0},  {{1, 0, 0}, {0, 0, 0}, 0},  {{1, 1, 1}, {-1, -1, 1}, 109.4712f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.degrees, 2e-3f) << c.a << " " << c.b;
    }
}

TEST(Vector3, SignedAngleFollowsTheRotationSense) {
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90,
                1e-4);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90,
                1e-4);
    // The sign depends on the axis: the same turn seen from the opposite side counts as negative.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::down()), -90,
                1e-4);
}

TEST(Vector3, LerpClampsAndLerpUnclampedExtrapolates) {
    Vector3 a{0, 0, 0}, b{2, 4, -2};
    EXPECT_EQ(Vector3::Lerp(a, b, 0.25f), Vector3(0.5f, 1, -0.5f));
    EXPECT_EQ(Vector3::Lerp(a, b, 1.5f), b);
    EXPECT_EQ(Vector3::Lerp(a, b, -1.0f), a);
    // 1.5 times b, half a length past the end, where Lerp stops at b.
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 1.5f), Vector3(3, 6, -3));
}

TEST(Vector3, ProjectionsAndMoveTowards) {
    // The normal may have any length but zero: here it is 2 long, and still exactly the y part is
    // removed.
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane({1, 2, 3}, {0, 2, 0}), {1, 0, 3}));
    EXPECT_TRUE(Near(Vector3::Project({1, 2, 3}, {0, 0, 5}), {0, 0, 3}));
    EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 3), {0, 0, 3}));
    // The step of 3 is longer than the way left, so it ends on the target and does not overshoot.
    EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {0, 0, 1}, 3), {0, 0, 1}));
    EXPECT_EQ(Vector3(0, 0, 0).normalized(), Vector3::zero());
    EXPECT_FLOAT_EQ(Vector3::SqrDistance({1, 2, 3}, {1, 0, 3}), 4.0f);
}

TEST(Vector3, IndexerReadsComponentsAndRejectsOthers) {
    Vector3 v{1, 2, 3};
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[2], 3);
    v[1] = 7;
    EXPECT_EQ(v.y, 7);
    // The index is checked at both ends. The cast to void discards the value, since the throw is
    // what counts.
    EXPECT_THROW((void)v[3], std::out_of_range);
    EXPECT_THROW((void)v[-1], std::out_of_range);
}

TEST(Vector2, SignedAngleIsCounterclockwisePositive) {
    struct Case {
        Vector2 from, to;
        float degrees;
    };
    // Opposite vectors give +180, not -180, and a zero vector gives 0. In the last case the
    // lengths are 2 and 2 and the dot product is -2, so the cosine is -0.5 and the angle 120.
    const Case cases[] = {
        {{-1, 0}, {0, -1}, 90}, {{-1, 0}, {0, 1}, -90},          {{1, 0}, {-1, 0}, 180},
        {{1, 0}, {1, 1}, 45},   {{-1, 0}, {-1, 0}, 0},           {{1, 0}, {1, -1}, -45},
        {{0, 0}, {1, 0}, 0},    {{2, 0}, {-1, 1.7320508f}, 120},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Vector2::SignedAngle(c.from, c.to), c.degrees, 2e-3f) << c.from << " " << c.to;
    }
}

TEST(Vector2, LerpNormalizedAndIndexer) {
    EXPECT_EQ(Vector2::Lerp({0, 0}, {4, 2}, 0.5f), Vector2(2, 1));
    EXPECT_EQ(Vector2::Lerp({0, 0}, {4, 2}, 3.0f), Vector2(4, 2));
    // The length is √(9 + 16) = 5, so the parts are 3 / 5 and 4 / 5.
    EXPECT_TRUE(Near(Vector2(3, 4).normalized(), {0.6f, 0.8f}));
    EXPECT_FLOAT_EQ(Vector2(3, 4).magnitude(), 5.0f);
    EXPECT_THROW((void)Vector2(1, 2)[2], std::out_of_range);
}

TEST(Vector4, DotAndIndexer) {
    Vector4 a{1, 2, 3, 4}, b{4, 3, 2, 1};
    // 1*4 + 2*3 + 3*2 + 4*1 = 20; the fourth component counts like the others.
    EXPECT_FLOAT_EQ(Vector4::Dot(a, b), 20.0f);
    EXPECT_EQ(a[3], 4);
    EXPECT_THROW((void)a[4], std::out_of_range);
}
