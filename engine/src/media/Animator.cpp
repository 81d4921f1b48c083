/*
 * Runs a state machine described by a controller: parameters hold the inputs, and each Update()
 * advances the state time and takes at most one transition. Parameter values and the current state
 * are copied from the controller on first use, even by const queries, and are rebuilt after
 * Reset(). Setters go through the warning form of Find(), getters through the silent one. Update()
 * tests transition conditions against the stored values and moves on through Enter(), which Play()
 * also uses.
 */
#include "engine/media/Animator.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
const char* TypeName(AnimatorControllerParameterType t) {
    switch (t) {
        case AnimatorControllerParameterType::Float:
            return "float";
        case AnimatorControllerParameterType::Int:
            return "int";
        case AnimatorControllerParameterType::Bool:
            return "bool";
        case AnimatorControllerParameterType::Trigger:
            return "trigger";
    }
    return "?";
}
}  // namespace

// The flag goes up before the controller is checked, so having no controller also counts as
// initialized. One assigned later is not read until the flag is lowered, as Reset() does.
void Animator::EnsureInitialized() const {
    if (initialized_) return;
    initialized_ = true;
    values_.clear();
    state_.clear();
    if (!runtimeAnimatorController || !runtimeAnimatorController->IsAlive()) return;
    for (const auto& p : runtimeAnimatorController->parameters) {
        Value v;
        v.type = p.type;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        values_.emplace(p.name, v);
    }
    // With no usable entry state, state_ stays empty and Update() does nothing until Play() enters
    // a state.
    if (const AnimatorState* s = runtimeAnimatorController->entryState()) state_ = s->name;
    stateTime_ = 0;
}

// Only lowers the flag; the old values remain until the next call to EnsureInitialized() discards
// them.
void Animator::Reset() {
    initialized_ = false;
}

// Returns null, with a warning, for a missing name or a different type, so setters simply skip the
// write. The pointer refers into values_, which a later rebuild clears, so do not keep it.
Animator::Value* Animator::Find(std::string_view name, AnimatorControllerParameterType type) {
    EnsureInitialized();
    auto it = values_.find(name);
    std::string owner = gameObject() ? gameObject()->name : std::string("?");
    if (it == values_.end()) {
        Log::Warning("Animator on '" + owner + "' has no parameter \"" + std::string(name) + "\"");
        return nullptr;
    }
    if (it->second.type != type) {
        Log::Warning("Animator on '" + owner + "': parameter \"" + std::string(name) + "\" is a " +
                     TypeName(it->second.type) + ", not a " + TypeName(type));
        return nullptr;
    }
    return &it->second;
}

const Animator::Value* Animator::Find(std::string_view name,
                                      AnimatorControllerParameterType type) const {
    EnsureInitialized();
    auto it = values_.find(name);
    if (it == values_.end() || it->second.type != type) return nullptr;
    return &it->second;
}

void Animator::SetTrigger(std::string_view n) {
    if (Value* v = Find(n, AnimatorControllerParameterType::Trigger)) {
        v->b = true;
        // Counts calls to SetTrigger; neither ResetTrigger() nor a transition that uses the
        // trigger up lowers it.
        ++v->triggers;
    }
}
void Animator::ResetTrigger(std::string_view n) {
    if (Value* v = Find(n, AnimatorControllerParameterType::Trigger)) v->b = false;
}
bool Animator::GetTrigger(std::string_view n) const {
    const Value* v = Find(n, AnimatorControllerParameterType::Trigger);
    return v && v->b;
}
int Animator::triggerCount(std::string_view n) const {
    const Value* v = Find(n, AnimatorControllerParameterType::Trigger);
    return v ? v->triggers : 0;
}
void Animator::SetInteger(std::string_view n, int value) {
    if (Value* v = Find(n, AnimatorControllerParameterType::Int)) v->i = value;
}
int Animator::GetInteger(std::string_view n) const {
    const Value* v = Find(n, AnimatorControllerParameterType::Int);
    return v ? v->i : 0;
}
void Animator::SetBool(std::string_view n, bool value) {
    if (Value* v = Find(n, AnimatorControllerParameterType::Bool)) v->b = value;
}
bool Animator::GetBool(std::string_view n) const {
    const Value* v = Find(n, AnimatorControllerParameterType::Bool);
    return v && v->b;
}
void Animator::SetFloat(std::string_view n, float value) {
    if (Value* v = Find(n, AnimatorControllerParameterType::Float)) v->f = value;
}
float Animator::GetFloat(std::string_view n) const {
    const Value* v = Find(n, AnimatorControllerParameterType::Float);
    return v ? v->f : 0.0f;
}
bool Animator::HasParameter(std::string_view n) const {
    EnsureInitialized();
    return values_.count(n) > 0;
}

