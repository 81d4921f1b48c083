/*
 * Drives the raycast visualizer through real engine frames and checks where it leaves its marker.
 * Hits and misses are forced by hand, then a Step lets the visualizer react before the marker's
 * pose is read. The second test covers just the lookup that fills the raycaster reference.
 */
#include <gtest/gtest.h>

#include "ZorvFixtures.h"
#include "support/MathExpect.h"
#include "zorv/RepeatingRaycasters/RepeatingRaycastVisualizer.h"

using namespace engine;
using namespace ZORV::RepeatingRaycasters;
using testsupport::Near;

TEST(Visualizer, ParksTheMarkerThenSnapsToTheFirstHitAndGlidesToLaterOnes) {
    Engine eng;
    GameObject* g = GameObject::Create("raycaster");
    // Inactive while being wired, so the marker and the listener are in place before activation.
    g->SetActive(false);
    auto* raycaster = g->AddComponent<zorvtest::ScriptedRaycaster>();
    // The fixture's rawHits stays empty; results come from the ForceRegister calls below.
    raycaster->SetRaycastWithEnabled(false);
    GameObject* marker = GameObject::Create("marker");
    marker->transform()->SetRotation(Quaternion::Euler(0, 45, 0));
    auto* vis = g->AddComponent<RepeatingRaycastVisualizer>();
    vis->Reset();
    EXPECT_EQ(vis->raycaster(), raycaster);
    vis->SetVisualizer(marker->transform());
    zorvtest::BoolLog relayed;
    vis->onHit.Add(relayed.listener());
    g->SetActive(true);

    // No frame has run yet, so the marker must already be parked at this point.
    EXPECT_TRUE(Near(marker->transform()->position(), {0, -100000, 0}));
    EXPECT_TRUE(testsupport::SameRotation(marker->transform()->rotation(), Quaternion::identity()));
    eng.Step();
    EXPECT_FALSE(marker->activeSelf());

    const Vector3 a{1, 0, 2}, b{2, 0, 2}, c{-3, 0, 1};
    const Quaternion turned = Quaternion::Euler(0, 90, 0);
    raycaster->ForceRegisterHit(a, turned);
    eng.Step();
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_TRUE(Near(marker->transform()->position(), a));
    EXPECT_TRUE(testsupport::SameRotation(marker->transform()->rotation(), turned));

    raycaster->ForceRegisterHit(b, Quaternion::identity());
    eng.Step();
    // One 1/60 s frame at rate 2.5 covers about 0.0417 of the way, so x goes from 1 to about
    // 1.042. Rotation uses rate 3, a 0.05 blend.
    const float t = (1.0f / 60.0f) * 2.5f;
    EXPECT_TRUE(Near(marker->transform()->position(), a + (b - a) * t));
    EXPECT_TRUE(testsupport::SameRotation(
        marker->transform()->rotation(),
        Quaternion::Lerp(turned, Quaternion::identity(), (1.0f / 60.0f) * 3.0f)));
    eng.RunFrames(600);
    EXPECT_TRUE(Near(marker->transform()->position(), b, 1e-3f));

    raycaster->ForceRegisterNoHit();
    eng.Step();
    EXPECT_FALSE(marker->activeSelf());
    raycaster->ForceRegisterHit(c, Quaternion::identity());
    eng.Step();
    EXPECT_TRUE(Near(marker->transform()->position(), c)) << "snaps after a gap";
    // Four results were registered but three values are expected: hit b directly follows hit a and
    // adds no entry.
    EXPECT_EQ(relayed.values, (std::vector<bool>{true, false, true}));
}

TEST(Visualizer, ResetFindsTheRaycasterOnTheNearestParent) {
    Engine eng;
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    auto* raycaster = parent->AddComponent<zorvtest::ScriptedRaycaster>();
    GameObject* child = GameObject::Create("child", parent->transform());
    auto* vis = child->AddComponent<RepeatingRaycastVisualizer>();
    vis->Reset();
    // The parent is still inactive, so the lookup has to find components on inactive objects too.
    EXPECT_EQ(vis->raycaster(), raycaster);
}
