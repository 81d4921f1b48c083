/*
 * Simulates a media player on the engine clock. OpenMedia() only records the request; the next
 * Update() makes the player ready, raises the events and starts playback if that was asked for.
 * While running, the position comes from startedAt_, and otherwise from heldMs_, so pausing,
 * seeking and resuming convert between the two. Update() also detects the end and reports it once.
 */
#include "engine/media/MediaPlayer.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/media/PlayTime.h"
#include "engine/media/VideoHeader.h"

namespace engine {

namespace {
bool IsUrl(const std::string& p) {
    return p.find("://") != std::string::npos && p.rfind("file://", 0) != 0;
}
std::string FilePart(const std::string& p) {
    return p.rfind("file://", 0) == 0 ? p.substr(7) : p;
}
}  // namespace

// Copies the settings alone, so the copy begins with nothing open and no playback position.
MediaPlayer::MediaPlayer(const MediaPlayer& other)
    : Component(other),
      pathType(other.pathType),
      path(other.path),
      autoOpen(other.autoOpen),
      autoStart(other.autoStart) {}

bool MediaPlayer::OpenMedia(MediaPathType type, const std::string& mediaPath, bool autoPlay) {
    // Closing first means that a failed open leaves the player closed instead of on the previous
    // media.
    CloseMedia();
    std::string resolved = mediaPath;
    if (type == MediaPathType::RelativeToDataFolder && !IsUrl(mediaPath)) {
        resolved = (std::filesystem::path(Application::persistentDataPath()) / mediaPath).string();
    }
    if (resolved.empty()) {
        Log::Error("MediaPlayer: no media path to open");
        events.Invoke(*this, MediaPlayerEvent::Error);
        return false;
    }
    if (!IsUrl(resolved)) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(FilePart(resolved), ec)) {
            Log::Error("MediaPlayer: cannot open \"" + resolved + "\"");
            events.Invoke(*this, MediaPlayerEvent::Error);
            return false;
        }
        // Seconds become milliseconds. An unreadable length becomes 0, which stands for unknown,
        // as it does for URLs: the position is then not capped and the end is never reported.
        lengthMs_ = VideoLengthFromFile(FilePart(resolved)).value_or(0) * 1000;
    }
    opened_ = resolved;
    openPending_ = true;
    playWhenReady_ = autoPlay;
    return true;
}

void MediaPlayer::CloseMedia() {
    opened_.clear();
    openPending_ = false;
    ready_ = false;
    playWhenReady_ = false;
    running_ = false;
    finishedRaised_ = false;
    lengthMs_ = 0;
    heldMs_ = 0;
}

void MediaPlayer::BeginPlayback() {
    if (running_) return;
    if (IsFinished()) heldMs_ = 0;  // played to its end: plays again from the start
    running_ = true;
    finishedRaised_ = false;
    // Back-dates the start by the held time, so 2500 ms held puts it 2.5 seconds ago and playback
    // resumes there.
    startedAt_ = Time::time() - heldMs_ / 1000;
    ++playCount_;
    events.Invoke(*this, MediaPlayerEvent::Started);
}

void MediaPlayer::Play() {
    if (!isOpen()) return;
    // Before the media is ready the request is only remembered for Update(); Pause() withdraws it
    // in the same way.
    if (!ready_) {
        playWhenReady_ = true;
        return;
    }
    BeginPlayback();
}

void MediaPlayer::Pause() {
    if (!ready_) {
        playWhenReady_ = false;
        return;
    }
    if (!running_) return;
    heldMs_ = GetCurrentTimeMs();
    running_ = false;
}

void MediaPlayer::Stop() {
    Pause();
    // Has to follow Pause(), which stores the current position in heldMs_.
    heldMs_ = 0;
}

void MediaPlayer::Rewind(bool pause) {
    if (pause) Pause();
    Seek(0);
}

IMediaControl* MediaPlayer::Control() {
    return ready_ ? this : nullptr;
}

const IMediaControl* MediaPlayer::Control() const {
    return ready_ ? this : nullptr;
}

void MediaPlayer::SetLooping(bool loop) {
    loop_ = loop;
}

// The position before looping or capping, which IsFinished() and Update() compare with the length.
double MediaPlayer::RawMs() const {
    if (!running_) return heldMs_;
    return (Time::time() - startedAt_) * 1000;
}

double MediaPlayer::GetCurrentTimeMs() const {
    double t = RawMs();
    if (lengthMs_ > 0) t = loop_ ? std::fmod(t, lengthMs_) : std::min(t, lengthMs_);
    return t;
}

void MediaPlayer::Seek(double ms) {
    if (ms < 0) ms = 0;
    if (lengthMs_ > 0 && ms > lengthMs_) ms = lengthMs_;
    if (running_) {
        startedAt_ = Time::time() - ms / 1000;
    } else {
        heldMs_ = ms;
    }
    // Lets the end be reported again after a jump.
    finishedRaised_ = false;
}

bool MediaPlayer::IsPlaying() const {
    return ready_ && running_ && !IsFinished();
}

bool MediaPlayer::IsFinished() const {
    return ready_ && !loop_ && lengthMs_ > 0 && RawMs() >= lengthMs_;
}

void MediaPlayer::OnEnable() {
    if (autoOpen && !path.empty() && !isOpen()) OpenMedia(pathType, path, autoStart);
}

void MediaPlayer::Update() {
    if (openPending_) {
        // Lowered before the events, so that a handler which opens other media has its request
        // kept for the next Update().
        openPending_ = false;
        ready_ = true;
        events.Invoke(*this, MediaPlayerEvent::MetaDataReady);
        events.Invoke(*this, MediaPlayerEvent::ReadyToPlay);
        // ready_ is tested again because a handler of the two events may have closed the media.
        if (playWhenReady_ && ready_) BeginPlayback();
        return;
    }
    if (!running_ || lengthMs_ <= 0) return;
    const double raw = RawMs();
    if (!loop_ && raw >= lengthMs_ && !finishedRaised_) {
        finishedRaised_ = true;
        // Holding the full length keeps IsFinished() true once stopped, which is how
        // BeginPlayback() knows to start over. All of this is set before the event so a handler
        // can call Play() at once.
        heldMs_ = lengthMs_;
        running_ = false;
        events.Invoke(*this, MediaPlayerEvent::FinishedPlaying);
    }
}

std::string ApplyToMesh::placeholderText() const {
    const MediaPlayer* mp = player.get();
    if (!mp) return {};
    // Control() is null until the media is ready, and the text then shows time 0.
    const IMediaControl* c = mp->Control();
    return mp->mediaPath() + " " + PlayTimeText(c ? c->GetCurrentTimeMs() : 0.0);
}

}  // namespace engine
