// The placement chain end to end in the default room: AR session, plane detection, raycaster
// with filters, guesser with inspectors and the guidance messages.
#include <gtest/gtest.h>

#include "engine/ar/ARPlaneManager.h"
#include "engine/ar/ARRaycastManager.h"
#include "engine/ar/ARSession.h"
#include "engine/ar/SimulatedARDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "support/MathExpect.h"
#include "zorv/RepeatingRaycasters/ARPlacementRaycaster.h"
#include "zorv/RepeatingRaycasters/DistanceFilter.h"
#include "zorv/RepeatingRaycasters/HeightFilter.h"
#include "zorv/SurfaceGuessing/RotationSpeedInspector.h"
#include "zorv/SurfaceGuessing/SurfaceDistanceInspector.h"
#include "zorv/SurfaceGuessing/SurfaceGuesser.h"
#include "zorv/SurfaceGuessing/SurfaceGuesserMessages.h"
#include "zorv/SurfaceGuessing/SurfaceHeightInspector.h"
#include "zorv/SurfaceGuessing/SurfaceViewportInspector.h"
#include "zorv/SurfaceGuessing/TimedValidSurfaceInspector.h"

using namespace engine;
using namespace ZORV::RepeatingRaycasters;
using namespace ZORV::SurfaceGuessing;

TEST(PlacementIntegration, TurningFromTheCeilingToTheFloorFindsAPlaceAndSaysTapToPlace) {
    Engine eng;
    ar::ResetConfiguredRoom();

    GameObject* origin = GameObject::Create("AR Session Origin");
    auto* session = origin->AddComponent<ar::ARSession>();
    auto* camera = GameObject::Create("AR Camera", origin->transform())->AddComponent<Camera>();
    camera->gameObject()->tag = Camera::kMainCameraTag;
    session->camera = camera;
    origin->AddComponent<ar::ARPlaneManager>();
    auto* raycasts = origin->AddComponent<ar::ARRaycastManager>();
    ar::SimulatedARDevice* device = session->simulatedDevice();
    ASSERT_NE(device, nullptr);
    // Negative pitch looks up and positive pitch looks down, as the glide to 60 degrees below
    // shows. Starting at -80 keeps the floor out of the raycaster's reach, so the early checks can
    // rely on there being no hit.
    device->SetDevicePose({{0, 0, 0}, Quaternion::Euler(-80, 0, 0)});  // at the ceiling

    // The placement object, built inactive and switched on as the app does for placement.
    GameObject* placement = GameObject::Create("Placement");
    placement->SetActive(false);
    auto* raycaster = placement->AddComponent<ARPlacementRaycaster>();
    raycaster->raycastCamera = camera;
    raycaster->arRaycastManager = raycasts;
    placement->AddComponent<DistanceFilter>();
    placement->AddComponent<HeightFilter>();
    auto* guesser = placement->AddComponent<SurfaceGuesser>();
    guesser->SetRaycaster(raycaster);
    // Reset is called by hand on each inspector before the object is switched on, so every one
    // holds its preset values when the guesser starts to ask it.
    placement->AddComponent<SurfaceDistanceInspector>()->Reset();
    placement->AddComponent<SurfaceHeightInspector>()->Reset();
    placement->AddComponent<SurfaceViewportInspector>()->Reset();
    placement->AddComponent<RotationSpeedInspector>()->Reset();
    auto* timed = placement->AddComponent<TimedValidSurfaceInspector>();
    timed->Reset();
    auto* messages = placement->AddComponent<SurfaceGuesserMessages>();
    messages->SetSurfaceGuesser(guesser);

    // Each verdict is stored with its engine time, because the test later measures how long after
    // the first hit the surface became valid. All three listeners are attached before
    // SetActive(true), so nothing raised on waking is missed.
    std::vector<std::pair<double, bool>> validity;
    guesser->onValidSurface.Add([&](bool v) { validity.emplace_back(Time::time(), v); });
    std::vector<std::string> texts;
    messages->onInspectionMessage.Add([&](const std::string& t) { texts.push_back(t); });
    double firstHit = -1;
    raycaster->onFindHit.Add([&](bool found) {
        // -1 stands for no hit yet, so only the earliest found hit sets the time and later ones
        // leave it alone.
        if (found && firstHit < 0) firstHit = Time::time();
    });

    placement->SetActive(true);
    // The five are the distance, height, viewport, rotation speed and timed inspectors; the two
    // filters and the messages component do not count.
    ASSERT_EQ(guesser->inspectors.size(), 5u);
    eng.RunFrames(60);  // a second at the ceiling: nothing to hit
    EXPECT_FALSE(raycaster->hasHit());
    EXPECT_FALSE(guesser->passedInspection);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "Slowly scan the area until the circle appears");

    // Turn down to the floor over two seconds (70 degrees per second, under the limit).
    device->GlideTo({{0, 0, 0}, Quaternion::Euler(60, 0, 0)}, 120);
    // 120 frames cover the glide and 300 more, five seconds, leave room for the timed inspector to
    // run out once the camera is still.
    eng.RunFrames(120 + 300);

    EXPECT_GE(firstHit, 0.0) << "the raycaster found the floor";
    EXPECT_TRUE(raycaster->hasHit());
    // The camera stands at the origin pitched 60 degrees down and the floor lies 1.4 below it, so
    // the ray lands 1.4 / tan(60) = about 0.808 ahead, at (0, -1.4, 0.808).
    EXPECT_TRUE(testsupport::Near(raycaster->hit().position,
                                  {0, -1.4f, 1.4f / std::tan(60 * Mathf::Deg2Rad)}, 1e-3f));
    ASSERT_FALSE(validity.empty());
    EXPECT_EQ(validity.front().second, false);
    EXPECT_EQ(validity.back().second, true);
    // Exactly one false and then one true: the guesser raises changes of its verdict, not one per
    // frame, and the verdict does not flicker during the turn.
    EXPECT_EQ(validity.size(), 2u);
    EXPECT_GT(validity.back().first - firstHit, 1.5)
        << "valid only after the timed inspector's delay";
    EXPECT_TRUE(guesser->passedInspection);
    EXPECT_EQ(texts.back(), "Tap to place");
    EXPECT_EQ(messages->message, "Tap to place");
}
