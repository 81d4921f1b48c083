#pragma once
#include "zorv/PositionBounds.h"
#include "zorv/RepeatingRaycasters/SurfaceHitsFilter.h"

namespace ZORV::RepeatingRaycasters {

// Keeps hits whose distance from the origin lies within the bounds, both ends included.
class DistanceFilter : public SurfaceHitsFilter {
  public:
    DistanceFilter() = default;
    DistanceFilter(const DistanceFilter&) = default;

    PositionBounds m_bounds{0.2f, 7.0f};
    [[nodiscard]] PositionBounds& bounds() { return m_bounds; }
    void SetBounds(const PositionBounds& value) { m_bounds = value; }

    void FilterHits(HitList& hits) override;
};

}  // namespace ZORV::RepeatingRaycasters
