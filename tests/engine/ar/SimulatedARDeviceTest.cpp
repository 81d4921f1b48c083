/*
 * Drives a simulated AR device through a small made-up room and checks the planes it has found,
 * the hits of a ray and its own pose. A plane of the room is found when Update runs with detection
 * on while the camera sees it within range, or at once through RevealAllPlanes. Found planes
 * gather in planes(), and Raycast answers from those, not from the room. The tests therefore set a
 * pose, call Update and then read the result.
 */
#include <gtest/gtest.h>

#include "engine/ar/SimulatedARDevice.h"
#include "support/MathExpect.h"

using namespace engine;
using namespace engine::ar;
using testsupport::Near;

namespace {
Room FloorAndTable() {
    Room room;
    room.planes.push_back({"floor", Pose({0, -1.4f, 0}, Quaternion::identity()), {10, 10}});
    room.planes.push_back({"table", Pose({0, -0.6f, 2}, Quaternion::identity()), {1, 1}});
    // A wall 4 m ahead facing the device.
    room.planes.push_back({"wall", Pose({0, 0, 4}, Quaternion::Euler(-90, 0, 0)), {10, 3}});
    return room;
}
}  // namespace

TEST(SimulatedARDevice, FindsPlanesOnlyOnceTheCameraSeesThem) {
    SimulatedARDevice device(FloorAndTable());
    // A negative angle about x tilts the view up and a positive one tilts it down.
    device.SetDevicePose({{0, 0, 0}, Quaternion::Euler(-80, 0, 0)});  // looking at the ceiling
    device.Update(1 / 60.0f);
    EXPECT_TRUE(device.planes().empty());

    device.SetDevicePose({{0, 0, 0}, Quaternion::Euler(80, 0, 0)});  // looking at the floor
    device.Update(1 / 60.0f);
    ASSERT_EQ(device.planes().size(), 1u);
    EXPECT_EQ(device.planes()[0].name, "floor");
    EXPECT_EQ(device.planes()[0].alignment, PlaneAlignment::HorizontalUp);

    // With detection off, a plane that comes into view is not added, while the floor found earlier
    // stays in the list.
    device.SetPlaneDetectionEnabled(false);
    device.SetDevicePose({{0, 0, 0}, Quaternion::identity()});  // the wall straight ahead
    device.Update(1 / 60.0f);
    EXPECT_EQ(device.planes().size(), 1u);
    device.SetPlaneDetectionEnabled(true);
    device.Update(1 / 60.0f);
    ASSERT_EQ(device.planes().size(), 2u);
    // The list follows the order of discovery, not the order of the room: the wall is third in the
    // room but second here, as the table has not been found.
    EXPECT_EQ(device.planes()[1].name, "wall");
    EXPECT_EQ(device.planes()[1].alignment, PlaneAlignment::Vertical);
}

TEST(SimulatedARDevice, PlanesBeyondRangeStayHidden) {
    Room room;
    room.planes.push_back({"far floor", Pose({0, -1.4f, 20}, Quaternion::identity()), {2, 2}});
    SimulatedARDevice device(room);
    // Looking 4 degrees down, the line of sight drops 20 * tan(4°), about 1.4, over 20 units, so
    // the camera aims at the middle of the plane. Distance is then the one thing that hides it.
    device.SetDevicePose({{0, 0, 0}, Quaternion::Euler(4, 0, 0)});
    device.Update(0.016f);
    EXPECT_TRUE(device.planes().empty());
    // The new range takes effect at the next Update without a new pose.
    device.detectionRange = 30;
    device.Update(0.016f);
    EXPECT_EQ(device.planes().size(), 1u);
}

TEST(SimulatedARDevice, RaycastReturnsFoundPlanesNearestFirstFromTheFront) {
    SimulatedARDevice device(FloorAndTable());
    std::vector<XRRaycastHit> hits;
    Ray down({0, 0, 2}, {0, -1, 0});
    EXPECT_FALSE(device.Raycast(down, TrackableType::Planes, hits)) << "nothing found yet";
    device.RevealAllPlanes();

    ASSERT_TRUE(device.Raycast(down, TrackableType::PlaneWithinPolygon, hits));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NEAR(hits[0].distance, 0.6f, 1e-5);
    EXPECT_TRUE(Near(hits[0].pose.position, {0, -0.6f, 2}));
    EXPECT_EQ(hits[0].hitType, TrackableType::PlaneWithinPolygon);
    EXPECT_NEAR(hits[1].distance, 1.4f, 1e-5);

    // Seen from below, a floor is not hit.
    hits.clear();
    EXPECT_FALSE(device.Raycast(Ray({0, -2, 0}, {0, 1, 0}), TrackableType::Planes, hits));

    // Outside the table's rectangle only the infinite kind hits it.
    hits.clear();
    // At x = 3 the ray misses the table, which reaches from -0.5 to 0.5, but falls within the
    // floor, which reaches from -5 to 5.
    Ray beside({3, 0, 2}, {0, -1, 0});
    ASSERT_TRUE(device.Raycast(beside, TrackableType::PlaneWithinPolygon, hits));
    EXPECT_EQ(hits.size(), 1u);
    hits.clear();
    ASSERT_TRUE(device.Raycast(beside, TrackableType::PlaneWithinInfinity, hits));
    // The two hits are the table's plane, extended sideways, and the floor. The wall's plane runs
    // parallel to the ray and adds none.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].hitType, TrackableType::PlaneWithinInfinity);

    hits.clear();
    EXPECT_FALSE(device.Raycast(down, TrackableType::FeaturePoint, hits));
}

TEST(SimulatedARDevice, GlideMovesEvenlyOverFrames) {
    SimulatedARDevice device(Room::Default());
    device.SetPlaneDetectionEnabled(false);
    // The second argument counts Update calls, not seconds. One call covers a quarter of the way:
    // z goes from 0 to 1 and the turn from 0 to 90 / 4 = 22.5 degrees.
    device.GlideTo({{0, 0, 4}, Quaternion::Euler(0, 90, 0)}, 4);
    device.Update(0.016f);
    EXPECT_TRUE(Near(device.devicePose().position, {0, 0, 1}));
    EXPECT_TRUE(
        testsupport::SameRotation(device.devicePose().rotation, Quaternion::Euler(0, 22.5f, 0)));
    // Three calls would finish the glide; the two extra ones show that it stops at the target and
    // does not run past it.
    for (int i = 0; i < 5; ++i)
        device.Update(0.016f);
    EXPECT_TRUE(Near(device.devicePose().position, {0, 0, 4}));
}
