#pragma once
// Raycasts from a screen point into what the AR device has found.
#include <vector>

#include "engine/ar/ARTypes.h"
#include "engine/core/Component.h"
#include "engine/math/Ray.h"

namespace engine::ar {

class ARSession;

// One hit, its pose in world space; distance from the camera.
struct ARRaycastHit {
    TrackableId trackableId = kInvalidTrackableId;
    Pose pose;
    float distance = 0;
    TrackableType hitType = TrackableType::None;
};

class ARRaycastManager : public Component {
  public:
    ARRaycastManager() = default;
    ARRaycastManager(const ARRaycastManager& other) : Component(other), session(other.session) {}

    // The session whose device and camera are used; the session on the same object when not set.
    Ref<ARSession> session;

    // Replaces `hits` with the hits of the ray from the session camera through `screenPoint`
    // (pixels), nearest first. False, with `hits` empty, when nothing is hit or there is no
    // session, device or camera.
    bool Raycast(const Vector2& screenPoint, std::vector<ARRaycastHit>& hits,
                 TrackableType trackableTypes = TrackableType::Planes);
    // The same for a world-space ray.
    bool Raycast(const Ray& ray, std::vector<ARRaycastHit>& hits,
                 TrackableType trackableTypes = TrackableType::Planes);

    void RemapReferences(const ReferenceMap& map) override;

  private:
    ARSession* ResolveSession();
    std::vector<XRRaycastHit> scratch_;
};

}  // namespace engine::ar
