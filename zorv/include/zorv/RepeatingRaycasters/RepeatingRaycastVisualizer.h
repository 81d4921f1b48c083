#pragma once
// Shows a marker at the raycaster's hit: it snaps to the first hit after a gap and glides to
// every later one.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Transform.h"
#include "zorv/RepeatingRaycasters/RepeatingRaycaster.h"

namespace ZORV::RepeatingRaycasters {

class RepeatingRaycastVisualizer : public engine::Component {
  public:
    RepeatingRaycastVisualizer() = default;
    // A copy keeps the settings and references; its own listeners start empty.
    RepeatingRaycastVisualizer(const RepeatingRaycastVisualizer& other);

    engine::Ref<RepeatingRaycaster> m_repeatingRaycaster;
    engine::Ref<engine::Transform> m_visualizer;
    bool offsetOnEnable = true;
    float m_lerpPosMult = 2.5f;
    float m_lerpRotMult = 3.0f;
    // Raised with every hit-state change of the raycaster.
    engine::Event<bool> onHit;
    engine::Vector3 pos;
    engine::Quaternion rot;
    bool wasActive = false;

    [[nodiscard]] RepeatingRaycaster* raycaster() const { return m_repeatingRaycaster.get(); }
    [[nodiscard]] engine::Transform* visualizer() const { return m_visualizer.get(); }
    void SetVisualizer(engine::Transform* value) { m_visualizer = value; }
    [[nodiscard]] float lerpPosMult() const { return m_lerpPosMult; }
    void SetLerpPosMult(float value) { m_lerpPosMult = value; }
    [[nodiscard]] float lerpRotMult() const { return m_lerpRotMult; }
    void SetLerpRotMult(float value) { m_lerpRotMult = value; }

    // Authoring preset: the raycaster of this object, else of the nearest parent with one.
    void Reset();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

  private:
    engine::ListenerId listener_ = 0;
};

}  // namespace ZORV::RepeatingRaycasters
