#pragma once
// Classifies every frame where the target lies relative to the camera's good view of it and
// raises `onNavigationChange` when the classification changes.
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/graphics/Camera.h"
#include "engine/math/Vector2.h"
#include "zorv/CameraViewBounded.h"
#include "zorv/NavigationGuidance/NavigationError.h"
#include "zorv/PositionBounds.h"
#include "zorv/ViewportBounds.h"

namespace ZORV::NavigationGuidance {

class NavigationGuide : public engine::Component {
  public:
    NavigationGuide() = default;
    // A copy keeps the settings and references; its listeners start empty.
    NavigationGuide(const NavigationGuide& other);

    engine::Ref<engine::Camera> m_camera;
    engine::Vector2 m_center{0.5f, 0.5f};
    std::shared_ptr<CameraViewBounded> m_target;
    bool overrideBounds = false;
    PositionBounds distanceBounds{0.3f, 1000.0f};
    ViewportBounds viewportBounds{engine::Vector2(0, 0), engine::Vector2(1, 1)};
    OnNavigationErrorEvent onNavigationChange;
    // Working copies, built when the guide is enabled.
    std::optional<PositionBounds> distance;
    std::optional<ViewportBounds> viewport;
    NavigationError m_navigationError = NavigationError::none;
    // Last off-screen position of the target (viewport units), for the arrow.
    engine::Vector2 targetViewportPos{0, 0};

    [[nodiscard]] engine::Camera* camera() const { return m_camera.get(); }
    // None disables the guide.
    void SetCamera(engine::Camera* value);
    [[nodiscard]] engine::Vector2 center() const { return m_center; }
    // Each component is clamped to 0..1.
    void SetCenter(const engine::Vector2& value);
    [[nodiscard]] const std::shared_ptr<CameraViewBounded>& target() const { return m_target; }
    // None or an invalid target disables the guide.
    void SetTarget(std::shared_ptr<CameraViewBounded> value);
    [[nodiscard]] NavigationError navigationError() const { return m_navigationError; }
    // Raises onNavigationChange only when the value changes.
    void SetNavigationError(NavigationError value);

    // Camera set and target set and valid; otherwise logs what is missing.
    [[nodiscard]] static bool HasRequiredValues(const NavigationGuide& guide);
    // The direction rule for an angle in degrees (0..360, 0 pointing right of the centre).
    [[nodiscard]] static NavigationError AngleToNavigationError(float angle);

    // The classification the guide would make now (requires the working bounds).
    [[nodiscard]] NavigationError Classify();

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ReferenceMap& map) override {
        engine::RemapRef(m_camera, map);
    }
};

}  // namespace ZORV::NavigationGuidance
