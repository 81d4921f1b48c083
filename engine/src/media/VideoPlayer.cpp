#include "engine/media/VideoPlayer.h"

#include <cmath>

#include "engine/core/Time.h"

namespace engine {

double VideoPlayer::Raw() const {
    if (paused_ || !playing_) return pausedTime_;
    return (Time::time() - startedAt_) * playbackSpeed;
}

void VideoPlayer::Play() {
    if (playing_ && !paused_) return;
    double from = paused_ ? pausedTime_ : 0;
    if (!isLooping && length > 0 && from >= length) from = 0;
    paused_ = false;
    playing_ = true;
    startedAt_ = Time::time() - from / (playbackSpeed > 0 ? playbackSpeed : 1);
}

void VideoPlayer::Pause() {
    if (!playing_ || paused_) return;
    pausedTime_ = time();
    paused_ = true;
}

void VideoPlayer::Stop() {
    playing_ = false;
    paused_ = false;
    pausedTime_ = 0;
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

void VideoPlayer::SetTime(double seconds) {
    if (seconds < 0) seconds = 0;
    if (paused_ || !playing_) {
        pausedTime_ = seconds;
    } else {
        startedAt_ = Time::time() - seconds / (playbackSpeed > 0 ? playbackSpeed : 1);
    }
}

void VideoPlayer::OnEnable() {
    if (playOnAwake) Play();
}

}  // namespace engine
