#include <gtest/gtest.h>

#include "engine/math/CameraMath.h"
#include "support/MathExpect.h"

using namespace engine;
using testsupport::Near;

namespace {
// A camera at (0, 1, 0) looking along +z with a 90 degree square view, clip 1..10.
const Matrix4x4 kProj = Matrix4x4::Perspective(90, 1, 1, 10);
const Matrix4x4 kView = CameraMath::WorldToCameraMatrix({0, 1, 0}, Quaternion::identity());
}  // namespace

TEST(CameraMath, WorldToViewportPointTable) {
    struct Case {
        Vector3 world, viewport;
    };
    const Case cases[] = {
        {{0, 1, 5}, {0.5f, 0.5f, 5}},
        {{5, 1, 5}, {1, 0.5f, 5}},
        {{0, -4, 5}, {0.5f, 0, 5}},
        {{2.5f, 3.5f, 5}, {0.75f, 0.75f, 5}},
        {{0, 1, 0.5f}, {0.5f, 0.5f, 0.5f}},
        // Behind the camera the projection is mirrored and z is negative.
        {{2.5f, 1, -5}, {0.25f, 0.5f, -5}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(CameraMath::WorldToViewportPoint(kProj, kView, c.world), c.viewport))
            << c.world;
    }
}

TEST(CameraMath, ViewportRaysStartOnTheNearPlane) {
    Ray centre = CameraMath::ViewportPointToRay(kProj, kView, {0.5f, 0.5f});
    EXPECT_TRUE(Near(centre.origin, {0, 1, 1}));
    EXPECT_TRUE(Near(centre.direction, {0, 0, 1}));
    Ray corner = CameraMath::ViewportPointToRay(kProj, kView, {1, 1});
    EXPECT_TRUE(Near(corner.origin, {1, 2, 1}));
    EXPECT_TRUE(Near(corner.direction, Vector3(1, 1, 1).normalized()));

    // A turned camera: yaw 90 looks along +x.
    Matrix4x4 view = CameraMath::WorldToCameraMatrix({0, 0, 0}, Quaternion::Euler(0, 90, 0));
    Ray r = CameraMath::ViewportPointToRay(kProj, view, {0.5f, 0.5f});
    EXPECT_TRUE(Near(r.direction, {1, 0, 0}));
    EXPECT_TRUE(Near(CameraMath::WorldToViewportPoint(kProj, view, {3, 0, -3}), {1, 0.5f, 3}));
}

TEST(CameraMath, ObliqueMatrixPutsTheClipPlaneOnTheNearPlane) {
    // Keep what lies beyond camera-space z = -2 (the plane -z - 2 = 0, positive further away).
    Matrix4x4 p = Matrix4x4::Perspective(60, 1.5f, 0.3f, 100);
    Matrix4x4 o = CameraMath::CalculateObliqueMatrix(p, {0, 0, -1, -2});
    EXPECT_NEAR(o.MultiplyPoint({0.3f, -0.2f, -2}).z, -1, 1e-4);
    EXPECT_NEAR(o.MultiplyPoint({0, 0, -2}).z, -1, 1e-4);
    float beyond = o.MultiplyPoint({0, 0, -5}).z;
    EXPECT_GT(beyond, -1);
    EXPECT_LE(beyond, 1.0001f);
    EXPECT_LT(o.MultiplyPoint({0, 0, -1.5f}).z, -1);  // in front of the clip plane: clipped
    // x and y rows are untouched.
    EXPECT_EQ(o.GetRow(0), p.GetRow(0));
    EXPECT_EQ(o.GetRow(1), p.GetRow(1));
    EXPECT_EQ(o.GetRow(3), p.GetRow(3));
    // A slanted plane: points on it land on the near plane too.
    Vector4 slant{0.5f, 0, -1, -3};  // 0.5 x - z - 3 = 0
    Matrix4x4 s = CameraMath::CalculateObliqueMatrix(p, slant);
    EXPECT_NEAR(s.MultiplyPoint({2, 0.5f, -2}).z, -1, 1e-3);
    EXPECT_NEAR(s.MultiplyPoint({-2, 0, -4}).z, -1, 1e-3);
}
