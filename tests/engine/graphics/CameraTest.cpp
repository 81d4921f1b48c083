/*
 * Checks a camera's geometry with numbers worked out by hand: points between world, viewport and
 * screen, rays, projection overrides, frustum culling, an oblique near plane, and the choice of
 * the main camera. The fixture builds an engine and then one camera at (0, 1, 0) looking along +z,
 * which the tests change freely because gtest builds a fresh fixture for each. The expected values
 * rest on a 60 degree vertical view, near and far planes at 0.3 and 1000, and the 1080 x 1920
 * screen.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "support/MathExpect.h"

using namespace engine;
using testsupport::Near;

namespace {
class CameraTest : public ::testing::Test {
  protected:
    // The eye stands at y = 1, so world y = 1 is the middle of the view, and a conversion that
    // forgot the camera's position would miss the tables below.
    void SetUp() override {
        GameObject* g = GameObject::Create("cam");
        g->transform()->SetPosition({0, 1, 0});
        cam = g->AddComponent<Camera>();
    }
    Engine eng;  // 1080 x 1920 screen
    Camera* cam = nullptr;
    // Half the view at 5 m: height 5 tan 30, width that times 1080 / 1920.
    const float halfH = 2.8867513f, halfW = 2.8867513f * 0.5625f;
};
}  // namespace

TEST_F(CameraTest, ViewportAndScreenPointsTable) {
    EXPECT_FLOAT_EQ(cam->aspect(), 0.5625f);
    struct Case {
        Vector3 world, viewport;
    };
    // Viewport z is the distance in front of the eye, not a 0 to 1 depth. A quarter of the view's
    // width right of the centre gives 0.5 + 0.25 = 0.75, and a quarter of its height down gives
    // 0.25.
    const Case cases[] = {
        {{0, 1, 5}, {0.5f, 0.5f, 5}},   {{0, 1 + halfH, 5}, {0.5f, 1, 5}},
        {{-halfW, 1, 5}, {0, 0.5f, 5}}, {{halfW / 2, 1 - halfH / 2, 5}, {0.75f, 0.25f, 5}},
        {{0, 1, -3}, {0.5f, 0.5f, -3}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(cam->WorldToViewportPoint(c.world), c.viewport)) << c.world;
        // The way back is checked for points in front of the eye; the row at depth -3 uses the
        // centre at depth 1 instead, which is world (0, 1, 1).
        EXPECT_TRUE(
            Near(cam->ViewportToWorldPoint(c.viewport.z > 0 ? c.viewport : Vector3(0.5f, 0.5f, 1)),
                 c.viewport.z > 0 ? c.world : Vector3(0, 1, 1), 1e-3f))
            << c.world;
    }
    EXPECT_TRUE(Near(cam->WorldToScreenPoint({0, 1, 5}), {540, 960, 5}, 1e-2f));
    EXPECT_TRUE(Near(cam->WorldToScreenPoint({halfW, 1 + halfH, 5}), {1080, 1920, 5}, 0.05f));
}

TEST_F(CameraTest, RaysFollowTheCameraPose) {
    Ray centre = cam->ScreenPointToRay({540, 960, 0});
    EXPECT_TRUE(Near(centre.direction, Vector3::forward()));
    EXPECT_TRUE(Near(centre.origin, {0, 1, 0.3f}));  // on the near plane
    cam->transform()->SetRotation(Quaternion::Euler(90, 0, 0));
    EXPECT_TRUE(Near(cam->ViewportPointToRay({0.5f, 0.5f, 0}).direction, Vector3::down()));
    // Pitched by 90 degrees the camera looks down from y = 1, so y = -1 lies 2 in front of it.
    EXPECT_TRUE(Near(cam->WorldToViewportPoint({0, -1, 0}), {0.5f, 0.5f, 2}));
    Ray corner = cam->ViewportPointToRay({1, 1, 0});
    EXPECT_TRUE(Near(corner.GetPoint(1) - corner.origin, corner.direction));
    // The corner ray stays on the corner of the view; depth counts from the eye.
    EXPECT_TRUE(Near(cam->WorldToViewportPoint(corner.GetPoint(5)),
                     {1, 1, 0.3f - 5 * corner.direction.y}, 1e-2f));
}

TEST_F(CameraTest, AspectTargetAndCustomProjection) {
    cam->SetTargetSize(400, 200);
    EXPECT_EQ(cam->pixelWidth(), 400);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    cam->SetAspect(1.0f);
    EXPECT_FLOAT_EQ(cam->projectionMatrix()(0, 0), cam->projectionMatrix()(1, 1));
    // Dropping the fixed aspect goes back to the target's size, and a target of 0 x 0 goes back to
    // the screen: 1080 / 1920 = 0.5625.
    cam->ResetAspect();
    cam->SetTargetSize(0, 0);
    EXPECT_FLOAT_EQ(cam->aspect(), 0.5625f);

    Matrix4x4 custom = Matrix4x4::Perspective(90, 1, 1, 10);
    cam->SetProjectionMatrix(custom);
    EXPECT_TRUE(cam->hasCustomProjection());
    // With 90 degrees and aspect 1 the view at depth 5 reaches 5 to each side, so x = 5 lands on
    // the right edge.
    EXPECT_TRUE(Near(cam->WorldToViewportPoint({5, 1, 5}), {1, 0.5f, 5}));
    cam->fieldOfView = 20;  // ignored while a projection is set
    EXPECT_EQ(cam->projectionMatrix(), custom);
    // The field of view set in the meantime was kept and takes effect now.
    cam->ResetProjectionMatrix();
    EXPECT_NEAR(cam->projectionMatrix()(1, 1), 5.6712818f, 1e-4);  // 1 / tan 10
}

TEST_F(CameraTest, FrustumPlanesAndBoxTest) {
    // Plane 4 is the near one and plane 5 the far one, with normals pointing into the view: the
    // eye is 0.3 outside the near plane.
    auto planes = cam->CalculateFrustumPlanes();
    EXPECT_TRUE(Near(planes[4].normal, Vector3::forward()));
    EXPECT_NEAR(planes[4].GetDistanceToPoint({0, 1, 0}), -0.3f, 1e-4);
    EXPECT_NEAR(planes[5].GetDistanceToPoint({0, 1, 0}), 1000, 0.5f);  // float matrix rows
    struct Case {
        Bounds box;
        bool visible;
    };
    // The second argument is the full size, so a box of 0.2 reaches 0.1 from its centre. At halfW
    // + 0.2 its near side is still 0.1 outside; at halfW + 0.05 it reaches 0.05 inside.
    const Case cases[] = {
        {Bounds({0, 1, 5}, {0.2f, 0.2f, 0.2f}), true},
        {Bounds({0, 1, -5}, {1, 1, 1}), false},
        {Bounds({halfW + 0.2f, 1, 5}, {0.2f, 0.2f, 0.2f}), false},
        {Bounds({halfW + 0.05f, 1, 5}, {0.2f, 0.2f, 0.2f}), true},  // crosses the right plane
        {Bounds({0, 1, 1001}, {1, 1, 1}), false},
        {Bounds({0, 1, 0.1f}, {0.1f, 0.1f, 0.1f}), false},  // before the near plane
    };
    for (const auto& c : cases)
        EXPECT_EQ(cam->IsVisible(c.box), c.visible) << c.box.center;
}

TEST_F(CameraTest, ObliqueMatrixClipsAtAWorldPlane) {
    // Keep what lies beyond the world plane z = 4: in camera space z = -4, kept side -z - 4 > 0.
    Vector4 worldPlane{0, 0, 1, -4};
    // Planes transform by the inverse transpose of the matrix that moves points.
    Vector4 camPlane = cam->worldToCameraMatrix().inverse().transpose() * worldPlane;
    Matrix4x4 oblique = cam->CalculateObliqueMatrix(camPlane);
    Vector3 onPlane = cam->worldToCameraMatrix().MultiplyPoint3x4({0.5f, 1.2f, 4});
    // The oblique matrix puts the given plane where the near plane was, at clip depth -1; what
    // lies before it falls below -1.
    EXPECT_NEAR(oblique.MultiplyPoint(onPlane).z, -1, 1e-3);
    Vector3 before = cam->worldToCameraMatrix().MultiplyPoint3x4({0, 1, 3});
    EXPECT_LT(oblique.MultiplyPoint(before).z, -1);
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    cam->gameObject()->tag = Camera::kMainCameraTag;
    EXPECT_EQ(Camera::main(), cam);
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject* other = GameObject::Create("other");
    other->tag = Camera::kMainCameraTag;
    auto* second = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), second);
    // The list leaves out the disabled camera, though its object still exists.
    EXPECT_EQ(Camera::allCameras().size(), 1u);
}
