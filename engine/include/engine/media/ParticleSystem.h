#pragma once
// Emits particles at a rate while playing. A simulated player: particle counts follow from the
// clock (engine time); stopped systems let emitted particles live out their lifetime.
#include "engine/core/Component.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

class ParticleSystem : public Component {
  public:
    bool playOnAwake = true;
    bool loop = true;
    float duration = 5;
    float startLifetime = 5;
    float rateOverTime = 10;  // particles per second

    void Play();  // from a pause: resumes; otherwise starts a new emission
    void Stop();  // stops emitting; live particles remain until they expire
    // Freezes the system: no emission, live particles neither age nor expire, until Play.
    void Pause();
    void Clear();
    [[nodiscard]] bool isEmitting() const;
    [[nodiscard]] bool isPlaying() const;  // emitting or with live particles, not paused
    [[nodiscard]] bool isPaused() const { return pausedAt_ >= 0; }
    [[nodiscard]] bool isStopped() const { return !isPlaying() && !isPaused(); }
    [[nodiscard]] int particleCount() const;

    void OnEnable() override;

    static void Fields(serialize::FieldList<ParticleSystem>& f);

  private:
    [[nodiscard]] double EmitEnd() const;
    bool started_ = false;
    double startedAt_ = 0;
    double stoppedAt_ = -1;  // < 0: not stopped
    double clearedAt_ = -1;
    [[nodiscard]] double Now() const;  // the system's clock: engine time less the pauses
    double pausedAt_ = -1;             // the system's clock when paused; < 0: not paused
    double pausedFor_ = 0;             // engine seconds spent paused
};

}  // namespace engine
