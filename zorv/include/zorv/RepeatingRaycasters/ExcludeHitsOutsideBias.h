#pragma once
#include "zorv/RepeatingRaycasters/SurfaceHitsFilter.h"

namespace ZORV::RepeatingRaycasters {

// Keeps only the hit whose distance from the origin is closest to `biasDistance` (the
// earliest on a tie).
class ExcludeHitsOutsideBias : public SurfaceHitsFilter {
  public:
    ExcludeHitsOutsideBias() = default;
    ExcludeHitsOutsideBias(const ExcludeHitsOutsideBias&) = default;

    float biasDistance = 3.6f;
    [[nodiscard]] float distance() const { return biasDistance; }
    void SetDistance(float value) { biasDistance = value; }

    void FilterHits(HitList& hits) override;
};

}  // namespace ZORV::RepeatingRaycasters
