#pragma once
// What an animator runs: named parameters with their defaults, named states and the
// transitions between them (docs/animation.md). The first state (or `defaultState`) is where an
// animator starts.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Result.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

enum class AnimatorControllerParameterType : std::int32_t {
    Float = 0,
    Int = 1,
    Bool = 2,
    Trigger = 3
};

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
    static void Fields(serialize::FieldList<AnimatorControllerParameter>& f);
};

struct AnimatorState {
    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    static void Fields(serialize::FieldList<AnimatorState>& f);
};

// How a transition's condition reads its parameter: a bool or trigger is set (If) or not
// (IfNot); a number is above, below, equal or unequal to `threshold` (ints compare as ints).
enum class AnimatorConditionMode : std::int32_t {
    If = 1,
    IfNot = 2,
    Greater = 3,
    Less = 4,
    Equals = 6,
    NotEqual = 7
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
    static void Fields(serialize::FieldList<AnimatorCondition>& f);
};

// From state `from` (empty: from any state) to `to` once every condition holds and, with
// `hasExitTime`, the state has played `exitTime` of its length (normalised: 1 = one length).
// Triggers a transition reads are used up when it is taken.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    static void Fields(serialize::FieldList<AnimatorTransition>& f);
};

class AnimatorController : public Asset {
  public:
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorState> states;
    std::string defaultState;  // empty: the first state
    // Checked in list order; any-state transitions (empty `from`) come first.
    std::vector<AnimatorTransition> transitions;

    [[nodiscard]] const AnimatorControllerParameter* FindParameter(std::string_view name) const;
    [[nodiscard]] const AnimatorState* FindState(std::string_view name) const;
    [[nodiscard]] const AnimatorState* entryState() const;

    static void Fields(serialize::FieldList<AnimatorController>& f);
    // Reads the JSON form and checks names are unique, the default state exists and every
    // transition names known states and parameters.
    Result<void> Validate() const;

  protected:
    void ReleaseData() override;
};

}  // namespace engine
