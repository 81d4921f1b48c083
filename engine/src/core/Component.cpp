/*
 * Ties a component to the running world: changes of its enabled state go to the lifecycle, and its
 * routines and timers to the world's lists, under the component's own pointer. Starting or
 * stopping routines and adding timers need a running world, while cancelling timers does nothing
 * and asking about them returns false without one.
 */
#include "engine/core/Component.h"

#include "World.h"
#include "engine/core/GameObject.h"

namespace engine {

Component::Component() = default;

// Only the base and the enabled flag are copied; the owner and type are not, since
// GameObject::AttachComponent sets them for the copy.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (World* w = World::Running(); w && gameObject_) w->lifecycle().Refresh(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return World::Get().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    World::Get().routines().Stop(this, handle);
}

void Component::StopAllRoutines() {
    World::Get().routines().StopAllOf(this);
}

void Component::Invoke(std::string timerName, std::function<void()> fn, double delay) {
    World& w = World::Get();
    w.timers().Add(this, std::move(timerName), std::move(fn), w.clock().time(), delay, 0, false);
}

void Component::InvokeRepeating(std::string timerName, std::function<void()> fn, double delay,
                                double interval) {
    World& w = World::Get();
    w.timers().Add(this, std::move(timerName), std::move(fn), w.clock().time(), delay, interval,
                   true);
}

void Component::CancelInvoke(std::string_view timerName) {
    if (World* w = World::Running()) w->timers().Cancel(this, timerName, false);
}

void Component::CancelInvoke() {
    // The true flag asks for timers of whatever name, so the empty name here is not matched as a
    // name.
    if (World* w = World::Running()) w->timers().Cancel(this, {}, true);
}

bool Component::IsInvoking(std::string_view timerName) const {
    World* w = World::Running();
    return w && w->timers().Has(this, timerName, false);
}

bool Component::IsInvoking() const {
    World* w = World::Running();
    return w && w->timers().Has(this, {}, true);
}

}  // namespace engine
