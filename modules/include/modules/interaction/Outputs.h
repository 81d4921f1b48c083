#pragma once
// The output kinds: what an interaction set does when its input fires. Each is built once by
// the wiring from its submodule, resolves its names in Setup and acts in Trigger.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "modules/interaction/Output.h"
#include "modules/interaction/OutputSubmodules.h"
#include "modules/video/VideoActor.h"

namespace engine {
class Animator;
class AudioSource;
class ParticleSystem;
class VideoPlayer;
}  // namespace engine

namespace velmora {

// Every output keeps its submodule; Setup is called once, before any Trigger.
class SetupOutput : public TriggerOutput {
  public:
    virtual void Setup(std::shared_ptr<OutputSubmodule> submodule) = 0;
};

class AnimatorTriggerOutput : public SetupOutput {
  public:
    std::shared_ptr<AnimatorTriggerOutputSubmodule> mySubModule;
    engine::Ref<engine::Animator> animator;
    std::string triggerName;
    void Setup(std::shared_ptr<OutputSubmodule> submodule) override;
    void Trigger() override;
};

class AnimatorIntOutput : public SetupOutput {
  public:
    std::shared_ptr<AnimatorIntOutputSubmodule> mySubModule;
    engine::Ref<engine::Animator> animator;
    std::string triggerName;  // the integer parameter
    int triggerInt = 0;
    bool add = false;
    void Setup(std::shared_ptr<OutputSubmodule> submodule) override;
    void Trigger() override;
};

class ToggleEnabledOutput : public SetupOutput {
  public:
    std::shared_ptr<ToggleEnabledOutputSubmodule> mySubModule;
    engine::Ref<engine::GameObject> toggledObject;
    void Setup(std::shared_ptr<OutputSubmodule> submodule) override;
    void Trigger() override;
};

class ParentObjectOutput : public SetupOutput {
  public:
    std::shared_ptr<ParentObjectOutputSubmodule> mySubModule;
    engine::Ref<engine::Transform> childT;
    engine::Ref<engine::Transform> parentT;
    bool normalizeTransform = false;
    void Setup(std::shared_ptr<OutputSubmodule> submodule) override;
    void Trigger() override;
};

class AudioSourceOutput : public SetupOutput {
  public:
    std::shared_ptr<AudioSourceOutputSubmodule> mySubModule;
    engine::Ref<engine::AudioSource> audioSource;
    AudioSourceOutputSubmodule::AudioOutput audioOutput =
        AudioSourceOutputSubmodule::AudioOutput::Toggle;
    void Setup(std::shared_ptr<OutputSubmodule> submodule) override;
    void Trigger() override;
};

class ParticleSystemOutput : public SetupOutput {
  public:
    std::shared_ptr<ParticleSystemOutputSubmodule> mySubModule;
    engine::Ref<engine::ParticleSystem> targetParticleSystem;
    ParticleSystemOutputSubmodule::ParticleSystemEvent particleSystemEvent =
        ParticleSystemOutputSubmodule::ParticleSystemEvent::Play;
    void Setup(std::shared_ptr<OutputSubmodule> submodule) override;
    void Trigger() override;
};

// Play and pause share the player checks; they differ only in the action.
class VideoOutputBase : public SetupOutput {
  public:
    enum class VideoType : std::int32_t { videoPlayer = 0, videoModule = 1, none = 2 };
    engine::Ref<engine::GameObject> videoObject;
    engine::Ref<engine::VideoPlayer> videoPlayer;
    engine::Ref<VideoActor> videoActor;
    VideoType videoType = VideoType::none;

  protected:
    void FindPlayers(const std::string& objectName);
};

class VideoPlayOutput : public VideoOutputBase {
  public:
    std::shared_ptr<VideoPlayOutputSubmodule> mySubModule;
    void Setup(std::shared_ptr<OutputSubmodule> submodule) override;
    void Trigger() override;
};

class VideoPauseOutput : public VideoOutputBase {
  public:
    std::shared_ptr<VideoPauseOutputSubmodule> mySubModule;
    void Setup(std::shared_ptr<OutputSubmodule> submodule) override;
    void Trigger() override;
};

class OpenURLOutput : public SetupOutput {
  public:
    std::shared_ptr<OpenURLOutputSubmodule> mySubModule;
    void Setup(std::shared_ptr<OutputSubmodule> submodule) override;
    void Trigger() override;
};

class HapticOutput : public SetupOutput {
  public:
    std::shared_ptr<HapticOutputSubmodule> mySubModule;
    void Setup(std::shared_ptr<OutputSubmodule> submodule) override;
    void Trigger() override;
};

// The quiz outputs look for the quiz at every trigger, not in Setup: the quiz actor sits on the
// experience root and may be built after the interactions.
class SelectQuizQuestionChoiceOutput : public SetupOutput {
  public:
    std::shared_ptr<SelectQuizQuestionChoiceOutputSubmodule> mySubModule;
    void Setup(std::shared_ptr<OutputSubmodule> submodule) override;
    void Trigger() override;
};

class CompleteQuizOutput : public SetupOutput {
  public:
    std::shared_ptr<CompleteQuizOutputSubmodule> mySubModule;
    void Setup(std::shared_ptr<OutputSubmodule> submodule) override;
    void Trigger() override;
};

}  // namespace velmora
