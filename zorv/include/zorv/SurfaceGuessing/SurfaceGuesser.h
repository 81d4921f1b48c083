#pragma once
// Decides every frame whether the raycaster's hit is good enough to place on: the first
// inspector (in registration order) that objects becomes the current inspector. Publishes the
// detailed guess when validity or the objector changes, and validity alone when it changes.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "zorv/RepeatingRaycasters/RepeatingRaycaster.h"
#include "zorv/SurfaceGuessing/SurfaceGuessingExtensions.h"

namespace ZORV::SurfaceGuessing {

class SurfaceGuesser : public engine::Component {
  public:
    SurfaceGuesser() = default;
    // A copy keeps the raycaster; subscribers, inspectors and the guess stay behind.
    SurfaceGuesser(const SurfaceGuesser& other)
        : Component(other), m_repeatingRaycaster(other.m_repeatingRaycaster) {}

    engine::Ref<RepeatingRaycasters::RepeatingRaycaster> m_repeatingRaycaster;
    // Validity, raised when it changes.
    engine::Event<bool> onValidSurface;
    // (valid, objecting inspector or null), raised when either changes.
    engine::Event<bool, IInspectSurfaceHits*> onSurfaceGuess;
    std::vector<InspectorRef> inspectors;
    bool passedInspection = false;
    InspectorRef m_currentInspector;

    [[nodiscard]] RepeatingRaycasters::RepeatingRaycaster* raycaster() const {
        return m_repeatingRaycaster.get();
    }
    void SetRaycaster(RepeatingRaycasters::RepeatingRaycaster* value) {
        m_repeatingRaycaster = value;
    }
    [[nodiscard]] IInspectSurfaceHits* currentInspector() const { return m_currentInspector.get(); }
    [[nodiscard]] bool hasInspector() const { return currentInspector() != nullptr; }

    void RegisterInspector(IInspectSurfaceHits* inspector);
    void UnregisterInspector(IInspectSurfaceHits* inspector);
    // The first present inspector that rejects the hit, or null.
    [[nodiscard]] IInspectSurfaceHits* DoInspectorsHaveObjection(const engine::Pose& surfaceHit);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ReferenceMap& map) override {
        engine::RemapRef(m_repeatingRaycaster, map);
    }
};

}  // namespace ZORV::SurfaceGuessing
