#pragma once
// Plays the shown record's live stream URL on the module's screen object through the streaming
// player; starts on placement and again whenever the app comes back into focus.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/media/StreamPlayer.h"
#include "modules/ModuleActor.h"
#include "modules/live_stream/LiveStreamModule.h"

namespace velmora {

// For templates: plays its stream player when it starts.
class AutoPlay : public engine::Component {
  public:
    engine::Ref<engine::StreamPlayer> streamPlayer;
    void Start() override;
};

class LiveStream : public ModuleActor {
  public:
    engine::Ref<engine::GameObject> videoScreenGO;
    std::string videoURL;
    engine::Ref<engine::StreamPlayer> streamPlayer;

    void Initialize(std::shared_ptr<ExperienceModule> sourceModule,
                    engine::GameObject* anchor) override;
    void PlayVideo();

    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationFocus(bool hasFocus) override;

  private:
    void Subscribe();
    engine::Event<>* placed_ = nullptr;
    engine::ListenerId placedId_ = 0;
};

}  // namespace velmora
