#pragma once
// Plays an audio clip. A simulated player: it keeps its state and its clock (engine time) so
// callers can ask whether and where it plays.
#include <memory>

#include "engine/core/Component.h"
#include "engine/media/AudioClip.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

class AudioSource : public Component {
  public:
    std::shared_ptr<AudioClip> clip;
    bool playOnAwake = true;  // plays whenever it becomes enabled
    bool loop = false;
    float volume = 1;
    float pitch = 1;
    bool mute = false;
    float spatialBlend = 0;

    void Play();  // from the start, also when already playing
    void Stop();
    void Pause();
    void UnPause();
    // False once a clip that does not loop has played to its end.
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] float time() const;  // seconds into the clip
    // Moves the play head (clamped to the clip); playing or paused state is kept.
    void SetTime(float seconds);
    [[nodiscard]] bool isPaused() const { return playing_ && paused_; }
    // What the device would hear: volume x the global volume (AudioListener::volume), 0 when
    // muted or not playing.
    [[nodiscard]] float effectiveVolume() const;
    [[nodiscard]] int playCount() const { return playCount_; }

    void OnEnable() override;
    void OnDisable() override;

    static void Fields(serialize::FieldList<AudioSource>& f);

  private:
    [[nodiscard]] double Position() const;
    bool playing_ = false;
    bool paused_ = false;
    double startedAt_ = 0;
    double pausedAt_ = 0;
    int playCount_ = 0;
};

}  // namespace engine
