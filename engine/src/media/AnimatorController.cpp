#include "engine/media/AnimatorController.h"

#include <set>

namespace engine {

const AnimatorControllerParameter* AnimatorController::FindParameter(std::string_view n) const {
    for (const auto& p : parameters)
        if (p.name == n) return &p;
    return nullptr;
}

const AnimatorState* AnimatorController::FindState(std::string_view n) const {
    for (const auto& s : states)
        if (s.name == n) return &s;
    return nullptr;
}

const AnimatorState* AnimatorController::entryState() const {
    if (!defaultState.empty()) return FindState(defaultState);
    return states.empty() ? nullptr : &states.front();
}

Result<void> AnimatorController::Validate() const {
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const auto& p = parameters[i];
        if (p.name.empty()) return Fail("parameters[" + std::to_string(i) + "].name: empty");
        if (!seen.insert(p.name).second)
            return Fail("parameters[" + std::to_string(i) + "].name: \"" + p.name +
                        "\" appears twice");
        auto t = static_cast<std::int32_t>(p.type);
        if (t < 0 || t > 3)
            return Fail("parameters[" + std::to_string(i) + "].type: " + std::to_string(t) +
                        " is not 0 (float), 1 (int), 2 (bool) or 3 (trigger)");
    }
    seen.clear();
    for (std::size_t i = 0; i < states.size(); ++i) {
        const auto& s = states[i];
        if (s.name.empty()) return Fail("states[" + std::to_string(i) + "].name: empty");
        if (!seen.insert(s.name).second)
            return Fail("states[" + std::to_string(i) + "].name: \"" + s.name + "\" appears twice");
        if (!(s.length >= 0)) return Fail("states[" + std::to_string(i) + "].length: negative");
    }
    if (!defaultState.empty() && !FindState(defaultState))
        return Fail("defaultState: no state \"" + defaultState + "\"");
    return Ok();
}

void AnimatorController::ReleaseData() {
    parameters.clear();
    states.clear();
}

}  // namespace engine
