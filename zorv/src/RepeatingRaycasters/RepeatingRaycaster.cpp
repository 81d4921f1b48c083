/*
 * Raycasts on a timer, passes the raw hits through the registered filters and keeps the first one
 * left as the current hit. Each tick runs from FilterNewRaycastHits through FilterRawHits to
 * RegisterHit. Apart from the reset at each start, onFindHit is raised only when a hit appears or
 * is lost, so code that follows a moving hit must read hit() itself.
 */
#include "zorv/RepeatingRaycasters/RepeatingRaycaster.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace ZORV::RepeatingRaycasters {

// Filters, listeners and the current hit are not copied; filters belonging to the copy register
// with it in their own Awake.
RepeatingRaycaster::RepeatingRaycaster(const RepeatingRaycaster& other)
    : Component(other),
      m_raycastWithEnabled(other.m_raycastWithEnabled),
      checksPerSecond(other.checksPerSecond),
      repeatTime(other.repeatTime) {}

void RepeatingRaycaster::OnEnable() {
    if (m_raycastWithEnabled) StartRaycasting();
}

void RepeatingRaycaster::OnDisable() {
    StopRaycasting();
}

void RepeatingRaycaster::OnDestroy() {
    OnDestroyRaycaster();
    onFindHit.Clear();
    filters.reset();
}

void RepeatingRaycaster::StartRaycasting() {
    // A second call restarts the timer instead of adding another. The old one stops even if the
    // checks below refuse the new start.
    if (isRaycasting()) StopRaycasting();
    // An inactive object counts as disabled: its timer would raycast for a hidden marker.
    if (!isActiveAndEnabled()) {
        engine::Log::Info(
            "RepeatingRaycaster is trying to StartRaycasting but is currently disabled.");
        return;
    }
    if (checksPerSecond <= 0) {
        engine::Log::Error("RepeatingRaycaster.checksPerSecond must be at least 1, not " +
                           std::to_string(checksPerSecond) + "; raycasting does not start.");
        return;
    }
    m_hit = engine::Pose(engine::Vector3::zero(), engine::Quaternion::identity());
    m_hasHit = false;
    // Five checks per second give 0.2 s, and the first raycast comes one full interval after the
    // start.
    repeatTime = 1.0f / static_cast<float>(checksPerSecond);
    onFindHit.Invoke(false);
    OnStartRaycasting();
    InvokeRepeating(
        InvokeRepeatingMethod, [this] { FilterNewRaycastHits(); }, repeatTime, repeatTime);
}

// The last hit stays readable after a stop; only the next start clears it.
void RepeatingRaycaster::StopRaycasting() {
    if (!isRaycasting()) return;
    CancelInvoke(InvokeRepeatingMethod);
    OnStopRaycasting();
}

void RepeatingRaycaster::RegisterFilter(IFilterHits* filter) {
    if (!filter || !filters) return;
    auto same = [filter](const InterfaceRef<IFilterHits>& f) { return f.target() == filter; };
    if (std::any_of(filters->begin(), filters->end(), same)) return;
    filters->emplace_back(filter);
}

void RepeatingRaycaster::UnregisterFilter(IFilterHits* filter) {
    // OnDestroy releases the list, and a filter may be destroyed after its raycaster, so this call
    // can come late.
    if (!filter || !filters) return;
    auto it =
        std::find_if(filters->begin(), filters->end(),
                     [filter](const InterfaceRef<IFilterHits>& f) { return f.target() == filter; });
    if (it != filters->end()) filters->erase(it);
}

void RepeatingRaycaster::FilterNewRaycastHits() {
    RegisterHit(FilterRawHits());
}

std::optional<engine::Pose> RepeatingRaycaster::FilterRawHits() {
    HitList hits = RaycastRawHits();
    if (!hits || hits->empty()) return std::nullopt;
    if (filters) {
        // The chain as it stands now: a filter that (un)registers others mid-cycle changes the
        // next cycle, not this one.
        const std::vector<InterfaceRef<IFilterHits>> chain = *filters;
        for (const auto& ref : chain) {
            IFilterHits* filter = ref.get();
            if (!filter) continue;  // destroyed since it registered
            filter->FilterHits(hits);
            if (!hits || hits->empty()) return std::nullopt;
        }
    }
    return hits->front();
}

void RepeatingRaycaster::RegisterHit(const std::optional<engine::Pose>& hit) {
    // A lost hit leaves the last pose in m_hit, so hasHit() has to be checked before the pose is
    // used. The pose is stored before the event, so listeners already see the new one. The
    // sequence hit, hit, none, none raises true once and then false once.
    if (hit) m_hit = *hit;
    if (m_hasHit == hit.has_value()) return;
    m_hasHit = hit.has_value();
    onFindHit.Invoke(m_hasHit);
}

}  // namespace ZORV::RepeatingRaycasters
