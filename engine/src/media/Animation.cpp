/*
 * Tracks which animation clip is playing and derives its position from the clock, with no
 * per-frame update. Starting a clip stores it with the current time; the queries then work from
 * the elapsed time, the clip's length and its wrap mode. A clip that has run out stays in playing_
 * until Stop() or another start replaces it.
 */
#include "engine/media/Animation.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

WrapMode Animation::ModeOf(const AnimationClip& c) const {
    return c.wrapMode != WrapMode::Default ? c.wrapMode : wrapMode;
}

// A failed start returns before touching any state, so whatever was playing carries on.
bool Animation::Play() {
    if (!clip || !clip->IsAlive()) return false;
    playing_ = clip;
    startedAt_ = Time::time();
    ++playCount_;
    return true;
}

bool Animation::Play(std::string_view n) {
    for (const auto& c : clips) {
        if (c && c->IsAlive() && c->name == n) {
            playing_ = c;
            startedAt_ = Time::time();
            ++playCount_;
            return true;
        }
    }
    // The default clip may be missing from the list, so it is checked last.
    if (clip && clip->IsAlive() && clip->name == n) return Play();
    Log::Warning("Animation on '" + (gameObject() ? gameObject()->name : std::string("?")) +
                 "' has no clip \"" + std::string(n) + "\"");
    return false;
}

void Animation::Stop() {
    playing_.reset();
}

bool Animation::isPlaying() const {
    if (!playing_ || !playing_->IsAlive()) return false;
    const WrapMode m = ModeOf(*playing_);
    // These modes have no end, so ClampForever still counts as playing while time() holds at the
    // last position.
    if (m == WrapMode::Loop || m == WrapMode::PingPong || m == WrapMode::ClampForever) return true;
    return Time::time() - startedAt_ < playing_->length;
}

bool Animation::IsPlaying(std::string_view n) const {
    return isPlaying() && playing_->name == n;
}

std::string Animation::playingClip() const {
    return isPlaying() ? playing_->name : std::string();
}

float Animation::time() const {
    if (!playing_ || !playing_->IsAlive()) return 0;
    const double t = Time::time() - startedAt_;
    const double len = playing_->length;
    if (len <= 0) return 0;
    switch (ModeOf(*playing_)) {
        case WrapMode::Loop:
            return static_cast<float>(std::fmod(t, len));
        case WrapMode::PingPong: {
            // One round trip lasts twice the length: with a length of 2, an elapsed 3 gives 4 - 3
            // = 1 on the way back.
            const double p = std::fmod(t, 2 * len);
            return static_cast<float>(p <= len ? p : 2 * len - p);
        }
        default:
            return static_cast<float>(t < len ? t : len);
    }
}

void Animation::OnEnable() {
    if (playAutomatically) Play();
}

void Animation::OnDisable() {
    Stop();
}

}  // namespace engine
