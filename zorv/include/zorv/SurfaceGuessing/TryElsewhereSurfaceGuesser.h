#pragma once
// Asks the user to try another area when no valid surface turns up within `leaveAreaTimer`
// seconds of enabling; the first valid surface withdraws the request and ends the watch.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "zorv/SurfaceGuessing/SurfaceGuesser.h"

namespace ZORV::SurfaceGuessing {

class TryElsewhereSurfaceGuesser : public engine::Component {
  public:
    TryElsewhereSurfaceGuesser() = default;
    TryElsewhereSurfaceGuesser(const TryElsewhereSurfaceGuesser& other)
        : Component(other),
          m_surfaceGuesser(other.m_surfaceGuesser),
          m_leaveAreaTimer(other.m_leaveAreaTimer) {}

    engine::Ref<SurfaceGuesser> m_surfaceGuesser;
    float m_leaveAreaTimer = 10.0f;
    // true: ask to try elsewhere; false: withdraw.
    engine::Event<bool> onAskTryElsewhere;
    engine::RoutineHandle timer;

    [[nodiscard]] SurfaceGuesser* surfaceGuesser() const { return m_surfaceGuesser.get(); }
    void SetSurfaceGuesser(SurfaceGuesser* value) { m_surfaceGuesser = value; }
    [[nodiscard]] float leaveAreaTimer() const { return m_leaveAreaTimer; }
    void SetLeaveAreaTimer(float value) { m_leaveAreaTimer = value; }

    // Authoring preset: the guesser of this object, else of the nearest parent with one.
    void Reset();

    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const engine::ReferenceMap& map) override {
        engine::RemapRef(m_surfaceGuesser, map);
    }

  private:
    engine::Routine LeaveAreaRoutine();
    void OnSurfaceGuess(bool validSurface);
    void Unsubscribe();
    engine::ListenerId listener_ = 0;
    engine::Ref<SurfaceGuesser> subscribed_;
};

}  // namespace ZORV::SurfaceGuessing
