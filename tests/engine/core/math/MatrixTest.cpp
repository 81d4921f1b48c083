/*
 * Checks the storage order of 4x4 matrices, the order in which transforms combine, inversion, and
 * the two projections. Camera space looks along -z, so points in front of the camera have negative
 * z in the projection tests.
 */
#include <gtest/gtest.h>

#include "engine/math/Matrix4x4.h"
#include "support/MathExpect.h"

using namespace engine;
using testsupport::Near;

TEST(Matrix4x4, ElementsAreStoredColumnByColumn) {
    Matrix4x4 t = Matrix4x4::Translate({5, 6, 7});
    EXPECT_EQ(t(0, 3), 5);
    // The flat index is column * 4 + row, so 12 is row 0 of column 3.
    EXPECT_EQ(t[12], 5);
    EXPECT_EQ(t[14], 7);
    EXPECT_EQ(t.GetColumn(3), Vector4(5, 6, 7, 1));
    EXPECT_EQ(t.GetRow(0), Vector4(1, 0, 0, 5));
    EXPECT_EQ(t.transpose()(3, 0), 5);
    EXPECT_THROW((void)t[16], std::out_of_range);
}

TEST(Matrix4x4, TrsScalesThenRotatesThenMoves) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    // (1,0,0) -> (2,0,0) -> yaw 90 -> (0,0,-2) -> (1,2,1).
    EXPECT_TRUE(Near(m.MultiplyPoint3x4({1, 0, 0}), {1, 2, 1}));
    EXPECT_TRUE(Near(m.MultiplyPoint({1, 0, 0}), {1, 2, 1}));
    // A vector is scaled and turned but not moved, unlike the points above.
    EXPECT_TRUE(Near(m.MultiplyVector({1, 0, 0}), {0, 0, -2}));
    EXPECT_TRUE(Near(m.inverse().MultiplyPoint3x4({1, 2, 1}), {1, 0, 0}));
    EXPECT_FLOAT_EQ(m.determinant(), 8.0f);
}

TEST(Matrix4x4, ProductAppliesRightOperandFirst) {
    // (1,1,1) is scaled to (3,3,3) and then moved to (4,3,3). With the factors swapped it moves to
    // (2,1,1) first and ends at (6,3,3).
    Matrix4x4 m = Matrix4x4::Translate({1, 0, 0}) * Matrix4x4::Scale({3, 3, 3});
    EXPECT_TRUE(Near(m.MultiplyPoint({1, 1, 1}), {4, 3, 3}));
    Matrix4x4 n = Matrix4x4::Scale({3, 3, 3}) * Matrix4x4::Translate({1, 0, 0});
    EXPECT_TRUE(Near(n.MultiplyPoint({1, 1, 1}), {6, 3, 3}));
}

TEST(Matrix4x4, SingularMatrixInvertsToZero) {
    // A scale of 0 flattens y and cannot be undone; the zero matrix is the answer in place of
    // infinities.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4::zero());
    Matrix4x4 p = Matrix4x4::Perspective(60, 1.5f, 0.1f, 100);
    Matrix4x4 i = p * p.inverse();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(i(r, c), r == c ? 1 : 0, 1e-4) << r << "," << c;
    }
}

TEST(Matrix4x4, PerspectiveMapsNearToMinusOneAndFarToOne) {
    Matrix4x4 p = Matrix4x4::Perspective(90, 1, 1, 3);
    EXPECT_FLOAT_EQ(p(1, 1), 1.0f);  // 1 / tan(45)
    EXPECT_FLOAT_EQ(p(3, 2), -1.0f);
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -1}), {0, 0, -1}));
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -3}), {0, 0, 1}));
    // The divisor is -z = 2, giving x = 1 and y = 0.5. Depth is (2 * 2 - 3) / 2 = 0.5, not 0,
    // although the point is midway between the planes.
    EXPECT_TRUE(Near(p.MultiplyPoint({2, 1, -2}), {1, 0.5f, 0.5f}));
    Matrix4x4 wide = Matrix4x4::Perspective(60, 2, 0.5f, 10);
    EXPECT_NEAR(wide(1, 1), 1.7320508f, 1e-5);
    // The field of view is vertical, so the aspect of 2 halves the x factor: 1.7320508 / 2.
    EXPECT_NEAR(wide(0, 0), 0.8660254f, 1e-5);
}

TEST(Matrix4x4, OrthoMapsTheBoxToTheUnitCube) {
    Matrix4x4 o = Matrix4x4::Ortho(-2, 2, -1, 1, 1, 5);
    EXPECT_TRUE(Near(o.MultiplyPoint({2, 1, -1}), {1, 1, -1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({-2, -1, -5}), {-1, -1, 1}));
}
