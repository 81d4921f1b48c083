/*
 * Runs a video's playback clock and its events; no frames are decoded here. Play stores a start
 * time from which Raw() derives the position, time() wraps or clamps that to the clip, and Update
 * finishes preparation and reports the loop points. Update must run each frame for
 * prepareCompleted and loopPointReached to arrive.
 */
#include "engine/media/VideoPlayer.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/media/VideoHeader.h"

namespace engine {

namespace {
// A local file: a plain path or a file: URL. Other URLs are streamed: no header to read.
std::string LocalPath(const std::string& url) {
    if (url.rfind("file://", 0) == 0) return url.substr(7);
    if (url.find("://") != std::string::npos) return {};
    return url;
}
}  // namespace

// Copies the settings only: the play state, position and play count do not carry over.
VideoPlayer::VideoPlayer(const VideoPlayer& other)
    : Component(other),
      url(other.url),
      playOnAwake(other.playOnAwake),
      isLooping(other.isLooping),
      length(other.length),
      playbackSpeed(other.playbackSpeed) {}

// Position before wrapping: on a looping clip it grows past length, which Update needs to count
// loops.
double VideoPlayer::Raw() const {
    if (paused_ || !playing_) return pausedTime_;
    return (Time::time() - startedAt_) * playbackSpeed;
}

void VideoPlayer::Prepare() {
    if (!prepared_) preparing_ = true;
}

void VideoPlayer::Play() {
    // A clip that played to its end starts again; only a playing one is left alone.
    if (isPlaying()) return;
    Prepare();
    double from = paused_ ? pausedTime_ : 0;
    if (!isLooping && length > 0 && from >= length) from = 0;
    paused_ = false;
    playing_ = true;
    // Back-dates the start so that Raw() yields `from`: resuming at 10 with speed 2 sets it 5
    // seconds ago.
    startedAt_ = Time::time() - from / (playbackSpeed > 0 ? playbackSpeed : 1);
    // Without this, Update would compare with a position from the previous run.
    lastRaw_ = from;
    ++playCount_;
}

void VideoPlayer::Pause() {
    if (!playing_ || paused_) return;
    // Taken before paused_ is set, because Raw() then returns pausedTime_ itself. A looping clip
    // stores the wrapped position.
    pausedTime_ = time();
    paused_ = true;
}

void VideoPlayer::Stop() {
    playing_ = false;
    paused_ = false;
    pausedTime_ = 0;
    prepared_ = false;
    preparing_ = false;
}

bool VideoPlayer::isPlaying() const {
    if (!playing_ || paused_) return false;
    return isLooping || length <= 0 || Raw() < length;
}

double VideoPlayer::time() const {
    double t = Raw();
    if (length > 0) t = isLooping ? std::fmod(t, length) : std::min(t, length);
    return t;
}

long long VideoPlayer::timeMs() const {
    return std::llround(time() * 1000);
}

void VideoPlayer::SetTime(double seconds) {
    if (seconds < 0) seconds = 0;
    if (paused_ || !playing_) {
        pausedTime_ = seconds;
    } else {
        startedAt_ = Time::time() - seconds / (playbackSpeed > 0 ? playbackSpeed : 1);
    }
    lastRaw_ = seconds;
}

void VideoPlayer::OnEnable() {
    if (playOnAwake) Play();
}

void VideoPlayer::Update() {
    if (preparing_) {
        preparing_ = false;
        prepared_ = true;
        // A length that is already set wins over the file's header.
        if (length <= 0) {
            if (std::string path = LocalPath(url); !path.empty()) {
                if (auto len = VideoLengthFromFile(path)) length = *len;
            }
        }
        prepareCompleted.Invoke(*this);
    }
    if (!playing_ || paused_ || length <= 0) return;
    const double raw = Raw();
    // Each whole length passed since the last frame is one loop point.
    const auto before = static_cast<long long>(std::floor(lastRaw_ / length));
    // With length 4, going from 3.9 to 4.1 moves the whole count from 0 to 1 and fires the event.
    const auto now = static_cast<long long>(std::floor(raw / length));
    // Stored before the event, so a listener's SetTime() is not overwritten.
    lastRaw_ = raw;
    if (now > before) {
        loopPointReached.Invoke(*this);
        if (!isLooping) {
            pausedTime_ = length;
            playing_ = false;
        }
    }
}

}  // namespace engine
