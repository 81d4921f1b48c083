/*
 * Models playback of an audio clip from the clock alone: a start time, a held position while
 * paused, and the pitch as speed. Position() is the raw value that the other queries build on.
 * Reaching the end changes no field; isPlaying() works it out on each call.
 */
#include "engine/media/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/media/AudioListener.h"

namespace engine {

void AudioSource::Play() {
    if (!clip || !clip->IsAlive()) {
        playing_ = false;
        return;
    }
    playing_ = true;
    paused_ = false;
    startedAt_ = Time::time();
    ++playCount_;
}

void AudioSource::SetTime(float seconds) {
    if (!clip || !clip->IsAlive()) return;
    double t = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(clip->length()));
    if (paused_) {
        pausedAt_ = t;
    } else {
        // Back-dates the start so that Position() yields t: at pitch 2, a position of 3 seconds
        // means a start 1.5 seconds ago. A pitch of 0 or less counts as 1 throughout.
        startedAt_ = Time::time() - t / (pitch > 0 ? pitch : 1);
    }
}

float AudioSource::effectiveVolume() const {
    if (mute || !isPlaying()) return 0;
    return std::clamp(volume, 0.0f, 1.0f) * std::clamp(AudioListener::volume, 0.0f, 1.0f);
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
}

void AudioSource::Pause() {
    if (!isPlaying()) return;
    // Must come before paused_ is set, because from then on Position() returns pausedAt_ itself.
    pausedAt_ = Position();
    paused_ = true;
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    startedAt_ = Time::time() - pausedAt_ / (pitch > 0 ? pitch : 1);
}

double AudioSource::Position() const {
    if (paused_) return pausedAt_;
    return (Time::time() - startedAt_) * (pitch > 0 ? pitch : 1);
}

bool AudioSource::isPlaying() const {
    if (!playing_ || paused_ || !clip || !clip->IsAlive()) return false;
    // Position() is not wrapped, so a looping source skips the length test and time() does the
    // wrapping.
    return loop || Position() < clip->length();
}

float AudioSource::time() const {
    if (!playing_ || !clip) return 0;
    double p = Position();
    double len = clip->length();
    if (len <= 0) return 0;
    if (loop) return static_cast<float>(std::fmod(p, len));
    return static_cast<float>(p < len ? p : len);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
