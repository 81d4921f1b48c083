/*
 * Turns an arrow picture to show the user where to move, following the error reported by a
 * NavigationGuide. Each Update shows the arrow only while there is an error and eases its rotation
 * towards TargetAngle plus an offset. `wasActive` carries over whether the arrow was visible in
 * the last frame.
 */
#include "zorv/NavigationGuidance/NavigationArrow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace ZORV::NavigationGuidance {

void NavigationArrow::SetArrow(engine::Transform* value) {
    m_arrow = value;
    if (!value) SetEnabled(false);
}

float NavigationArrow::TargetAngle() const {
    NavigationGuide* guide = navigationGuide();
    if (!guide) return 0;
    switch (guide->navigationError()) {
        // Angles count counterclockwise from pointing right, so 270 points down for too close and
        // 90 points up for too far. These cases have a target in view and need no viewport
        // direction.
        case NavigationError::tooClose:
            return 270;
        case NavigationError::tooFar:
            return 90;
        default:
            break;
    }
    engine::Camera* cam = guide->camera();
    engine::Transform* picture = arrow();
    if (!cam || !picture) return 0;
    engine::Vector3 own = cam->ScreenToViewportPoint(picture->position());
    // The direction runs from the arrow's own place on screen: an arrow at (0.5, 0.5) and a target
    // at (0.9, 0.5) give 0 degrees.
    engine::Vector2 dir = (guide->targetViewportPos - engine::Vector2(own.x, own.y)).normalized();
    return engine::Vector2::SignedAngle(engine::Vector2::right(), dir);
}

void NavigationArrow::OnEnable() {
    engine::Transform* picture = arrow();
    if (!picture) return;
    rotation = picture->rotation();
    picture->gameObject()->SetActive(false);
    wasActive = false;
}

void NavigationArrow::Update() {
    NavigationGuide* guide = navigationGuide();
    engine::Transform* picture = arrow();
    if (!guide || !picture) return;
    const bool show = guide->navigationError() != NavigationError::none;
    picture->gameObject()->SetActive(show);
    if (show) {
        engine::Quaternion target = engine::Quaternion::Euler(0, 0, TargetAngle() + m_offset);
        // An arrow that has just appeared takes the target rotation at once; easing from the
        // rotation it had when hidden would sweep it through wrong directions.
        rotation = wasActive ? engine::Quaternion::Lerp(rotation, target,
                                                        m_lerpSpeed * engine::Time::deltaTime())
                             : target;
        picture->SetRotation(rotation);
    }
    wasActive = picture->gameObject()->activeSelf();
}

void NavigationArrow::OnDestroy() {
    m_navigationGuide = nullptr;
    m_arrow = nullptr;
}

void NavigationArrow::RemapReferences(const engine::ReferenceMap& map) {
    engine::RemapRef(m_navigationGuide, map);
    engine::RemapRef(m_arrow, map);
}

}  // namespace ZORV::NavigationGuidance
