#pragma once
// The engine's own video player. A simulated player: the play time follows the engine clock
// while playing; `length` (seconds, 0 when unknown) ends or loops it.
#include <string>

#include "engine/core/Component.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

class VideoPlayer : public Component {
  public:
    std::string url;
    bool playOnAwake = true;
    bool isLooping = false;
    double length = 0;
    float playbackSpeed = 1;

    void Play();
    void Pause();
    void Stop();
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] bool isPaused() const { return paused_; }
    [[nodiscard]] double time() const;
    void SetTime(double seconds);

    void OnEnable() override;

    static void Fields(serialize::FieldList<VideoPlayer>& f);

  private:
    [[nodiscard]] double Raw() const;
    bool playing_ = false;
    bool paused_ = false;
    double startedAt_ = 0;  // engine time at which the play time was 0
    double pausedTime_ = 0;
};

}  // namespace engine