// An unknown state leaves the current one running. Naming the current state restarts it from time
// 0.
void Animator::Play(std::string_view stateName) {
    EnsureInitialized();
    if (!runtimeAnimatorController || !runtimeAnimatorController->FindState(stateName)) {
        Log::Warning("Animator on '" + (gameObject() ? gameObject()->name : std::string("?")) +
                     "' has no state \"" + std::string(stateName) + "\"");
        return;
    }
    Enter(std::string(stateName));
}

// Every change of state after initialization comes through here. The entry state is set directly,
// so it does not add to stateChanges_.
void Animator::Enter(const std::string& state) {
    state_ = state;
    stateTime_ = 0;
    ++stateChanges_;
}

std::string Animator::currentState() const {
    EnsureInitialized();
    return state_;
}

float Animator::stateTime() const {
    EnsureInitialized();
    return stateTime_;
}

// Not wrapped to 0..1: a state of length 2 that has run for 5 returns 2.5. A missing state or a
// length of 0 returns 0.
float Animator::normalizedTime() const {
    EnsureInitialized();
    const AnimatorState* s =
        runtimeAnimatorController ? runtimeAnimatorController->FindState(state_) : nullptr;
    if (!s || s->length <= 0) return 0;
    return stateTime_ / s->length;
}

// Reads values_ without initializing, so the caller must have done so. A missing parameter or a
// mode that does not suit its type makes the condition false, for IfNot and NotEqual as well.
bool Animator::Holds(const AnimatorCondition& c) const {
    auto it = values_.find(c.parameter);
    if (it == values_.end()) return false;
    const Value& v = it->second;
    const bool number = v.type == AnimatorControllerParameterType::Float ||
                        v.type == AnimatorControllerParameterType::Int;
    const float x = v.type == AnimatorControllerParameterType::Int ? static_cast<float>(v.i) : v.f;
    switch (c.mode) {
        case AnimatorConditionMode::If:
            return !number && v.b;
        case AnimatorConditionMode::IfNot:
            return !number && !v.b;
        case AnimatorConditionMode::Greater:
            return number && x > c.threshold;
        case AnimatorConditionMode::Less:
            return number && x < c.threshold;
        case AnimatorConditionMode::Equals:
            // Integers are compared with the rounded threshold, so 2.6 matches 3. Greater and Less
            // use the threshold as it is, so an integer 2 is greater than 1.5.
            return v.type == AnimatorControllerParameterType::Int
                       ? v.i == static_cast<int>(std::lround(c.threshold))
                       : number && x == c.threshold;
        case AnimatorConditionMode::NotEqual:
            return v.type == AnimatorControllerParameterType::Int
                       ? v.i != static_cast<int>(std::lround(c.threshold))
                       : number && x != c.threshold;
    }
    return false;
}

void Animator::Update() {
    EnsureInitialized();
    const AnimatorController* ctl = runtimeAnimatorController.get();
    if (!ctl || !ctl->IsAlive() || state_.empty()) return;
    stateTime_ += Time::deltaTime() * speed;
    const AnimatorState* here = ctl->FindState(state_);
    // A state without a length stays at 0, so a transition with an exit time above 0 cannot leave
    // it.
    const float normalized = here && here->length > 0 ? stateTime_ / here->length : 0;
    // Any-state transitions first, then the current state's, each in list order; the first
    // that holds is taken, one per frame.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : ctl->transitions) {
            // An empty from marks an any-state transition. Since state_ is not empty here, the
            // second pass cannot match those again.
            if (pass == 0 ? !t.from.empty() : t.from != state_) continue;
            // Compares whole plays of the state: with a length of 2 and an exit time of 0.75, the
            // transition opens at 1.5 and stays open after that.
            if (t.hasExitTime && normalized < t.exitTime) continue;
            bool holds = true;
            for (const AnimatorCondition& c : t.conditions) {
                if (!Holds(c)) {
                    holds = false;
                    break;
                }
            }
            if (!holds) continue;
            if (t.conditions.empty() && !t.hasExitTime) continue;  // would fire every frame
            // Triggers are cleared only once the whole transition is taken. Clearing them while
            // testing would lose a trigger whenever a later condition failed.
            for (const AnimatorCondition& c : t.conditions) {
                auto it = values_.find(c.parameter);
                if (it != values_.end() &&
                    it->second.type == AnimatorControllerParameterType::Trigger)
                    it->second.b = false;  // used up
            }
            // The new state starts at 0, so any time beyond the exit point is not carried over.
            Enter(t.to);
            return;
        }
    }
}

// Without the keep flag, the next use after disabling starts again from the controller's defaults
// and entry state.
void Animator::OnDisable() {
    if (!keepAnimatorStateOnDisable) Reset();
}

}  // namespace engine
