#pragma once
// An on-screen arrow that turns towards the guide's target while the guide reports a problem.
// The arrow is a screen-space element: its transform's position is in screen pixels.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "zorv/NavigationGuidance/NavigationGuide.h"

namespace ZORV::NavigationGuidance {

class NavigationArrow : public engine::Component {
  public:
    NavigationArrow() = default;
    NavigationArrow(const NavigationArrow&) = default;

    engine::Ref<NavigationGuide> m_navigationGuide;
    float m_lerpSpeed = 5.0f;
    float m_offset = 0.0f;
    engine::Ref<engine::Transform> m_arrow;
    bool wasActive = false;
    engine::Quaternion rotation;

    [[nodiscard]] NavigationGuide* navigationGuide() const { return m_navigationGuide.get(); }
    void SetNavigationGuide(NavigationGuide* value) { m_navigationGuide = value; }
    [[nodiscard]] float lerpSpeed() const { return m_lerpSpeed; }
    // Any value of 0 or less is stored as 0.
    void SetLerpSpeed(float value) { m_lerpSpeed = value <= 0 ? 0.0f : value; }
    [[nodiscard]] float offset() const { return m_offset; }
    void SetOffset(float value) { m_offset = value; }
    [[nodiscard]] engine::Transform* arrow() const { return m_arrow.get(); }
    // None disables the component.
    void SetArrow(engine::Transform* value);

    // The screen angle (degrees) the arrow points at for the guide's current state.
    [[nodiscard]] float TargetAngle() const;

    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ReferenceMap& map) override;
};

}  // namespace ZORV::NavigationGuidance
