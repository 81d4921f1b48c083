#pragma once
// The video player package (docs/video.md): a media player that opens a file or URL, plays,
// pauses, rewinds and loops on a clock of its own, with a control interface once the media is
// ready and an apply-to-mesh component that names the renderer showing it. A simulated player:
// no pictures are decoded; the renderer shows a placeholder frame with the time.
//
//   auto* mp = obj->AddComponent<MediaPlayer>();
//   mp->OpenMedia(MediaPathType::AbsolutePathOrURL, "/data/cache/temp/clip.mp4", true);
//   ... next frame: mp->Control()->SetLooping(true); mp->Control()->GetCurrentTimeMs();
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {

class Renderer;

enum class MediaPathType : std::int32_t {
    AbsolutePathOrURL = 0,
    RelativeToDataFolder = 1,  // below the engine's data root
};

enum class MediaPlayerEvent : std::int32_t {
    MetaDataReady,    // opened; the length is known (or known to be unknown)
    ReadyToPlay,      // the control interface exists from now on
    Started,          // playback began (also after a pause)
    FinishedPlaying,  // the end was reached without looping
    Error,            // the media could not be opened
};

// What a ready player lets callers steer and ask.
class IMediaControl {
  public:
    virtual ~IMediaControl() = default;
    virtual void SetLooping(bool loop) = 0;
    [[nodiscard]] virtual bool IsLooping() const = 0;
    [[nodiscard]] virtual double GetCurrentTimeMs() const = 0;
    // 0 when the media's length is unknown (a URL, or a file whose header says nothing).
    [[nodiscard]] virtual double GetDurationMs() const = 0;
    virtual void Seek(double ms) = 0;
    [[nodiscard]] virtual bool IsPlaying() const = 0;
    [[nodiscard]] virtual bool IsPaused() const = 0;
    [[nodiscard]] virtual bool IsFinished() const = 0;
};

class MediaPlayer : public Component, private IMediaControl {
  public:
    MediaPlayer() = default;
    MediaPlayer(const MediaPlayer& other);

    // Opened on enable when `autoOpen` and a path is set.
    MediaPathType pathType = MediaPathType::AbsolutePathOrURL;
    std::string path;
    bool autoOpen = false;
    bool autoStart = true;

    // Opens `path`; the media is ready the frame after (MetaDataReady, ReadyToPlay), and starts
    // then when `autoPlay`. A file that does not exist fails at once (false, an Error event).
    bool OpenMedia(MediaPathType type, const std::string& mediaPath, bool autoPlay = true);
    void CloseMedia();
    void Play();  // before ready: plays once ready
    void Pause();
    void Stop();  // pauses and rewinds
    // Back to 0; keeps playing unless `pause`.
    void Rewind(bool pause);

    // Null until the media is ready.
    [[nodiscard]] IMediaControl* Control();
    [[nodiscard]] const IMediaControl* Control() const;
    [[nodiscard]] const std::string& mediaPath() const { return opened_; }
    [[nodiscard]] bool isOpen() const { return !opened_.empty(); }
    [[nodiscard]] int playCount() const { return playCount_; }

    Event<MediaPlayer&, MediaPlayerEvent> events;

    void OnEnable() override;
    void Update() override;

  private:
    void SetLooping(bool loop) override;
    [[nodiscard]] bool IsLooping() const override { return loop_; }
    [[nodiscard]] double GetCurrentTimeMs() const override;
    [[nodiscard]] double GetDurationMs() const override { return lengthMs_; }
    void Seek(double ms) override;
    [[nodiscard]] bool IsPlaying() const override;
    [[nodiscard]] bool IsPaused() const override { return ready_ && !running_; }
    [[nodiscard]] bool IsFinished() const override;
    [[nodiscard]] double RawMs() const;
    void BeginPlayback();

    std::string opened_;
    bool openPending_ = false;
    bool ready_ = false;
    bool playWhenReady_ = false;
    bool loop_ = false;
    bool running_ = false;
    bool finishedRaised_ = false;
    double lengthMs_ = 0;
    double startedAt_ = 0;  // engine time at which the play time was 0
    double heldMs_ = 0;     // the play time while not running
    int playCount_ = 0;
};

// Shows a media player's picture on a renderer (a placeholder frame with the time).
class ApplyToMesh : public Component {
  public:
    ApplyToMesh() = default;
    ApplyToMesh(const ApplyToMesh&) = default;
    Ref<Renderer> meshRenderer;
    Ref<MediaPlayer> player;
    // What the placeholder frame says: "<path> <mm:ss.mmm>", or empty without a player.
    [[nodiscard]] std::string placeholderText() const;
};

}  // namespace engine
