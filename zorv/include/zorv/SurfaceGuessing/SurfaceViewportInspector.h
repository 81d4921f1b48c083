#pragma once
#include "zorv/SurfaceGuessing/SurfaceHitInspector.h"
#include "zorv/ViewportBounds.h"

namespace ZORV::SurfaceGuessing {

// Valid when the raycaster's hit lies in front of its camera and inside the viewport bounds.
class SurfaceViewportInspector : public SurfaceHitInspector {
  public:
    SurfaceViewportInspector() = default;
    SurfaceViewportInspector(const SurfaceViewportInspector&) = default;

    ViewportBounds m_bounds{0.1f, 0.9f};
    [[nodiscard]] ViewportBounds& bounds() { return m_bounds; }
    void SetBounds(const ViewportBounds& value) { m_bounds = value; }

    bool IsSurfaceHitValid(const engine::Pose& surfaceHit) override;
};

}  // namespace ZORV::SurfaceGuessing
