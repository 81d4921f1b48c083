#pragma once
#include "zorv/HeightBounds.h"
#include "zorv/RepeatingRaycasters/SurfaceHitsFilter.h"

namespace ZORV::RepeatingRaycasters {

// Keeps hits on surfaces below the viewer by a height inside the open range of the bounds.
class HeightFilter : public SurfaceHitsFilter {
  public:
    HeightFilter() = default;
    HeightFilter(const HeightFilter&) = default;

    HeightBounds m_bounds{0.25f, 5.0f};
    [[nodiscard]] HeightBounds& bounds() { return m_bounds; }
    void SetBounds(const HeightBounds& value) { m_bounds = value; }

    void FilterHits(HitList& hits) override;
};

}  // namespace ZORV::RepeatingRaycasters
