#pragma once
// The input actors: each watches one condition on the object the wiring attached it to and
// calls its callback, fire(i), when the condition is met. They run only while the experience
// is active, which it becomes at placement.
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/media/VideoPlayer.h"
#include "engine/physics/Physics.h"
#include "modules/ModuleActor.h"
#include "modules/interaction/InputSubmodules.h"
#include "modules/video/VideoActor.h"

namespace velmora {

using InputCallback = std::function<void()>;

class InputActor : public ModuleActor {
  public:
    InputCallback m_Callback;
    // Copies the settings, resolves the names and keeps the callback.
    virtual void Setup(std::shared_ptr<InputSubmodule> sourceModule, InputCallback action);

  protected:
    void Fire() const {
        if (m_Callback) m_Callback();
    }
};

// Fires on each raise of an event of the host while enabled.
class EventInput : public InputActor {
  public:
    void OnEnable() override;
    void OnDisable() override;

  protected:
    // The events followed; the host may give none.
    [[nodiscard]] virtual std::vector<engine::Event<>*> Events() const = 0;
    virtual void OnEvent() { Fire(); }

  private:
    std::vector<std::pair<engine::Event<>*, engine::ListenerId>> subscriptions_;
};

class OnExperiencePlacedInput : public EventInput {
  protected:
    [[nodiscard]] std::vector<engine::Event<>*> Events() const override;
};

class OnTrackingFoundInput : public EventInput {
  protected:
    [[nodiscard]] std::vector<engine::Event<>*> Events() const override;
    void OnEvent() override;
};

class OnTrackingLostInput : public EventInput {
  protected:
    [[nodiscard]] std::vector<engine::Event<>*> Events() const override;
    void OnEvent() override;
};

class DistanceInput : public InputActor {
  public:
    engine::Ref<engine::Transform> object1;
    engine::Ref<engine::Transform> object2;
    DistanceInputSubModule::Operator condition = DistanceInputSubModule::Operator::lessThan;
    float requiredDistance = 1;
    float currentDistance = 0;
    DistanceInputSubModule::DistanceType distanceType =
        DistanceInputSubModule::DistanceType::Relative;
    DistanceInputSubModule::TriggerType triggerType = DistanceInputSubModule::TriggerType::Trigger;
    bool inRange = false;

    void Setup(std::shared_ptr<InputSubmodule> sourceModule, InputCallback action) override;
    void Update() override;

  private:
    void Met();
};

class OrientationInput : public InputActor {
  public:
    OrientationInputSubModule::OrientationType orientationToTrigger =
        OrientationInputSubModule::OrientationType::Portrait;
    void Setup(std::shared_ptr<InputSubmodule> sourceModule, InputCallback action) override;
    void Update() override;
};

// Pointer events on the colliders of its object (the wiring gave it one).
class TouchObjectInput : public InputActor, public engine::ColliderPointerHandler {
  public:
    TouchObjectInputSubModule::TouchType touchType = TouchObjectInputSubModule::TouchType::Tap;
    void Setup(std::shared_ptr<InputSubmodule> sourceModule, InputCallback action) override;
    void OnColliderPointerDown() override;
    void OnColliderPointerHeld() override;
    void OnColliderPointerUp() override;
};

// Trigger contacts of its object's collider with exactly the triggering object's colliders.
class TriggerColliderInput : public InputActor, public engine::TriggerContactHandler {
  public:
    TriggerColliderInputSubModule::EventType eventType =
        TriggerColliderInputSubModule::EventType::Enter;
    engine::Ref<engine::GameObject> triggeringObject;
    void Setup(std::shared_ptr<InputSubmodule> sourceModule, InputCallback action) override;
    void OnTriggerEnter(engine::Collider& own, engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& own, engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& own, engine::Collider& other) override;

  private:
    void Contact(TriggerColliderInputSubModule::EventType type, const engine::Collider& other);
};

class TouchScreenInput : public InputActor {
  public:
    TouchScreenInputSubmodule::TouchType touchType = TouchScreenInputSubmodule::TouchType::Tap;
    void Setup(std::shared_ptr<InputSubmodule> sourceModule, InputCallback action) override;
    void Update() override;
};

class VideoTimestampInput : public InputActor {
  public:
    enum class VideoType : std::int32_t { videoPlayer = 0, videoModule = 1, none = 2 };
    engine::Ref<engine::VideoPlayer> videoPlayer;
    engine::Ref<VideoActor> videoActor;
    bool triggered = false;
    float timeStamp = 0;  // seconds
    std::shared_ptr<VideoTimestampInputSubModule> videoTimestampInputSubModule;
    VideoType videoType = VideoType::none;
    double lastTimestamp = -1;

    void Setup(std::shared_ptr<InputSubmodule> sourceModule, InputCallback action) override;
    void Update() override;
    // hour, minute, second and hundredths, as the submodule stores them, in seconds.
    [[nodiscard]] static float TimeStampOf(const VideoTimestampInputSubModule& m);
};

// Its listener lives on the referenced button of the experience's own canvas.
class UIReferenceButton : public InputActor {
  public:
    void Setup(std::shared_ptr<InputSubmodule> sourceModule, InputCallback action) override;
};

// Holds the callback only; the listed inputs are built with the same set index.
class MultiInput : public InputActor {
  public:
    void Setup(std::shared_ptr<InputSubmodule> sourceModule, InputCallback action) override;
};

}  // namespace velmora
