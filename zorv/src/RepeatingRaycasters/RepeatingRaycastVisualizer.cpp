/*
 * Moves a marker to the raycaster's current hit and hides it while there is none. The first frame
 * of a hit snaps the marker into place; later frames ease from `pos` and `rot`, the last pose set
 * here, toward the hit. Apart from that, the raycaster's found and lost events are passed on
 * through onHit.
 */
#include "zorv/RepeatingRaycasters/RepeatingRaycastVisualizer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace ZORV::RepeatingRaycasters {

RepeatingRaycastVisualizer::RepeatingRaycastVisualizer(const RepeatingRaycastVisualizer& other)
    : Component(other),
      m_repeatingRaycaster(other.m_repeatingRaycaster),
      m_visualizer(other.m_visualizer),
      offsetOnEnable(other.offsetOnEnable),
      m_lerpPosMult(other.m_lerpPosMult),
      m_lerpRotMult(other.m_lerpRotMult) {}

void RepeatingRaycastVisualizer::Reset() {
    m_repeatingRaycaster = gameObject()->GetComponentInParent<RepeatingRaycaster>();
}

void RepeatingRaycastVisualizer::Awake() {
    if (RepeatingRaycaster* r = raycaster()) {
        listener_ = r->onFindHit.Add([this](bool found) { onHit.Invoke(found); }, this);
    }
}

void RepeatingRaycastVisualizer::OnDestroy() {
    // The lambda added in Awake captures this component, so it must be gone from the raycaster
    // before the component is.
    if (RepeatingRaycaster* r = raycaster()) r->onFindHit.RemoveOwner(this);
    onHit.Clear();
    m_repeatingRaycaster = nullptr;
    m_visualizer = nullptr;
}

void RepeatingRaycastVisualizer::OnEnable() {
    engine::Transform* marker = visualizer();
    if (!marker) return;
    if (offsetOnEnable) marker->SetPosition({0, -100000.0f, 0});
    pos = marker->position();
    marker->SetRotation(engine::Quaternion::identity());
    rot = engine::Quaternion::identity();
    // Makes the next hit snap, so the marker does not glide in from its parked position.
    wasActive = false;
}

void RepeatingRaycastVisualizer::Update() {
    RepeatingRaycaster* r = raycaster();
    engine::Transform* marker = visualizer();
    if (!r || !marker) return;
    const bool show = r->hasHit();
    marker->gameObject()->SetActive(show);
    if (show) {
        const engine::Pose hit = r->hit();
        if (wasActive) {
            const float dt = engine::Time::deltaTime();
            // Closes a share of the remaining gap: a multiplier of 10 and a frame of 0.02 s give
            // 0.2, so a gap of 1 shrinks to 0.8.
            pos = engine::Vector3::Lerp(pos, hit.position, dt * m_lerpPosMult);
            rot = engine::Quaternion::Lerp(rot, hit.rotation, dt * m_lerpRotMult);
        } else {
            pos = hit.position;
            rot = hit.rotation;
        }
        marker->SetPositionAndRotation(pos, rot);
    }
    // A frame without a hit leaves this false, so the marker snaps when the next hit comes.
    wasActive = marker->gameObject()->activeSelf();
}

void RepeatingRaycastVisualizer::RemapReferences(const engine::ReferenceMap& map) {
    engine::RemapRef(m_repeatingRaycaster, map);
    engine::RemapRef(m_visualizer, map);
}

}  // namespace ZORV::RepeatingRaycasters
