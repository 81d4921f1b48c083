/*
 * Looks up and checks the data of an animation state machine: parameters, states and the
 * transitions between them. Lookups scan the lists in order and return pointers into them, so
 * changing a list can invalidate earlier results. Validate() checks names before references, then
 * stops at the first problem and reports the path of the offending field.
 */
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

// A named default that does not exist gives null rather than falling back to the first state,
// which is used only when no default is named.
const AnimatorState* AnimatorController::entryState() const {
    if (!defaultState.empty()) return FindState(defaultState);
    return states.empty() ? nullptr : &states.front();
}

Result<void> AnimatorController::Validate() const {
    // Holds views into the names rather than copies, which works because the lists do not change
    // during the check.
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
    // Emptied so that a state may share its name with a parameter.
    seen.clear();
    for (std::size_t i = 0; i < states.size(); ++i) {
        const auto& s = states[i];
        if (s.name.empty()) return Fail("states[" + std::to_string(i) + "].name: empty");
        if (!seen.insert(s.name).second)
            return Fail("states[" + std::to_string(i) + "].name: \"" + s.name + "\" appears twice");
        // Written as a negated comparison so that NaN is rejected too.
        if (!(s.length >= 0)) return Fail("states[" + std::to_string(i) + "].length: negative");
    }
    if (!defaultState.empty() && !FindState(defaultState))
        return Fail("defaultState: no state \"" + defaultState + "\"");
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const auto& t = transitions[i];
        const std::string at = "transitions[" + std::to_string(i) + "]";
        // An empty from is allowed and means any state, but a transition must always name an
        // existing target.
        if (!t.from.empty() && !FindState(t.from))
            return Fail(at + ".from: no state \"" + t.from + "\"");
        if (!FindState(t.to)) return Fail(at + ".to: no state \"" + t.to + "\"");
        for (std::size_t k = 0; k < t.conditions.size(); ++k) {
            const auto& c = t.conditions[k];
            const std::string cat = at + ".conditions[" + std::to_string(k) + "]";
            const AnimatorControllerParameter* p = FindParameter(c.parameter);
            if (!p) return Fail(cat + ".parameter: no parameter \"" + c.parameter + "\"");
            const bool flag = p->type == AnimatorControllerParameterType::Bool ||
                              p->type == AnimatorControllerParameterType::Trigger;
            const bool flagMode =
                c.mode == AnimatorConditionMode::If || c.mode == AnimatorConditionMode::IfNot;
            const auto m = static_cast<std::int32_t>(c.mode);
            // Tested before the fit check below, so an unknown number is reported as such and not
            // as a type mismatch.
            if (m < 1 || m > 7 || m == 5)
                return Fail(cat + ".mode: " + std::to_string(m) + " is unknown");
            // If and IfNot go with bools and triggers, the other modes with numbers. A Greater
            // condition on a bool fails here; at run time it would just never hold.
            if (flag != flagMode)
                return Fail(cat + ".mode: does not fit the " +
                            (flag ? std::string("bool or trigger") : std::string("number")) +
                            " parameter \"" + c.parameter + "\"");
        }
    }
    return Ok();
}

// Pointers from earlier lookups are invalid after this. defaultState keeps its text, but
// entryState() then finds nothing.
void AnimatorController::ReleaseData() {
    parameters.clear();
    states.clear();
    transitions.clear();
}

}  // namespace engine
