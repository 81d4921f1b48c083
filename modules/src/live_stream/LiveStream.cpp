/*
 * Shows the current live stream on a named screen object. Initialize adds a stream player to that
 * object and makes it the rendering target; playback starts when the host signals that the
 * experience is placed, and again when the app regains focus. Enabling subscribes to that signal
 * and disabling withdraws the subscription.
 */
#include "modules/live_stream/LiveStream.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "modules/ModuleHost.h"

namespace velmora {

void AutoPlay::Start() {
    if (auto* p = streamPlayer.get()) p->Play();
}

void LiveStream::Initialize(std::shared_ptr<ExperienceModule> sourceModule,
                            engine::GameObject* anchor) {
    ModuleActor::Initialize(sourceModule, anchor);
    auto module = std::dynamic_pointer_cast<LiveStreamModule>(sourceModule);
    if (!module) return;
    engine::Transform* screen = FindTransformByName(module->videoScreenName);
    if (!screen) return;
    videoScreenGO = screen->gameObject();
    videoURL = ModuleHost::Current().CurrentStreamUrl().value_or("");
    if (videoURL.empty()) ReportError("No stream URL set in backend!");
    engine::Log::Info("LIVE URL: " + videoURL);
    auto* player = screen->gameObject()->AddComponent<engine::StreamPlayer>();
    player->SetPath(videoURL);
    player->SetRenderingObjects({screen->gameObject()});
    streamPlayer = player;
    // The actor was enabled before it had a viewer to listen to.
    if (isActiveAndEnabled()) Subscribe();
}

void LiveStream::PlayVideo() {
    engine::Log::Info("Exp placed, playing livestream");
    if (auto* p = streamPlayer.get()) p->Play();
}

void LiveStream::Subscribe() {
    // OnEnable and Initialize both come here, and the guard keeps the second call from adding a
    // second callback. If the host gave no signal, placed_ stays null and a later call tries
    // again.
    if (placed_) return;
    placed_ = ModuleHost::Current().ExperiencePlaced();
    if (placed_) placedId_ = placed_->Add([this] { PlayVideo(); }, this);
}

void LiveStream::OnEnable() {
    Subscribe();
}

void LiveStream::OnDisable() {
    if (placed_) placed_->Remove(placedId_);
    placed_ = nullptr;
}

void LiveStream::OnApplicationFocus(bool hasFocus) {
    if (hasFocus) PlayVideo();
}

}  // namespace velmora
