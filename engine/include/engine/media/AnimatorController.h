#pragma once
// What an animator runs: named parameters with their defaults and named states. The first
// state (or `defaultState`) is where an animator starts.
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

class AnimatorController : public Asset {
  public:
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorState> states;
    std::string defaultState;  // empty: the first state

    [[nodiscard]] const AnimatorControllerParameter* FindParameter(std::string_view name) const;
    [[nodiscard]] const AnimatorState* FindState(std::string_view name) const;
    [[nodiscard]] const AnimatorState* entryState() const;

    static void Fields(serialize::FieldList<AnimatorController>& f);
    // Reads the JSON form and checks names are unique and the default state exists.
    Result<void> Validate() const;

  protected:
    void ReleaseData() override;
};

}  // namespace engine
