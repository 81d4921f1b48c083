/*
 * Filters that thin out a raycast's hits in place before the raycaster takes the first one left.
 * Their shared base registers with the raycaster in Awake, leaves it in OnDestroy and supplies the
 * origin to measure from. Two filters drop hits outside their bounds, and the third keeps the
 * single hit nearest to a wanted distance.
 */
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "zorv/Errors.h"
#include "zorv/RepeatingRaycasters/DistanceFilter.h"
#include "zorv/RepeatingRaycasters/ExcludeHitsOutsideBias.h"
#include "zorv/RepeatingRaycasters/HeightFilter.h"

namespace ZORV::RepeatingRaycasters {

RepeatingRaycaster* SurfaceHitsFilter::raycaster() {
    if (!m_raycaster) m_raycaster = GetComponent<RepeatingRaycaster>();
    return m_raycaster.get();
}

void SurfaceHitsFilter::Awake() {
    if (RepeatingRaycaster* r = raycaster()) r->RegisterFilter(this);
    OnFilterAwakend();
}

void SurfaceHitsFilter::OnDestroy() {
    OnFilterDestroy();
    // Uses the cached reference instead of raycaster(), so teardown does not start a new lookup.
    if (RepeatingRaycaster* r = m_raycaster.get()) r->UnregisterFilter(this);
    m_raycaster = nullptr;
}

engine::Vector3 SurfaceHitsFilter::OriginPosition() {
    RepeatingRaycaster* r = raycaster();
    engine::Transform* origin = r ? r->origin() : nullptr;
    if (!origin)
        throw NullReferenceException("SurfaceHitsFilter has no raycaster origin to measure from");
    return origin->position();
}

namespace {
template <class Keep>
void RemoveFailing(std::vector<engine::Pose>& hits, Keep keep) {
    // The index stays put after an erase because the next hit moves into the freed slot. The hits
    // that remain keep their order.
    for (size_t i = 0; i < hits.size();) {
        if (keep(hits[i].position)) {
            ++i;
        } else {
            hits.erase(hits.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}
}  // namespace

void DistanceFilter::FilterHits(HitList& hits) {
    if (!hits || hits->empty()) return;
    const engine::Vector3 origin = OriginPosition();
    RemoveFailing(*hits,
                  [&](const engine::Vector3& p) { return m_bounds.WithinBounds(origin, p); });
}

void HeightFilter::FilterHits(HitList& hits) {
    if (!hits || hits->empty()) return;
    const engine::Vector3 origin = OriginPosition();
    RemoveFailing(*hits,
                  [&](const engine::Vector3& p) { return m_bounds.WithinBounds(origin, p); });
}

void ExcludeHitsOutsideBias::FilterHits(HitList& hits) {
    // A lone hit passes whatever its distance, and no origin is needed for it.
    if (!hits || hits->size() < 2) return;
    const engine::Vector3 origin = OriginPosition();
    size_t best = 0;
    float bestGap = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < hits->size(); ++i) {
        // With a biasDistance of 2 and hits at 1.5, 2.2 and 3, the gaps are 0.5, 0.2 and 1, so the
        // second hit is kept.
        float gap =
            std::fabs(biasDistance - engine::Vector3::Distance(origin, (*hits)[i].position));
        if (gap < bestGap) {  // strict: the earliest wins a tie
            bestGap = gap;
            best = i;
        }
    }
    if (best != 0) (*hits)[0] = (*hits)[best];
    hits->resize(1);
}

}  // namespace ZORV::RepeatingRaycasters
