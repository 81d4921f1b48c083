/*
 * Turns the planes an AR device reports into scene objects. Enabling the component switches plane
 * detection on and disabling it switches it off. Update makes one object under the session for
 * each plane past the seen_ count, then raises planesChanged once for the whole batch. The lookups
 * read planes_ and skip references that have gone empty.
 */
#include "engine/ar/ARPlaneManager.h"

#include "engine/ar/ARSession.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine::ar {

Vector3 ARPlane::normal() const {
    return transform()->up();
}
Vector3 ARPlane::center() const {
    return transform()->position();
}

// An assigned session wins, then one on the same object, then the current one. The result is
// stored, so the search runs again only when the reference is empty.
ARSession* ARPlaneManager::ResolveSession() {
    if (!session) session = GetComponent<ARSession>();
    if (!session) session = ARSession::current();
    return session.get();
}

void ARPlaneManager::OnEnable() {
    ARSession* s = ResolveSession();
    if (s && s->device()) s->device()->SetPlaneDetectionEnabled(true);
}

void ARPlaneManager::OnDisable() {
    // Reads the stored reference without searching, so disabling does not pick up a different
    // session.
    ARSession* s = session.get();
    if (s && s->device()) s->device()->SetPlaneDetectionEnabled(false);
}

void ARPlaneManager::Update() {
    ARSession* s = ResolveSession();
    if (!s || !s->device()) return;
    const std::vector<BoundedPlane>& found = s->device()->planes();
    // Counts on the device only appending to its list: with 2 seen and 5 reported, indexes 2 to 4
    // become objects.
    if (found.size() <= seen_) return;
    std::vector<ARPlane*> added;
    for (; seen_ < found.size(); ++seen_) {
        const BoundedPlane& p = found[seen_];
        GameObject* g = GameObject::Create("ARPlane " + p.name, s->transform());
        g->transform()->localPosition = p.pose.position;
        g->transform()->localRotation = p.pose.rotation;
        auto* plane = g->AddComponent<ARPlane>();
        plane->name = p.name;
        plane->trackableId = p.trackableId;
        plane->alignment = p.alignment;
        plane->size = p.size;
        planes_.emplace_back(plane);
        added.push_back(plane);
    }
    planesChanged.Invoke(added);
}

std::vector<ARPlane*> ARPlaneManager::trackables() const {
    std::vector<ARPlane*> out;
    for (const auto& p : planes_) {
        if (ARPlane* plane = p.get()) out.push_back(plane);
    }
    return out;
}

ARPlane* ARPlaneManager::GetPlane(TrackableId id) const {
    for (const auto& p : planes_) {
        if (ARPlane* plane = p.get(); plane && plane->trackableId == id) return plane;
    }
    return nullptr;
}

void ARPlaneManager::SetTrackablesActive(bool active) {
    for (ARPlane* plane : trackables())
        plane->gameObject()->SetActive(active);
}

void ARPlaneManager::RemapReferences(const ReferenceMap& map) {
    RemapRef(session, map);
}

}  // namespace engine::ar
