/*
 * Models the stored triggers as a class hierarchy in which the concrete class says what to watch
 * for and its members say where and how. InputSubmodule asks each category for the kind of value
 * it yields; TriggerInput answers for the whole family of concrete inputs and gives them a shared
 * activity id. Objects are referred to by name, so the names have to be resolved against the scene
 * before an input can work. Input actors receive these objects through InputActor::Setup together
 * with the callback to fire.
 */
#pragma once
// Input submodules: the trigger half of an interaction set, as stored in the bundle. Their
// behaviour belongs to the input actors.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace velmora {

// Handled through shared base pointers, so it has a virtual destructor; the pure inputType keeps
// the base itself from being created.
class InputSubmodule {
  public:
    enum class InputTypes : std::int32_t { trigger = 0, value = 1, vector2 = 2, vector3 = 3 };
    virtual ~InputSubmodule() = default;
    [[nodiscard]] virtual InputTypes inputType() const = 0;
    static void Fields(engine::serialize::FieldList<InputSubmodule>& f);
};

class TriggerInput : public InputSubmodule {
  public:
    std::string analyticsId;  // empty: no activity event
    [[nodiscard]] InputTypes inputType() const override { return InputTypes::trigger; }
    static void Fields(engine::serialize::FieldList<TriggerInput>& f);
};

// Declared categories with no concrete kind.
class ValueInput : public InputSubmodule {
  public:
    [[nodiscard]] InputTypes inputType() const override { return InputTypes::value; }
    static void Fields(engine::serialize::FieldList<ValueInput>& f);

  protected:
    // Protected so that only a derived class can construct this category; the same holds for the
    // two vector categories.
    ValueInput() = default;
};
class Vector2Input : public InputSubmodule {
  public:
    [[nodiscard]] InputTypes inputType() const override { return InputTypes::vector2; }
    static void Fields(engine::serialize::FieldList<Vector2Input>& f);

  protected:
    Vector2Input() = default;
};
class Vector3Input : public InputSubmodule {
  public:
    [[nodiscard]] InputTypes inputType() const override { return InputTypes::vector3; }
    static void Fields(engine::serialize::FieldList<Vector3Input>& f);

  protected:
    Vector3Input() = default;
};

// Adds no settings of its own: the class alone selects the condition, as with the two tracking
// inputs that follow.
class OnExperiencePlacedInputSubModule : public TriggerInput {
  public:
    static void Fields(engine::serialize::FieldList<OnExperiencePlacedInputSubModule>& f);
};

class OnTrackingFoundInputSubModule : public TriggerInput {
  public:
    static void Fields(engine::serialize::FieldList<OnTrackingFoundInputSubModule>& f);
};

class OnTrackingLostInputSubModule : public TriggerInput {
  public:
    static void Fields(engine::serialize::FieldList<OnTrackingLostInputSubModule>& f);
};

// The defaults describe the experience root coming closer than 1 metre to the user.
class DistanceInputSubModule : public TriggerInput {
  public:
    enum class Operator : std::int32_t { lessThan = 0, greaterThan = 1 };
    enum class DistanceType : std::int32_t { Relative = 0, Planar = 1 };
    enum class TriggerType : std::int32_t { Trigger = 0, Continuous = 1 };
    std::string object1 = "[root]";
    std::string object2 = "[user]";
    Operator condition = Operator::lessThan;
    float distance = 1;  // metres
    DistanceType distanceType = DistanceType::Relative;
    TriggerType triggerType = TriggerType::Trigger;
    static void Fields(engine::serialize::FieldList<DistanceInputSubModule>& f);
};

class OrientationInputSubModule : public TriggerInput {
  public:
    enum class OrientationType : std::int32_t { Portrait = 0, Landscape = 1 };
    OrientationType orientationTrigger = OrientationType::Portrait;
    static void Fields(engine::serialize::FieldList<OrientationInputSubModule>& f);
};

class TouchObjectInputSubModule : public TriggerInput {
  public:
    // A separate type from the TouchType of TouchScreenInputSubmodule. The numbers match, but the
    // scoped enums do not convert to each other, so a change to one has to be repeated by hand in
    // the other.
    enum class TouchType : std::int32_t { Tap = 0, Hold = 1, Release = 2 };
    std::string ObjectToTouch;
    TouchType type = TouchType::Tap;
    static void Fields(engine::serialize::FieldList<TouchObjectInputSubModule>& f);
};

class TouchScreenInputSubmodule : public TriggerInput {
  public:
    enum class TouchType : std::int32_t { Tap = 0, Hold = 1, Release = 2 };
    TouchType type = TouchType::Tap;
    static void Fields(engine::serialize::FieldList<TouchScreenInputSubmodule>& f);
};

class TriggerColliderInputSubModule : public TriggerInput {
  public:
    enum class EventType : std::int32_t { Enter = 0, Stay = 1, Exit = 2 };
    EventType eventType = EventType::Enter;
    std::string TriggeredObject;
    std::string TriggeringObject;
    static void Fields(engine::serialize::FieldList<TriggerColliderInputSubModule>& f);
};

// The four parts add up to one time in the video: minute 1, second 5 and milisecond 50 give 60 + 5
// + 0.50 = 65.5 seconds. Reading the last part as thousandths would give 65.05.
class VideoTimestampInputSubModule : public TriggerInput {
  public:
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milisecond = 0;  // hundredths of a second, as stored
    std::string VideoObject;
    static void Fields(engine::serialize::FieldList<VideoTimestampInputSubModule>& f);
};

class UIButtonInputSubmodule : public TriggerInput {
  public:
    // Label for a button made from the template, whereas UIReferenceButtonSubModule names a button
    // that the experience's own canvas already has.
    std::string buttonText = "Button";
    static void Fields(engine::serialize::FieldList<UIButtonInputSubmodule>& f);
};

class UIReferenceButtonSubModule : public TriggerInput {
  public:
    std::string targetButton;
    static void Fields(engine::serialize::FieldList<UIReferenceButtonSubModule>& f);
};

class MultiInputSubmodule : public TriggerInput {
  public:
    // Limited to trigger inputs, but a MultiInputSubmodule is one too, so lists can nest. The
    // listed inputs share the set index of this one, so each can fire the same set. A list must
    // not lead back to itself, as the shared pointers would then never be released.
    std::vector<std::shared_ptr<TriggerInput>> inputs;
    static void Fields(engine::serialize::FieldList<MultiInputSubmodule>& f);
};

}  // namespace velmora
