/*
 * Runs the per-frame hooks from dense lists and keeps each component's slot in step with them.
 * Register puts a component in the start list or straight into the update lists; RunStarts later
 * moves the waiting ones on. Unregister leaves null holes so that a walk in progress keeps its
 * indices, and Compact closes them, so it must not run during a walk.
 */
#include "HookLists.h"

#include <algorithm>

#include "HookGuard.h"

namespace engine::detail {

template <class Call>
void HookLists::RunList(std::vector<Component*>& list, const char* hookName, Call call) {
    // By index: hooks may register components (appended, run next frame) or unregister them
    // (their slot becomes null). The try block sits outside the loop so the loop body is a
    // plain virtual call; after a failure the walk resumes with the next component.
    const size_t n = list.size();
    size_t i = 0;
    while (i < n) {
        try {
            for (; i < n; ++i) {
                if (Component* c = list[i]) call(c);
            }
        } catch (const std::exception& e) {
            // `i` still names the component that threw. With five entries and a throw at 2, this
            // logs 2 and resumes at 3. The entry may be null by now if the hook unregistered
            // itself; the log then shows "?" as owner.
            LogHookFailure(hookName, list[i], e.what());
            ++i;
        }
    }
}

void HookLists::RunFixedUpdates() {
    RunList(fixedUpdaters_, "FixedUpdate", [](Component* c) { c->FixedUpdate(); });
}

void HookLists::RunUpdates() {
    RunList(updaters_, "Update", [](Component* c) { c->Update(); });
}

void HookLists::RunLateUpdates() {
    RunList(lateUpdaters_, "LateUpdate", [](Component* c) { c->LateUpdate(); });
}

void HookLists::RunStarts() {
    // The size is read again each time, so a component registered by another's Start gets its own
    // Start in this same call.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        c->inPendingStart_ = false;
        if (!c->live_ || c->started_) continue;
        // Set before the call, so a Start that disables and re-enables its component goes to the
        // update lists instead of queueing a second Start. A Start that throws still counts as
        // done.
        c->started_ = true;
        Guarded("Start", c, [&] { c->Start(); });
        if (c->live_) Register(c);
    }
    pendingStart_.clear();
}

void HookLists::Compact() {
    CompactList(updaters_, updateHoles_, &Component::updateSlot_);
    CompactList(lateUpdaters_, lateHoles_, &Component::lateSlot_);
    CompactList(fixedUpdaters_, fixedHoles_, &Component::fixedSlot_);
}

void HookLists::AddToList(std::vector<Component*>& list, int32_t& slot, Component* c) {
    // A slot of zero or more means already listed, which makes a repeated Register harmless.
    if (slot >= 0) return;
    slot = static_cast<int32_t>(list.size());
    list.push_back(c);
}

void HookLists::RemoveFromList(std::vector<Component*>& list, int32_t& slot, size_t& holes) {
    if (slot < 0) return;
    list[static_cast<size_t>(slot)] = nullptr;
    slot = -1;
    ++holes;
}

// Keeps the order of the survivors: [A, null, C] becomes [A, C], and C's slot changes from 2 to 1.
void HookLists::CompactList(std::vector<Component*>& list, size_t& holes,
                            int32_t Component::*slot) {
    if (holes == 0) return;
    size_t out = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (Component* c = list[i]) {
            c->*slot = static_cast<int32_t>(out);
            list[out++] = c;
        }
    }
    list.resize(out);
    holes = 0;
}

void HookLists::Register(Component* c) {
    const uint32_t hooks = c->type_->hooks;
    if (!c->started_) {
        if (hooks & kHookStart) {
            if (!c->inPendingStart_) {
                c->inPendingStart_ = true;
                pendingStart_.push_back(c);
            }
            // No update list yet: RunStarts calls Register again once Start has run.
            return;
        }
        c->started_ = true;
    }
    if (hooks & kHookUpdate) AddToList(updaters_, c->updateSlot_, c);
    if (hooks & kHookLateUpdate) AddToList(lateUpdaters_, c->lateSlot_, c);
    if (hooks & kHookFixedUpdate) AddToList(fixedUpdaters_, c->fixedSlot_, c);
}

void HookLists::Unregister(Component* c) {
    RemoveFromList(updaters_, c->updateSlot_, updateHoles_);
    RemoveFromList(lateUpdaters_, c->lateSlot_, lateHoles_);
    RemoveFromList(fixedUpdaters_, c->fixedSlot_, fixedHoles_);
    if (c->inPendingStart_) {
        auto it = std::find(pendingStart_.begin(), pendingStart_.end(), c);
        // Nulled rather than erased, because RunStarts may be walking this list by index.
        if (it != pendingStart_.end()) *it = nullptr;
        c->inPendingStart_ = false;
    }
}

}  // namespace engine::detail
