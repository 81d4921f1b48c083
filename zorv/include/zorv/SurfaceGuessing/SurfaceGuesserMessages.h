#pragma once
// Turns the guesser's verdicts into one line of guidance text. Verdicts only queue a text; a
// repeating check publishes the queued text when it differs from the one shown, so the text
// changes at most once per `textThreshold`. Enabling first shows `initializedText`.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "zorv/SurfaceGuessing/SurfaceGuesser.h"

namespace ZORV::SurfaceGuessing {

class SurfaceGuesserMessages : public engine::Component {
  public:
    static constexpr const char* QueueCheckMethod = "QueueCheck";

    SurfaceGuesserMessages() = default;
    // A copy keeps the settings and the guesser; it subscribes when it wakes.
    SurfaceGuesserMessages(const SurfaceGuesserMessages& other);

    engine::Ref<SurfaceGuesser> m_surfaceGuesser;
    float textThreshold = 0.2f;
    std::string invalidSurfaceText = "Aim your camera at the floor where you'd like the product";
    std::string validSurfaceText = "Tap to place";
    bool useInitializedText = true;
    float initializedTextDelay = 2.0f;
    std::string initializedText = "Slowly scan the area until the circle appears";
    engine::Event<const std::string&> onInspectionMessage;
    std::string message;
    std::string queue;

    [[nodiscard]] SurfaceGuesser* surfaceGuesser() const { return m_surfaceGuesser.get(); }
    // Moves the guess handler from the previous guesser to the new one.
    void SetSurfaceGuesser(SurfaceGuesser* value);

    void OnSurfaceGuess(bool validSurface, IInspectSurfaceHits* inspector);
    void QueueCheck();

    // Authoring preset: the guesser of this object, else of the nearest parent with one.
    void Reset();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ReferenceMap& map) override {
        engine::RemapRef(m_surfaceGuesser, map);
    }

  private:
    void Subscribe(SurfaceGuesser* guesser);
    void Unsubscribe();
    engine::Ref<SurfaceGuesser> subscribed_;
    engine::ListenerId listener_ = 0;
};

}  // namespace ZORV::SurfaceGuessing
