/*
 * Casts rays against what the AR device knows and returns the hits in world space. The
 * screen-point overload builds a ray from the session's camera and passes it to the ray overload,
 * which does the device query.
 */
#include "engine/ar/ARRaycastManager.h"

#include "engine/ar/ARSession.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"

namespace engine::ar {

ARSession* ARRaycastManager::ResolveSession() {
    if (!session) session = GetComponent<ARSession>();
    if (!session) session = ARSession::current();
    return session.get();
}

bool ARRaycastManager::Raycast(const Vector2& screenPoint, std::vector<ARRaycastHit>& hits,
                               TrackableType trackableTypes) {
    // Cleared before the early returns, so a failed cast leaves no hits from an earlier call.
    hits.clear();
    ARSession* s = ResolveSession();
    Camera* cam = s ? s->camera.get() : nullptr;
    if (!cam) return false;
    Ray ray = cam->ScreenPointToRay(Vector3(screenPoint));
    // From the eye rather than the near plane, so distances are from the camera.
    ray.origin = cam->transform()->position();
    return Raycast(ray, hits, trackableTypes);
}

bool ARRaycastManager::Raycast(const Ray& ray, std::vector<ARRaycastHit>& hits,
                               TrackableType trackableTypes) {
    hits.clear();
    ARSession* s = ResolveSession();
    if (!s || !s->device()) return false;
    const Transform* space = s->transform();
    // The device works in session space. With an unrotated, unscaled session at (1, 0, 0), a world
    // origin of (3, 0, 0) is passed as (2, 0, 0).
    Ray local(space->InverseTransformPoint(ray.origin),
              space->InverseTransformDirection(ray.direction));
    scratch_.clear();
    if (!s->device()->Raycast(local, trackableTypes, scratch_)) return false;
    const Quaternion spaceRotation = space->rotation();
    hits.reserve(scratch_.size());
    for (const XRRaycastHit& h : scratch_) {
        Vector3 world = space->TransformPoint(h.pose.position);
        // The distance is measured in world units between the converted points, so a scaled
        // session still gives world distances.
        hits.push_back({h.trackableId, Pose(world, spaceRotation * h.pose.rotation),
                        Vector3::Distance(ray.origin, world), h.hitType});
    }
    return !hits.empty();
}

void ARRaycastManager::RemapReferences(const ReferenceMap& map) {
    RemapRef(session, map);
}

}  // namespace engine::ar
