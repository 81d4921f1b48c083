#pragma once
// The streaming media player package (docs/video.md): plays a live stream URL onto rendering
// objects. A simulated player: it keeps the path, the objects, the state and a clock of its own
// (milliseconds since the stream was started); nothing is received or decoded.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;

enum class StreamPlayerEvent : std::int32_t { Started, Stopped, Error };

class StreamPlayer : public Component {
  public:
    StreamPlayer() = default;
    // A copy (a template's) takes the path only: no listeners, no objects, not playing.
    StreamPlayer(const StreamPlayer& other) : Component(other), path_(other.path_) {}

    void SetPath(std::string url);
    [[nodiscard]] const std::string& path() const { return path_; }
    void SetRenderingObjects(const std::vector<GameObject*>& objects);
    // The rendering objects still alive.
    [[nodiscard]] std::vector<GameObject*> renderingObjects() const;

    // Starts the stream over from its live edge; with no path it logs, raises Error and does
    // not play.
    void Play();
    void Pause();
    void Stop();
    [[nodiscard]] bool isPlaying() const { return playing_; }
    [[nodiscard]] double timeMs() const;  // since the last Play
    [[nodiscard]] int playCount() const { return playCount_; }

    Event<StreamPlayer&, StreamPlayerEvent> events;

    void OnDisable() override;

  private:
    std::string path_;
    std::vector<Ref<GameObject>> objects_;
    bool playing_ = false;
    double startedAt_ = 0;
    double heldMs_ = 0;
    int playCount_ = 0;
};

}  // namespace engine
