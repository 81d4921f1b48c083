#pragma once
// Manages a clip already set up on an object with the engine's video player: a play-on-start
// clip starts over from 0 each time its object is shown, and a separate sound track on the
// same object is kept in step with the picture.
#include <memory>

#include "engine/core/Object.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoPlayer.h"
#include "modules/ModuleActor.h"
#include "modules/hologram/HologramModule.h"

namespace velmora {

class Hologram : public ModuleActor {
  public:
    engine::Ref<engine::VideoPlayer> videoPlayer;
    engine::Ref<engine::AudioSource> audioSource;  // or none
    bool isPlayOnAwake = false;                    // the clip was set to play on start
    bool didPlayAwake = false;       // the start play happened for the current showing
    bool videoObjectEnabled = true;  // the video object was active at the last check
    std::shared_ptr<HologramModule> holoModule;

    void Initialize(std::shared_ptr<ExperienceModule> sourceModule,
                    engine::GameObject* anchor) override;
    void Update() override;
    void CheckVideoObjectStatus();
};

}  // namespace velmora
