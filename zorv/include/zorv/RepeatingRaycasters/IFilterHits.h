#pragma once
#include <optional>
#include <vector>

#include "engine/math/Pose.h"

namespace ZORV::RepeatingRaycasters {

// Candidate hits of one raycast cycle; empty optional for "no list".
using HitList = std::optional<std::vector<engine::Pose>>;

// Edits a list of candidate hits in place: it may remove entries, reorder them or replace
// (or drop) the list.
class IFilterHits {
  public:
    virtual ~IFilterHits() = default;
    virtual void FilterHits(HitList& hits) = 0;
};

}  // namespace ZORV::RepeatingRaycasters
