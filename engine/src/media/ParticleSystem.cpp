#include "engine/media/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace engine {

void ParticleSystem::Play() {
    if (isEmitting()) return;
    started_ = true;
    startedAt_ = Time::time();
    stoppedAt_ = -1;
}

void ParticleSystem::Stop() {
    if (isEmitting()) stoppedAt_ = Time::time();
}

void ParticleSystem::Clear() {
    clearedAt_ = Time::time();
}

double ParticleSystem::EmitEnd() const {
    double end = loop ? INFINITY : startedAt_ + std::max(0.0f, duration);
    if (stoppedAt_ >= 0) end = std::min(end, stoppedAt_);
    return end;
}

bool ParticleSystem::isEmitting() const {
    return started_ && Time::time() < EmitEnd();
}

int ParticleSystem::particleCount() const {
    if (!started_) return 0;
    double now = Time::time();
    double from = std::max({startedAt_, now - std::max(0.0f, startLifetime), clearedAt_});
    double to = std::min(now, EmitEnd());
    if (to <= from) return 0;
    return static_cast<int>(std::floor((to - from) * std::max(0.0f, rateOverTime)));
}

bool ParticleSystem::isPlaying() const {
    if (!started_) return false;
    if (isEmitting()) return true;
    double lastDeath = EmitEnd() + std::max(0.0f, startLifetime);
    return Time::time() < lastDeath && clearedAt_ < EmitEnd();
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

}  // namespace engine
