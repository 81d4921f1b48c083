/*
 * Derives a particle system's state from time stamps alone; no particle is stored or stepped.
 * Play, Stop, Pause and Clear record moments on the system's own clock, Now(), and the count and
 * playing state are computed from them on request. That clock stands still during a pause, so the
 * stamps need no shifting on resume.
 */
#include "engine/media/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace engine {

double ParticleSystem::Now() const {
    return pausedAt_ >= 0 ? pausedAt_ : Time::time() - pausedFor_;
}

void ParticleSystem::Play() {
    if (pausedAt_ >= 0) {
        // Lets Now() go on where it stood: paused at 3 and resumed at time 10, pausedFor_ becomes
        // 7 and the clock reads 3.
        pausedFor_ = Time::time() - pausedAt_;
        pausedAt_ = -1;
    }
    // Has to come after the resume, as isEmitting() is false while paused and the emission would
    // start over.
    if (isEmitting()) return;
    started_ = true;
    startedAt_ = Now();
    stoppedAt_ = -1;
}

void ParticleSystem::Stop() {
    // A stopped system's particles live out their time: the clock runs again.
    if (pausedAt_ >= 0) {
        pausedFor_ = Time::time() - pausedAt_;
        pausedAt_ = -1;
    }
    if (isEmitting()) stoppedAt_ = Now();
}

void ParticleSystem::Pause() {
    if (pausedAt_ < 0) pausedAt_ = Time::time() - pausedFor_;
}

void ParticleSystem::Clear() {
    clearedAt_ = Now();
}

double ParticleSystem::EmitEnd() const {
    double end = loop ? INFINITY : startedAt_ + std::max(0.0f, duration);
    if (stoppedAt_ >= 0) end = std::min(end, stoppedAt_);
    return end;
}

bool ParticleSystem::isEmitting() const {
    return started_ && pausedAt_ < 0 && Now() < EmitEnd();
}

int ParticleSystem::particleCount() const {
    if (!started_) return 0;
    double now = Now();
    // Living particles were born inside this window: rate 10, lifetime 2, started at 0 and now 5
    // gives 3 to 5, so 20.
    double from = std::max({startedAt_, now - std::max(0.0f, startLifetime), clearedAt_});
    double to = std::min(now, EmitEnd());
    if (to <= from) return 0;
    return static_cast<int>(std::floor((to - from) * std::max(0.0f, rateOverTime)));
}

bool ParticleSystem::isPlaying() const {
    if (!started_ || pausedAt_ >= 0) return false;
    if (isEmitting()) return true;
    double lastDeath = EmitEnd() + std::max(0.0f, startLifetime);
    return Now() < lastDeath && clearedAt_ < EmitEnd();
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

}  // namespace engine
