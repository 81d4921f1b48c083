/*
 * Brings menu objects into view and puts them away, either by sliding them over several frames or
 * by switching within one call. Initialize binds a transition to its menu object first; without
 * one, the steps that touch the object do nothing. Completion is reported through isDone, and
 * hiding leaves the object active until OnTransitionDone deactivates it. A slide runs as a
 * StaticRoutine, and a generation counter makes an older slide give way to a newer one.
 */
#include "menus/MenuTransition.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "spine/StaticRoutine.h"

namespace velmora {

void MenuTransition::Initialize(engine::GameObject* menuObject) {
    menuObject_ = menuObject;
    myRectTransform = engine::RectOf(menuObject);
}

void MenuTransition::Prepare() {
    if (auto* g = menuObject_.get()) g->SetActive(true);
}

void MenuTransition::OnTransitionDone() {
    if (auto* g = menuObject_.get()) g->SetActive(false);
}

void MenuTransition::BringToFront() {
    if (auto* r = myRectTransform.get()) r->SetAsLastSibling();
    if (auto* g = menuObject_.get()) g->SetActive(true);
}

// Moves back by one place; at index 0 the max keeps the index from becoming -1.
void MenuTransition::MoveBack() {
    auto* r = myRectTransform.get();
    if (!r) return;
    r->SetSiblingIndex(std::max(0, r->GetSiblingIndex() - 1));
}

// ---- slide

SlideTransition::SlideTransition(const SlideTransition& other)
    : MenuTransition(other),
      originDirection(other.originDirection),
      movementCurve(other.movementCurve),
      transitionDuration(other.transitionDuration) {}

// The copy constructor also copies the base class, so the references to the source's menu are
// cleared here. The clone needs its own Initialize call, or it would have nothing to move.
std::shared_ptr<MenuTransition> SlideTransition::Clone() const {
    auto copy = std::make_shared<SlideTransition>(*this);
    copy->menuObject_ = nullptr;
    copy->myRectTransform = nullptr;
    copy->isDone = false;
    copy->generation_ = 0;
    return copy;
}

engine::Vector2 SlideTransition::OffScreenOffset() const {
    switch (originDirection) {
        case Direction::left:
            return {-kCanvasWidth, 0};
        case Direction::right:
            return {kCanvasWidth, 0};
        case Direction::up:
            return {0, kCanvasHeight};
        case Direction::down:
            return {0, -kCanvasHeight};
    }
    return {};
}

void SlideTransition::Show(bool /*instant*/) {
    StartMove(OffScreenOffset(), {0, 0});
}

void SlideTransition::Hide(bool /*instant*/) {
    StartMove({0, 0}, OffScreenOffset());
}

void SlideTransition::SetOffset(engine::Vector2 offset) {
    // Both corners by the same vector: the stretched rectangle moves as a whole.
    if (auto* r = myRectTransform.get()) r->SetOffsets(offset, offset);
}

// shared_from_this requires that a shared_ptr already owns this transition; otherwise it throws.
// Raising the generation before the start makes a slide still in progress stop at its next check.
void SlideTransition::StartMove(engine::Vector2 from, engine::Vector2 to) {
    isDone = false;
    ++generation_;
    auto self = std::static_pointer_cast<SlideTransition>(shared_from_this());
    StaticRoutine::Start(MoveRoutine(std::move(self), from, to, generation_));
}

// The shared pointer is taken by value and lives in the coroutine frame, so the transition
// survives until the slide ends.
engine::Routine SlideTransition::MoveRoutine(std::shared_ptr<SlideTransition> self,
                                             engine::Vector2 from, engine::Vector2 to,
                                             unsigned generation) {
    self->SetOffset(from);
    self->BringToFront();
    const float duration = self->transitionDuration;
    float t = 0;
    while (true) {
        // A later Show or Hide of this menu took over; it reports done.
        if (self->generation_ != generation) co_return;
        // Written as a negation so that a zero, negative or NaN duration jumps straight to the end
        // position.
        if (t >= 1 || !(duration > 0)) break;
        t += static_cast<float>(engine::Time::deltaTime()) / duration;
        // With a duration of 0.5 s and frames of 0.1 s, t grows by 0.2 per frame. The clamp stops
        // a curve from carrying the menu past either end.
        const float k = std::clamp(self->movementCurve.Evaluate(t), 0.0f, 1.0f);
        self->SetOffset({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
        co_await engine::NextFrame{};
    }
    // Sets the exact target, even if the curve does not end at 1.
    self->SetOffset(to);
    self->isDone = true;
}

// ---- appear

std::shared_ptr<MenuTransition> AppearTransition::Clone() const {
    auto copy = std::make_shared<AppearTransition>(*this);
    copy->menuObject_ = nullptr;
    copy->myRectTransform = nullptr;
    copy->isDone = false;
    return copy;
}

void AppearTransition::Show(bool /*instant*/) {
    BringToFront();
    isDone = true;
}

void AppearTransition::Hide(bool /*instant*/) {
    isDone = true;
}

}  // namespace velmora
