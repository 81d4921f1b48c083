/*
 * Judges a hit by its vertical drop from the viewer, once the base class has registered it with
 * the surface guesser at start.
 */
#pragma once
#include "engine/math/Vector3.h"
#include "zorv/SurfaceGuessing/SurfaceHitInspector.h"

namespace ZORV::SurfaceGuessing {

// Valid when the surface lies below the viewer by min to max metres, ends included.
class SurfaceHeightInspector : public SurfaceHitInspector {
  public:
    SurfaceHeightInspector() = default;
    SurfaceHeightInspector(const SurfaceHeightInspector&) = default;

    // With these defaults a floor 1.6 below the viewer passes, while a table top 0.7 below does
    // not.
    float heightMin = 1.0f;
    float heightMax = 3.0f;
    [[nodiscard]] float min() const { return heightMin; }
    void SetMin(float value) { heightMin = value; }
    [[nodiscard]] float max() const { return heightMax; }
    void SetMax(float value) { heightMax = value; }

    [[nodiscard]] bool OutOfHeightRange(const engine::Vector3& origin,
                                        const engine::Vector3& hit) const;
    bool IsSurfaceHitValid(const engine::Pose& surfaceHit) override;
    // Replaces only the text; m_showMessage keeps its value, which is false by default.
    void Reset() override { m_message = "Surface is out of range"; }
};

}  // namespace ZORV::SurfaceGuessing
