#include "modules/hologram/Hologram.h"

#include "engine/core/GameObject.h"

namespace velmora {

void Hologram::Initialize(std::shared_ptr<ExperienceModule> sourceModule,
                          engine::GameObject* anchor) {
    ModuleActor::Initialize(sourceModule, anchor);
    holoModule = std::dynamic_pointer_cast<HologramModule>(sourceModule);
    if (!holoModule) return;
    engine::Transform* t = FindTransformByName(holoModule->hologramObject);
    if (!t) return;
    engine::GameObject* obj = t->gameObject();
    videoPlayer = obj->GetComponent<engine::VideoPlayer>();
    audioSource = obj->GetComponent<engine::AudioSource>();
    engine::VideoPlayer* player = videoPlayer.get();
    if (!player) {
        ReportError("No VideoPlayer found on " + obj->name + " for HoloHelper");
        return;
    }
    isPlayOnAwake = player->playOnAwake;
    if (isPlayOnAwake) {
        // From here on this actor decides when the clip starts.
        player->playOnAwake = false;
        player->Stop();
        if (auto* audio = audioSource.get()) {
            audio->playOnAwake = false;
            audio->Stop();
        }
    } else {
        didPlayAwake = true;
    }
    videoObjectEnabled = obj->activeInHierarchy();
    player->Prepare();
}

void Hologram::CheckVideoObjectStatus() {
    engine::VideoPlayer* player = videoPlayer.get();
    if (!player) return;
    const bool active = player->gameObject()->activeInHierarchy();
    if (videoObjectEnabled && !active) {
        videoObjectEnabled = false;
        if (isPlayOnAwake) didPlayAwake = false;  // the next showing starts over
    } else if (!videoObjectEnabled && active) {
        videoObjectEnabled = true;
    }
}

void Hologram::Update() {
    engine::VideoPlayer* player = videoPlayer.get();
    if (!player) return;
    CheckVideoObjectStatus();
    // The simulated player keeps its clock while its object is hidden; what the clip and its
    // sound do then is no showing, so both wait for the object to be shown again.
    if (!videoObjectEnabled) return;
    engine::AudioSource* audio = audioSource.get();
    if (!didPlayAwake && isPlayOnAwake && player->isPrepared()) {
        player->playOnAwake = true;
        if (audio) audio->playOnAwake = true;
        didPlayAwake = true;
        player->SetTime(0);
        player->Play();
        if (audio) audio->Play();  // from the start
    }
    if (!audio) return;
    if (player->isPlaying() && !audio->isPlaying()) {
        audio->Play();  // starts the clip over: the time is set after it
        audio->SetTime(static_cast<float>(player->time()));
    } else if (!player->isPlaying() && audio->isPlaying()) {
        audio->Stop();
    }
}

}  // namespace velmora
