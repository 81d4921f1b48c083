#pragma once
// Base of the inspector components: registers with the guesser of its object when it starts.
#include <string>

#include "engine/core/Component.h"
#include "zorv/SurfaceGuessing/IInspectSurfaceHits.h"

namespace ZORV::RepeatingRaycasters {
class RepeatingRaycaster;
}

namespace ZORV::SurfaceGuessing {

class SurfaceGuesser;

class SurfaceHitInspector : public engine::Component, public IMessageInspectedHits {
  public:
    SurfaceHitInspector() = default;
    SurfaceHitInspector(const SurfaceHitInspector& other);

    bool m_showMessage = false;
    std::string m_message = "Cannot place on this surface";
    engine::Ref<SurfaceGuesser> m_surfaceGuesser;

    [[nodiscard]] bool showMessage() const override { return m_showMessage; }
    void SetShowMessage(bool value) { m_showMessage = value; }
    [[nodiscard]] std::string Message() const override { return m_message; }
    // The set guesser, else the one on the same object (then remembered).
    [[nodiscard]] SurfaceGuesser* surfaceGuesser();
    void SetSurfaceGuesser(SurfaceGuesser* value);

    // Authoring preset applied when the inspector is added in the scene editor.
    virtual void Reset() {}

    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

  protected:
    virtual void OnInspectorStarted() {}
    virtual void OnInspectorDestroy() {}
    // The guesser's raycaster when it exists and has a hit, else null.
    RepeatingRaycasters::RepeatingRaycaster* RaycasterWithHit();
};

}  // namespace ZORV::SurfaceGuessing
