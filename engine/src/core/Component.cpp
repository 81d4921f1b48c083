#include "engine/core/Component.h"

#include "World.h"
#include "engine/core/GameObject.h"

namespace engine {

Component::Component() = default;

Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (World::current && gameObject_) World::current->Refresh(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return World::Get().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    World::Get().StopRoutine(this, handle);
}

void Component::StopAllRoutines() {
    World::Get().StopRoutinesOf(this);
}

void Component::Invoke(std::string timerName, std::function<void()> fn, double delay) {
    World::Get().AddTimer(this, std::move(timerName), std::move(fn), delay, 0, false);
}

void Component::InvokeRepeating(std::string timerName, std::function<void()> fn, double delay,
                                double interval) {
    World::Get().AddTimer(this, std::move(timerName), std::move(fn), delay, interval, true);
}

void Component::CancelInvoke(std::string_view timerName) {
    if (World::current) World::current->CancelTimers(this, timerName, false);
}

void Component::CancelInvoke() {
    if (World::current) World::current->CancelTimers(this, {}, true);
}

bool Component::IsInvoking(std::string_view timerName) const {
    return World::current && World::current->HasTimer(this, timerName, false);
}

bool Component::IsInvoking() const {
    return World::current && World::current->HasTimer(this, {}, true);
}

}  // namespace engine
