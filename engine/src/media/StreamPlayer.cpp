/*
 * Keeps the play state and clock of a live stream and tells listeners when it starts, stops or
 * cannot start; no stream data is handled here. Play stamps the start time, timeMs() counts from
 * it, and Pause freezes the count in heldMs_ until the next Play resets it.
 */
#include "engine/media/StreamPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void StreamPlayer::SetPath(std::string url) {
    path_ = std::move(url);
}

void StreamPlayer::SetRenderingObjects(const std::vector<GameObject*>& objects) {
    objects_.clear();
    for (GameObject* o : objects) {
        if (o) objects_.emplace_back(o);
    }
}

std::vector<GameObject*> StreamPlayer::renderingObjects() const {
    std::vector<GameObject*> out;
    for (const auto& r : objects_) {
        if (GameObject* o = r.get()) out.push_back(o);
    }
    return out;
}

void StreamPlayer::Play() {
    if (path_.empty()) {
        Log::Error("StreamPlayer: no stream path set");
        events.Invoke(*this, StreamPlayerEvent::Error);
        return;
    }
    // A live stream has no position to resume: every play joins it anew.
    playing_ = true;
    startedAt_ = Time::time();
    heldMs_ = 0;
    ++playCount_;
    events.Invoke(*this, StreamPlayerEvent::Started);
}

void StreamPlayer::Pause() {
    if (!playing_) return;
    // Read while playing_ is still true; afterwards timeMs() would just return the old heldMs_.
    heldMs_ = timeMs();
    playing_ = false;
}

void StreamPlayer::Stop() {
    const bool was = playing_;
    playing_ = false;
    heldMs_ = 0;
    // Sent after the state is reset, so a listener sees a stopped player, and stopping twice
    // reports once.
    if (was) events.Invoke(*this, StreamPlayerEvent::Stopped);
}

double StreamPlayer::timeMs() const {
    return playing_ ? (Time::time() - startedAt_) * 1000 : heldMs_;
}

void StreamPlayer::OnDisable() {
    Stop();
}

}  // namespace engine
