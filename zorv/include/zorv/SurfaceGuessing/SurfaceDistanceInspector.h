#pragma once
#include "zorv/SurfaceGuessing/SurfaceHitInspector.h"

namespace ZORV::SurfaceGuessing {

// Valid when the hit lies between min and max metres from the viewer, ends included.
class SurfaceDistanceInspector : public SurfaceHitInspector {
  public:
    SurfaceDistanceInspector() = default;
    SurfaceDistanceInspector(const SurfaceDistanceInspector&) = default;

    float distanceMin = 0.4f;
    float distanceMax = 5.5f;
    [[nodiscard]] float min() const { return distanceMin; }
    void SetMin(float value) { distanceMin = value; }
    [[nodiscard]] float max() const { return distanceMax; }
    void SetMax(float value) { distanceMax = value; }

    bool IsSurfaceHitValid(const engine::Pose& surfaceHit) override;
    void Reset() override { m_message = "Surface is out of range"; }
};

}  // namespace ZORV::SurfaceGuessing
