#pragma once
#include "engine/ar/ARTypes.h"
#include "engine/core/Component.h"

namespace engine::ar {

// The scene object of one found plane; its transform carries the plane's pose.
class ARPlane : public Component {
  public:
    ARPlane() = default;
    ARPlane(const ARPlane&) = default;

    TrackableId trackableId = kInvalidTrackableId;
    PlaneAlignment alignment = PlaneAlignment::None;
    Vector2 size;  // metres along the object's x and z axes

    [[nodiscard]] Vector3 normal() const;
    [[nodiscard]] Vector3 center() const;
};

}  // namespace engine::ar
