#pragma once
// Value types of the AR layer, shared by the device interface and its components.
#include <cstdint>
#include <string>

#include "engine/math/Pose.h"
#include "engine/math/Vector2.h"

namespace engine::ar {

// Kinds of trackables a raycast may hit; flags.
enum class TrackableType : uint32_t {
    None = 0,
    PlaneWithinPolygon = 1,
    PlaneWithinBounds = 2,
    PlaneWithinInfinity = 4,
    PlaneEstimated = 8,
    Planes = 15,
    FeaturePoint = 16,
    Image = 32,
    AllTypes = 63,
};

constexpr TrackableType operator|(TrackableType a, TrackableType b) {
    return static_cast<TrackableType>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr TrackableType operator&(TrackableType a, TrackableType b) {
    return static_cast<TrackableType>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool HasAny(TrackableType set, TrackableType flags) {
    return (set & flags) != TrackableType::None;
}

using TrackableId = uint64_t;
constexpr TrackableId kInvalidTrackableId = 0;

enum class PlaneAlignment { None, HorizontalUp, HorizontalDown, Vertical, NotAxisAligned };

// A detected flat surface: a rectangle in the x-z plane of `pose`, normal along the pose's up.
struct BoundedPlane {
    TrackableId trackableId = kInvalidTrackableId;
    std::string name;
    Pose pose;
    Vector2 size;  // metres along the pose's x and z axes
    PlaneAlignment alignment = PlaneAlignment::None;

    [[nodiscard]] Vector3 normal() const { return pose.up(); }
    [[nodiscard]] Vector2 extents() const { return size * 0.5f; }
};

// One raycast result, in world space.
struct XRRaycastHit {
    TrackableId trackableId = kInvalidTrackableId;
    Pose pose;
    float distance = 0;
    TrackableType hitType = TrackableType::None;
};

// How well the device follows a trackable now: Limited while it is seen only partly or at a
// steep angle, None once it is lost.
enum class TrackingState { None = 0, Limited = 1, Tracking = 2 };

// A picture of the reference library found in the world: a rectangle in the x-z plane of
// `pose`, normal along the pose's up.
struct XRTrackedImage {
    TrackableId trackableId = kInvalidTrackableId;
    std::string name;  // the reference image's name
    Pose pose;
    Vector2 size;  // metres along the pose's x and z axes
    TrackingState trackingState = TrackingState::None;
};

[[nodiscard]] const char* TrackingStateName(TrackingState state);
[[nodiscard]] PlaneAlignment AlignmentOf(const Vector3& normal);
[[nodiscard]] const char* PlaneAlignmentName(PlaneAlignment alignment);

}  // namespace engine::ar
