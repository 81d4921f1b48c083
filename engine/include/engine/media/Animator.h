#pragma once
// Runs an AnimatorController: named parameters (trigger, int, bool, float), the current state
// and its transitions, evaluated once a frame (docs/animation.md). A simulated player: no poses
// are computed, the values, the state and its time are what callers see.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/media/AnimatorController.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

class Animator : public Component {
  public:
    std::shared_ptr<AnimatorController> runtimeAnimatorController;  // serialized as "controller"
    // Without it, deactivating the object resets parameters and state to the controller's.
    bool keepAnimatorStateOnDisable = false;
    float speed = 1;

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    [[nodiscard]] bool GetTrigger(std::string_view name) const;   // set and not yet reset
    [[nodiscard]] int triggerCount(std::string_view name) const;  // SetTrigger calls so far
    void SetInteger(std::string_view name, int value);
    [[nodiscard]] int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    [[nodiscard]] bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    [[nodiscard]] float GetFloat(std::string_view name) const;
    [[nodiscard]] bool HasParameter(std::string_view name) const;

    // Enters `stateName` at once, from its start.
    void Play(std::string_view stateName);
    [[nodiscard]] std::string currentState() const;
    // Seconds spent in the current state (scaled by `speed`), and in lengths of the state.
    [[nodiscard]] float stateTime() const;
    [[nodiscard]] float normalizedTime() const;
    // State changes so far (transitions taken and Play calls).
    [[nodiscard]] int stateChanges() const { return stateChanges_; }

    // Advances the state's time and takes at most one transition.
    void Update() override;
    void OnDisable() override;

    static void Fields(serialize::FieldList<Animator>& f);

  private:
    struct Value {
        AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
        float f = 0;
        int i = 0;
        bool b = false;
        int triggers = 0;
    };
    Value* Find(std::string_view name, AnimatorControllerParameterType type);
    const Value* Find(std::string_view name, AnimatorControllerParameterType type) const;
    void EnsureInitialized() const;
    void Reset();
    [[nodiscard]] bool Holds(const AnimatorCondition& c) const;
    void Enter(const std::string& state);

    mutable bool initialized_ = false;
    mutable std::map<std::string, Value, std::less<>> values_;
    mutable std::string state_;
    mutable float stateTime_ = 0;
    int stateChanges_ = 0;
};

}  // namespace engine
