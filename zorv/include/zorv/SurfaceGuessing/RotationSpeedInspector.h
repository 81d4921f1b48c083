#pragma once
// Objects while the device turns faster than `degreesPerSecMax`, sampled at the fixed step.
#include <string>

#include "engine/core/Transform.h"
#include "zorv/SurfaceGuessing/SurfaceHitInspector.h"

namespace ZORV::SurfaceGuessing {

class RotationSpeedInspector : public SurfaceHitInspector {
  public:
    RotationSpeedInspector() = default;
    RotationSpeedInspector(const RotationSpeedInspector& other);

    float m_degreesPerSecMax = 80.0f;
    engine::Ref<engine::Transform> origin;
    // All zero until the first sample, so that sample measures 180 degrees.
    engine::Quaternion prevRot{0, 0, 0, 0};
    float rotDegreesPerSec = 0;

    [[nodiscard]] float degreesPerSecMax() const { return m_degreesPerSecMax; }
    // Accepts 1 to 179; anything else raises ArgumentOutOfRangeException and keeps the old value.
    void SetDegreesPerSecMax(float value);
    [[nodiscard]] bool rotatingTooFast() const { return rotDegreesPerSec > m_degreesPerSecMax; }
    [[nodiscard]] std::string ToString() const;

    bool IsSurfaceHitValid(const engine::Pose& surfaceHit) override;
    void Reset() override {
        m_showMessage = true;
        m_message = "Slow Device";
    }

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void RemapReferences(const engine::ReferenceMap& map) override;
};

}  // namespace ZORV::SurfaceGuessing
