/*
 * Decides on each update whether the raycaster's current hit counts as a valid surface. The hit
 * goes to the registered inspectors in order, and the first to object is remembered; a hit without
 * objection is valid. Listeners are told when the verdict or the objector changes, and OnEnable
 * resets both and reports false.
 */
#include "zorv/SurfaceGuessing/SurfaceGuesser.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace ZORV::SurfaceGuessing {

void SurfaceGuesser::RegisterInspector(IInspectSurfaceHits* inspector) {
    if (!inspector) return;
    auto same = [inspector](const InspectorRef& r) { return r.target() == inspector; };
    if (std::any_of(inspectors.begin(), inspectors.end(), same)) return;
    inspectors.emplace_back(inspector);
}

void SurfaceGuesser::UnregisterInspector(IInspectSurfaceHits* inspector) {
    if (!inspector) return;
    auto it = std::find_if(inspectors.begin(), inspectors.end(),
                           [inspector](const InspectorRef& r) { return r.target() == inspector; });
    if (it != inspectors.end()) inspectors.erase(it);
}

IInspectSurfaceHits* SurfaceGuesser::DoInspectorsHaveObjection(const engine::Pose& surfaceHit) {
    // Index walk: an inspector may (un)register while it is asked.
    for (size_t i = 0; i < inspectors.size(); ++i) {
        IInspectSurfaceHits* inspector = inspectors[i].get();
        // Later inspectors are not asked, so the order of registration decides which objection is
        // reported.
        if (inspector && !inspector->IsSurfaceHitValid(surfaceHit)) return inspector;
    }
    return nullptr;
}

void SurfaceGuesser::Awake() {
    // Covers the inspectors on this object only; those on other objects have to register
    // themselves.
    for (const auto& c : gameObject()->components()) {
        if (auto* inspector = dynamic_cast<IInspectSurfaceHits*>(c.get()))
            RegisterInspector(inspector);
    }
}

void SurfaceGuesser::OnEnable() {
    if (!raycaster()) {
        // Without a raycaster the component switches itself off, and the reset below is not
        // announced.
        SetEnabled(false);
        return;
    }
    m_currentInspector = nullptr;
    passedInspection = false;
    onSurfaceGuess.Invoke(false, nullptr);
    onValidSurface.Invoke(false);
}

void SurfaceGuesser::Update() {
    RepeatingRaycasters::RepeatingRaycaster* r = raycaster();
    const bool hasHit = r && r->hasHit();
    // Without a hit nobody is asked, so a lost hit reads as invalid with no objector.
    InspectorRef objector =
        hasHit ? InspectorRef(DoInspectorsHaveObjection(r->hit())) : InspectorRef();
    const bool valid = hasHit && !objector;
    const bool same = SurfaceGuessingExtensions::IsEqual(objector, m_currentInspector);
    const bool changed = valid != passedInspection;
    // Both fields are updated before the events, so listeners that read them see the new state.
    if (!same) m_currentInspector = objector;
    if (changed) passedInspection = valid;
    // If the objector changes from A to B while the surface stays invalid, this raises (false, B)
    // and onValidSurface stays silent.
    if (changed || !same) onSurfaceGuess.Invoke(valid, currentInspector());
    if (changed) onValidSurface.Invoke(valid);
}

void SurfaceGuesser::OnDestroy() {
    m_repeatingRaycaster = nullptr;
    onSurfaceGuess.Clear();
    onValidSurface.Clear();
    inspectors.clear();
    m_currentInspector = nullptr;
}

}  // namespace ZORV::SurfaceGuessing
