#include <gtest/gtest.h>

#include "engine/ar/ARPlaneManager.h"
#include "engine/ar/ARRaycastManager.h"
#include "engine/ar/ARSession.h"
#include "engine/ar/SimulatedARDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "support/MathExpect.h"

using namespace engine;
using namespace engine::ar;
using testsupport::Near;

namespace {
class ARComponentsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        origin = GameObject::Create("AR Session Origin");
        session = origin->AddComponent<ARSession>();
        GameObject* camObject = GameObject::Create("AR Camera", origin->transform());
        camera = camObject->AddComponent<Camera>();
        session->camera = camera;
        planes = origin->AddComponent<ARPlaneManager>();
        raycasts = origin->AddComponent<ARRaycastManager>();
        device = session->simulatedDevice();
    }
    Engine eng;
    GameObject* origin = nullptr;
    ARSession* session = nullptr;
    Camera* camera = nullptr;
    ARPlaneManager* planes = nullptr;
    ARRaycastManager* raycasts = nullptr;
    SimulatedARDevice* device = nullptr;
};
}  // namespace

TEST_F(ARComponentsTest, CameraFollowsTheDevicePose) {
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(ARSession::current(), session);
    device->SetDevicePose({{0.5f, 0.2f, -1}, Quaternion::Euler(10, 20, 0)});
    eng.Step();
    EXPECT_TRUE(Near(camera->transform()->localPosition, {0.5f, 0.2f, -1}));
    EXPECT_TRUE(
        testsupport::SameRotation(camera->transform()->rotation(), Quaternion::Euler(10, 20, 0)));
    // The device's lens becomes the camera's projection.
    EXPECT_EQ(camera->projectionMatrix(),
              Matrix4x4::Perspective(device->fieldOfView, camera->aspect(), camera->nearClipPlane,
                                     camera->farClipPlane));
    session->SetEnabled(false);
    EXPECT_EQ(ARSession::current(), nullptr);
    device->SetDevicePose({{9, 9, 9}, Quaternion::identity()});
    eng.Step();
    EXPECT_TRUE(Near(camera->transform()->localPosition, {0.5f, 0.2f, -1}))
        << "a disabled session stands still";
}

TEST_F(ARComponentsTest, PlaneManagerListsFoundPlanesWithTheirObjects) {
    device->SetDevicePose({{0, 0, 0}, Quaternion::Euler(-80, 0, 0)});
    std::vector<std::string> added;
    planes->planesChanged.Add([&](const std::vector<ARPlane*>& list) {
        for (ARPlane* p : list)
            added.push_back(p->name);
    });
    eng.Step();
    EXPECT_TRUE(planes->trackables().empty());
    device->SetDevicePose({{0, 0, 0}, Quaternion::Euler(80, 0, 0)});
    eng.Step();
    ASSERT_EQ(planes->trackables().size(), 1u);
    ARPlane* floor = planes->trackables()[0];
    EXPECT_EQ(floor->gameObject()->name, "ARPlane floor");
    EXPECT_EQ(floor->gameObject()->transform()->parent(), origin->transform());
    EXPECT_TRUE(Near(floor->center(), {0, -1.4f, 0}));
    EXPECT_EQ(floor->alignment, PlaneAlignment::HorizontalUp);
    EXPECT_EQ(planes->GetPlane(floor->trackableId), floor);
    EXPECT_EQ(added, std::vector<std::string>{"floor"});
    eng.Step();
    EXPECT_EQ(added.size(), 1u);

    planes->SetEnabled(false);
    EXPECT_FALSE(device->planeDetectionEnabled());
    planes->SetEnabled(true);
    EXPECT_TRUE(device->planeDetectionEnabled());
    planes->SetTrackablesActive(false);
    EXPECT_FALSE(floor->gameObject()->activeSelf());
}

TEST_F(ARComponentsTest, RaycastFromTheScreenCentreHitsFoundPlanesInWorldSpace) {
    device->SetDevicePose({{0, 0, 0}, Quaternion::Euler(90, 0, 0)});
    std::vector<ARRaycastHit> hits{ARRaycastHit{}};
    const Vector2 centre{540, 960};
    EXPECT_FALSE(raycasts->Raycast(centre, hits, TrackableType::Planes));
    EXPECT_TRUE(hits.empty());
    eng.Step();  // the floor is found
    ASSERT_TRUE(raycasts->Raycast(centre, hits, TrackableType::PlaneWithinPolygon));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(Near(hits[0].pose.position, {0, -1.4f, 0}));
    EXPECT_NEAR(hits[0].distance, 1.4f, 1e-4);

    // Moving the session origin moves the whole session space.
    origin->transform()->SetPosition({0, 0, 5});
    eng.Step();
    ASSERT_TRUE(raycasts->Raycast(centre, hits, TrackableType::PlaneWithinPolygon));
    EXPECT_TRUE(Near(hits[0].pose.position, {0, -1.4f, 5}));
    EXPECT_FALSE(raycasts->Raycast(centre, hits, TrackableType::Image));
}

TEST(ARSessionFactory, ADevicePortReplacesTheSimulatedDevice) {
    struct FixedDevice final : IARDevice {
        void Update(float) override {}
        Pose devicePose() const override { return {{1, 2, 3}, Quaternion::identity()}; }
        Matrix4x4 ProjectionMatrix(float a, float n, float f) const override {
            return Matrix4x4::Perspective(40, a, n, f);
        }
        void SetPlaneDetectionEnabled(bool) override {}
        bool planeDetectionEnabled() const override { return false; }
        const std::vector<BoundedPlane>& planes() const override { return none; }
        bool Raycast(const Ray&, TrackableType, std::vector<XRRaycastHit>&) override {
            return false;
        }
        std::vector<BoundedPlane> none;
    };
    auto saved = ARSession::deviceFactory();
    ARSession::deviceFactory() = [] { return std::unique_ptr<IARDevice>(new FixedDevice()); };
    {
        Engine eng;
        GameObject* g = GameObject::Create("origin");
        auto* s = g->AddComponent<ARSession>();
        s->camera = GameObject::Create("cam", g->transform())->AddComponent<Camera>();
        eng.Step();
        EXPECT_EQ(s->simulatedDevice(), nullptr);
        EXPECT_TRUE(Near(s->camera->transform()->position(), {1, 2, 3}));
    }
    ARSession::deviceFactory() = saved;
}
