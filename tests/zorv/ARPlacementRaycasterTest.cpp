/*
 * Tests how ARPlacementRaycaster casts from a fixed screen point onto the planes of a simulated AR
 * device, and what it keeps of an earlier hit. The fixture builds session, camera and raycast
 * manager, points the camera at the floor and steps once so that the floor is found. The tests
 * then either let engine frames run the repeating cast or call FilterNewRaycastHits directly.
 */
#include <gtest/gtest.h>

#include "engine/ar/ARRaycastManager.h"
#include "engine/ar/ARSession.h"
#include "engine/ar/SimulatedARDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "support/MathExpect.h"
#include "zorv/Errors.h"
#include "zorv/RepeatingRaycasters/ARPlacementRaycaster.h"

using namespace engine;
using namespace ZORV::RepeatingRaycasters;
using testsupport::Near;

namespace {
class ARPlacementRaycasterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Odd sizes make the truncation visible: the halves are 540.5 and 960.5, and the tests
        // expect (540, 960).
        Screen::SimulateSize(1081, 1921);
        GameObject* origin = GameObject::Create("AR Session Origin");
        session = origin->AddComponent<ar::ARSession>();
        camera = GameObject::Create("AR Camera", origin->transform())->AddComponent<Camera>();
        session->camera = camera;
        manager = origin->AddComponent<ar::ARRaycastManager>();
        session->simulatedDevice()->SetDevicePose({{0, 0, 0}, Quaternion::Euler(90, 0, 0)});
        eng.Step();  // the floor below is found

        object = GameObject::Create("placement");
        // Kept inactive while it is wired up, so that camera and manager are in place when the
        // raycaster is first enabled.
        object->SetActive(false);
        raycaster = object->AddComponent<ARPlacementRaycaster>();
        raycaster->raycastCamera = camera;
        raycaster->arRaycastManager = manager;
        object->SetActive(true);
    }
    Engine eng;
    ar::ARSession* session = nullptr;
    Camera* camera = nullptr;
    ar::ARRaycastManager* manager = nullptr;
    GameObject* object = nullptr;
    ARPlacementRaycaster* raycaster = nullptr;
};
}  // namespace

TEST_F(ARPlacementRaycasterTest, CastsThroughTheTruncatedScreenCentre) {
    EXPECT_EQ(raycaster->screenPoint, Vector2(540, 960));
    EXPECT_EQ(raycaster->camera(), camera);
    EXPECT_EQ(raycaster->origin(), camera->transform());
    eng.RunFrames(31);  // the first cycle after half a second
    EXPECT_TRUE(raycaster->hasHit());
    // The camera looks straight down from the origin, so the hit lies below it at floor height.
    // The truncated point is half a pixel off the centre, which the wider tolerance absorbs.
    EXPECT_TRUE(Near(raycaster->hit().position, {0, -1.4f, 0}, 1e-3f));
    // The screen turning later does not move the point.
    Screen::SimulateSize(1921, 1081);
    eng.RunFrames(30);
    EXPECT_EQ(raycaster->screenPoint, Vector2(540, 960));
}

TEST_F(ARPlacementRaycasterTest, SharedScratchListIsClearedWhenRaycastingStops) {
    raycaster->FilterNewRaycastHits();
    // The list is static and outlives the raycaster, so hits left in it would still be there for
    // the next user.
    EXPECT_EQ(ARPlacementRaycaster::arHits.size(), 1u);
    object->SetActive(false);
    EXPECT_TRUE(ARPlacementRaycaster::arHits.empty());
}

TEST_F(ARPlacementRaycasterTest, NoHitWhenTheCameraSeesNoFoundPlane) {
    // Gives the raycaster a known hit first: the miss below must clear hasHit but leave this
    // position readable.
    raycaster->ForceRegisterHit(Vector3{1, 2, 3});
    // Turned from straight down to straight up, away from the floor.
    session->simulatedDevice()->SetDevicePose({{0, 0, 0}, Quaternion::Euler(-90, 0, 0)});
    eng.Step();
    raycaster->FilterNewRaycastHits();
    EXPECT_FALSE(raycaster->hasHit());
    EXPECT_TRUE(Near(raycaster->hit().position, {1, 2, 3}));
}

TEST_F(ARPlacementRaycasterTest, MissingManagerOrCameraRaisesAndRecordsNothing) {
    raycaster->ForceRegisterHit(Vector3{1, 2, 3});
    raycaster->arRaycastManager = nullptr;
    try {
        raycaster->FilterNewRaycastHits();
        FAIL() << "expected a null-reference error";
    } catch (const ZORV::NullReferenceException& e) {
        EXPECT_NE(std::string(e.what()).find("raycast manager"), std::string::npos) << e.what();
    }
    // With the manager back in place, only the missing camera can raise the next error.
    raycaster->arRaycastManager = manager;
    raycaster->raycastCamera = nullptr;
    EXPECT_THROW(raycaster->FilterNewRaycastHits(), ZORV::NullReferenceException);
    // Neither error may touch the recorded result, so the forced hit from the start is still
    // there.
    EXPECT_TRUE(raycaster->hasHit());
    EXPECT_TRUE(Near(raycaster->hit().position, {1, 2, 3}));
}
