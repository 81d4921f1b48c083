/*
 * Works out how the user must move the camera to bring a target into view and into the allowed
 * distance range. OnEnable resets the error and fixes the ranges, Update classifies the target
 * each frame, and listeners hear of the result only when it changes. A missing camera or target
 * disables the component. The ranges exist only between OnEnable and OnDisable, and Classify
 * depends on them.
 */
#include "zorv/NavigationGuidance/NavigationGuide.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace ZORV::NavigationGuidance {

// Listeners, the current error and the ranges in use are not copied; OnEnable sets up the latter
// two for the copy.
NavigationGuide::NavigationGuide(const NavigationGuide& other)
    : Component(other),
      m_camera(other.m_camera),
      m_center(other.m_center),
      m_target(other.m_target),
      overrideBounds(other.overrideBounds),
      distanceBounds(other.distanceBounds),
      viewportBounds(other.viewportBounds) {}

void NavigationGuide::SetCamera(engine::Camera* value) {
    m_camera = value;
    if (!value) SetEnabled(false);
}

void NavigationGuide::SetCenter(const engine::Vector2& value) {
    m_center = {std::clamp(value.x, 0.0f, 1.0f), std::clamp(value.y, 0.0f, 1.0f)};
}

void NavigationGuide::SetTarget(std::shared_ptr<CameraViewBounded> value) {
    m_target = std::move(value);
    if (!m_target || !m_target->isValid()) SetEnabled(false);
}

void NavigationGuide::SetNavigationError(NavigationError value) {
    if (value == m_navigationError) return;
    m_navigationError = value;
    onNavigationChange.Invoke(value);
}

// Both values are tested before returning, so one call warns about everything that is missing.
bool NavigationGuide::HasRequiredValues(const NavigationGuide& guide) {
    const bool hasCamera = guide.m_camera.get() != nullptr;
    const bool hasTarget = guide.m_target && guide.m_target->isValid();
    if (!hasCamera) engine::Log::Warning("NavigationGuide is missing camera.");
    if (!hasTarget) engine::Log::Warning("NavigationGuide is missing target.");
    return hasCamera && hasTarget;
}

NavigationError NavigationGuide::AngleToNavigationError(float angle) {
    if (angle > 315 || angle < 45) return NavigationError::right;
    if (angle > 45 && angle < 135) return NavigationError::up;
    if (angle > 135 && angle < 225) return NavigationError::left;
    return NavigationError::down;
}

void NavigationGuide::OnEnable() {
    // Set and announced directly because SetNavigationError stays silent when the error is already
    // none, and listeners need the reset on every enabling.
    m_navigationError = NavigationError::none;
    onNavigationChange.Invoke(NavigationError::none);
    if (!HasRequiredValues(*this)) {
        SetEnabled(false);
        return;
    }
    engine::Camera* cam = m_camera.get();
    // The ranges are copied here, so changes to overrideBounds or the authored bounds take effect
    // at the next enabling.
    distance =
        overrideBounds ? distanceBounds : PositionBounds(cam->nearClipPlane, cam->farClipPlane);
    viewport = overrideBounds ? viewportBounds
                              : ViewportBounds(engine::Vector2(0, 0), engine::Vector2(1, 1));
}

NavigationError NavigationGuide::Classify() {
    engine::Camera* cam = m_camera.get();
    const engine::Vector3 p = cam->transform()->position();
    const engine::Vector3 c = m_target->bounds().center;
    const engine::Vector3 v = cam->WorldToViewportPoint(c);
    const bool inView = ViewportBounds::WithinBounds(*viewport, v);
    const int band = PositionBounds::GetBounds(*distance, p, c);
    if (inView && band == 0) return NavigationError::none;
    // Distance matters only once the target is in view; outside the view the direction is reported
    // first.
    if (inView) return band < 0 ? NavigationError::tooClose : NavigationError::tooFar;
    // Behind the camera the projection is mirrored.
    engine::Vector2 xy = v.z < 0 ? engine::Vector2(-v.x, -v.y) : engine::Vector2(v.x, v.y);
    // Updated only for a target out of view. NavigationArrow uses fixed angles for the distance
    // errors, so it does not read an old position there.
    targetViewportPos = xy;
    if (v.z < 0) return NavigationError::turnAround;
    engine::Vector2 toCenter = (m_center - xy).normalized();
    // Measuring the way back to the center from the left axis gives the target's own direction.
    // With the center at (0.5, 0.5), a target at (0.9, 0.5) gives 0, right; one at (0.5, 0.9)
    // gives 90, up; one at (0.5, 0.1) gives -90, which becomes 270, down.
    float angle = engine::Vector2::SignedAngle(engine::Vector2::left(), toCenter);
    if (angle < 0) angle += 360;
    return AngleToNavigationError(angle);
}

void NavigationGuide::Update() {
    // Checked every frame because the camera or target can be destroyed while the guide is
    // enabled, and Classify uses both without testing them.
    if (!HasRequiredValues(*this)) {
        SetEnabled(false);
        return;
    }
    SetNavigationError(Classify());
}

void NavigationGuide::OnDisable() {
    distance.reset();
    viewport.reset();
}

void NavigationGuide::OnDestroy() {
    m_camera = nullptr;
    m_target.reset();
    distanceBounds = PositionBounds();
    viewportBounds = ViewportBounds();
}

}  // namespace ZORV::NavigationGuidance
