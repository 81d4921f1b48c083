/*
 * Checks planes, boxes, rays, view frustums and colour blending against values worked out by hand.
 * The tables include misses and touching cases next to plain hits, because callers depend on what
 * is returned there too. Planes measure signed distance, positive on the side the normal points
 * to, and the frustum test builds on that with normals that point inwards.
 */
#include <gtest/gtest.h>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/GeometryUtility.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "support/MathExpect.h"

using namespace engine;
using testsupport::Near;

TEST(Plane, DistanceSideAndClosestPoint) {
    // The normal is given with length 3 and stored with length 1. The distance is minus the dot
    // product of normal and point, here -2, so a point at y = 5 lies 5 - 2 = 3 above the plane.
    Plane p(Vector3::up() * 3, Vector3{0, 2, 0});
    EXPECT_EQ(p.normal, Vector3::up());
    EXPECT_FLOAT_EQ(p.distance, -2.0f);
    EXPECT_FLOAT_EQ(p.GetDistanceToPoint({4, 5, 4}), 3.0f);
    EXPECT_TRUE(p.GetSide({0, 2.1f, 0}));
    EXPECT_FALSE(p.GetSide({0, 1, 0}));
    EXPECT_TRUE(p.SameSide({0, 0, 0}, {0, 1, 0}));
    EXPECT_FALSE(p.SameSide({0, 0, 0}, {0, 3, 0}));
    EXPECT_TRUE(Near(p.ClosestPointOnPlane({1, 5, 1}), {1, 2, 1}));
    // The order of the three points picks the side: swapping two of them would turn the normal
    // down.
    EXPECT_TRUE(Near(Plane({0, 0, 0}, {0, 0, 1}, {1, 0, 0}).normal, Vector3::up()));
    EXPECT_FLOAT_EQ(p.flipped().GetDistanceToPoint({0, 5, 0}), -3.0f);
}

TEST(Plane, RaycastTable) {
    Plane floor(Vector3::up(), Vector3{0, -1.4f, 0});
    struct Case {
        Ray ray;
        bool hit;
        float enter;
    };
    // Directions are normalised, so enter is a true length: the slanted ray travels 1.4 * √2 =
    // 1.9799. A ray leading away misses yet still reports the negative distance, and a parallel
    // one reports 0.
    const Case cases[] = {
        {Ray({0, 0, 0}, {0, -1, 0}), true, 1.4f},
        {Ray({0, 0, 0}, {0, -1, 1}), true, 1.979899f},
        {Ray({0, 0, 0}, {0, 1, 0}), false, -1.4f},
        {Ray({0, 0, 0}, {1, 0, 0}), false, 0.0f},
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, which shows that a miss writes it as well.
        float enter = 99;
        EXPECT_EQ(floor.Raycast(c.ray, enter), c.hit) << c.ray.direction;
        EXPECT_NEAR(enter, c.enter, 1e-4f) << c.ray.direction;
    }
}

TEST(Bounds, MinMaxContainsAndEncapsulate) {
    // The second argument is the full size, so the box reaches half of it, (1, 2, 3), to either
    // side of the centre.
    Bounds b({1, 1, 1}, {2, 4, 6});
    EXPECT_EQ(b.min(), Vector3(0, -1, -2));
    EXPECT_EQ(b.max(), Vector3(2, 3, 4));
    EXPECT_TRUE(b.Contains({2, 3, 4}));
    EXPECT_FALSE(b.Contains({2.01f, 3, 4}));
    b.Encapsulate(Vector3{5, 0, 0});
    EXPECT_EQ(b.max().x, 5);
    EXPECT_EQ(b.center.x, 2.5f);
    // Boxes that just touch at x = 1 count as intersecting.
    EXPECT_TRUE(Bounds({0, 0, 0}, {2, 2, 2}).Intersects(Bounds({2, 0, 0}, {2, 2, 2})));
    EXPECT_FALSE(Bounds({0, 0, 0}, {2, 2, 2}).Intersects(Bounds({2.1f, 0, 0}, {2, 2, 2})));
    EXPECT_FLOAT_EQ(Bounds({0, 0, 0}, {2, 2, 2}).SqrDistance({3, 0, 0}), 4.0f);
}

TEST(Bounds, IntersectRayTable) {
    Bounds b({0, 0, 0}, {2, 2, 2});
    struct Case {
        Ray ray;
        bool hit;
        float distance;
    };
    // A ray starting inside reports 0. The one at y = 2 passes above the box, whose top is at 1,
    // and the diagonal enters at (-1, -1, 0) after 4 * √2.
    const Case cases[] = {
        {Ray({-5, 0, 0}, {1, 0, 0}), true, 4},          {Ray({0, 0, 0}, {0, 1, 0}), true, 0},
        {Ray({-5, 2, 0}, {1, 0, 0}), false, 0},         {Ray({5, 0, 0}, {1, 0, 0}), false, 0},
        {Ray({-5, -5, 0}, {1, 1, 0}), true, 5.656854f},
    };
    for (const auto& c : cases) {
        float d = -1;
        EXPECT_EQ(b.IntersectRay(c.ray, d), c.hit) << c.ray.origin;
        if (c.hit) {
            EXPECT_NEAR(d, c.distance, 1e-4f) << c.ray.origin;
        }
    }
}

TEST(GeometryUtility, FrustumPlanesOfACameraLookingAlongZ) {
    // A camera at the origin looking along +z: camera space flips z.
    Matrix4x4 view = Matrix4x4::Scale({1, 1, -1});
    // The view is applied first, so the planes extracted from the product are in world space.
    Matrix4x4 m = Matrix4x4::Perspective(90, 1, 1, 10) * view;
    auto planes = GeometryUtility::CalculateFrustumPlanes(m);
    EXPECT_TRUE(Near(planes[0].normal, {0.7071068f, 0, 0.7071068f}));   // left
    EXPECT_TRUE(Near(planes[1].normal, {-0.7071068f, 0, 0.7071068f}));  // right
    EXPECT_TRUE(Near(planes[2].normal, {0, 0.7071068f, 0.7071068f}));   // bottom
    EXPECT_TRUE(Near(planes[4].normal, {0, 0, 1}));                     // near
    EXPECT_NEAR(planes[4].distance, -1, 1e-5);
    EXPECT_TRUE(Near(planes[5].normal, {0, 0, -1}));  // far
    EXPECT_NEAR(planes[5].distance, 10, 1e-4);

    struct Case {
        Bounds box;
        bool visible;
    };
    // The box at x = 5.4 still reaches in to 4.9, inside the right edge x = z. The one at z = 10.6
    // begins at 10.1, past the far plane, and the small one ends at 0.7, before the near plane. A
    // box that encloses the camera is visible.
    const Case cases[] = {
        {Bounds({0, 0, 5}, {1, 1, 1}), true},
        {Bounds({0, 0, -5}, {1, 1, 1}), false},
        {Bounds({20, 0, 5}, {1, 1, 1}), false},
        {Bounds({5.4f, 0, 5}, {1, 1, 1}), true},
        {Bounds({0, 0, 10.6f}, {1, 1, 1}), false},
        {Bounds({0, 0, 0.6f}, {0.2f, 0.2f, 0.2f}), false},
        {Bounds({0, 0, 0}, {100, 100, 100}), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GeometryUtility::TestPlanesAABB(planes, c.box), c.visible) << c.box.center;
    }
}

TEST(Color, LerpClamps) {
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 2.0f), Color::white());
}
