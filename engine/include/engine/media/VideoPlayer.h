#pragma once
// The engine's own video player (docs/video.md). A simulated player: nothing is decoded; the
// play time follows the engine clock while playing; `length` (seconds, 0 when unknown) ends or
// loops it. Preparing reads the length from the file's header when `length` is not set.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

class VideoPlayer : public Component {
  public:
    VideoPlayer() = default;
    // A copy (a template's) takes the settings: no listeners, not playing, not prepared.
    VideoPlayer(const VideoPlayer& other);

    std::string url;
    bool playOnAwake = true;
    bool isLooping = false;
    double length = 0;
    float playbackSpeed = 1;

    // Prepared the frame after the call (a file's header is read then): `isPrepared` turns
    // true and `prepareCompleted` is raised. Play prepares too.
    void Prepare();
    [[nodiscard]] bool isPrepared() const { return prepared_; }
    void Play();
    void Pause();
    void Stop();  // back to 0, no longer prepared
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] bool isPaused() const { return paused_; }
    [[nodiscard]] double time() const;
    [[nodiscard]] long long timeMs() const;
    void SetTime(double seconds);
    [[nodiscard]] int playCount() const { return playCount_; }

    Event<VideoPlayer&> prepareCompleted;
    // Raised in the frame the play time reaches `length` (each pass when looping).
    Event<VideoPlayer&> loopPointReached;

    void OnEnable() override;
    void Update() override;

    static void Fields(serialize::FieldList<VideoPlayer>& f);

  private:
    [[nodiscard]] double Raw() const;
    bool playing_ = false;
    bool paused_ = false;
    double startedAt_ = 0;  // engine time at which the play time was 0
    double pausedTime_ = 0;
    bool preparing_ = false;
    bool prepared_ = false;
    double lastRaw_ = 0;  // raw play time at the last update, for the loop point
    int playCount_ = 0;
};

}  // namespace engine
