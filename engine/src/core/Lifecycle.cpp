/*
 * Decides when components wake, go live, go quiet and die, and keeps hook lists, routines and
 * timers in step. Attaching, activity changes and the end of a batch lead to Refresh, which
 * compares what a component should be with its flags and runs the hooks for the difference.
 * Destruction has two steps: RequestDestroy marks and queues, and ProcessDestroyQueue runs the
 * last hooks and frees. Flags are set before the hook they belong to, because hooks may call back
 * into this class.
 */
#include "Lifecycle.h"

#include <algorithm>
#include <cassert>

#include "HookGuard.h"
#include "HookLists.h"
#include "RoutineScheduler.h"
#include "SceneSet.h"
#include "TimerQueue.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine::detail {

// ---------------------------------------------------------------- activation

void Lifecycle::OnComponentAttached(Component* c) {
    if (c->gameObject_->isTemplate()) return;
    if (deferDepth_ > 0) {
        // Makes Refresh skip the component, so an activity change during the batch cannot wake it
        // early.
        c->pendingActivation_ = true;
        deferred_.push_back(c);
        return;
    }
    Refresh(c);
}

void Lifecycle::EndDeferral() {
    assert(deferDepth_ > 0);
    // With two nested batches the first call brings the depth from 2 to 1 and returns; the second
    // runs the hooks.
    if (--deferDepth_ > 0) return;
    // Hooks run in creation order (parents before children), once the whole batch exists.
    // Taken out first: a hook may start a batch of its own (Instantiate in Awake), which must
    // run only its own components, not the rest of this one.
    std::vector<Component*> batch = std::move(deferred_);
    deferred_.clear();
    for (Component* c : batch) {
        // Cleared one at a time, so the hooks of an earlier component cannot wake a later one out
        // of order.
        c->pendingActivation_ = false;
        Refresh(c);
    }
}

void Lifecycle::Refresh(Component* c) {
    if (c->pendingActivation_ || !c->IsAlive()) return;
    GameObject* g = c->gameObject_;
    if (!g || g->isTemplate()) return;
    // The enabled flag is not asked here: a disabled component on an active object still gets its
    // Awake, once.
    if (g->activeInHierarchy_ && !c->awoken_ && !c->destroying_) {
        c->awoken_ = true;
        Guarded("Awake", c, [&] { c->Awake(); });
    }
    // Re-read: Awake may have deactivated the object or disabled the component.
    const bool shouldLive = g->activeInHierarchy_ && c->enabled_ && c->awoken_ && !c->destroying_;
    if (shouldLive && !c->live_) {
        c->live_ = true;
        // Registered before OnEnable, so if that hook disables the component, the nested Refresh
        // finds it in the lists and takes it out.
        hooks_.Register(c);
        Guarded("OnEnable", c, [&] { c->OnEnable(); });
    } else if (!shouldLive && c->live_) {
        c->live_ = false;
        hooks_.Unregister(c);
        Guarded("OnDisable", c, [&] { c->OnDisable(); });
    }
    // Disabling just the component leaves its routines running; they stop when the object is
    // inactive.
    if (!g->activeInHierarchy_) routines_.StopAllOf(c);
}

void Lifecycle::PropagateActive(GameObject* g) {
    // A root needs a scene to be active and a child needs an active parent. An object whose own
    // activeSelf_ is false stays inactive whatever its parent does.
    const bool should = !g->destroying_ && g->activeSelf_ &&
                        (g->parent_ ? g->parent_->activeInHierarchy_ : g->scene_ != nullptr);
    // No change here means none below, so the walk skips the whole subtree.
    if (should == g->activeInHierarchy_) return;
    g->activeInHierarchy_ = should;
    // Snapshots: hooks may add components or children while we walk.
    std::vector<Component*> comps;
    comps.reserve(g->components_.size());
    for (auto& c : g->components_)
        comps.push_back(c.get());
    for (Component* c : comps)
        Refresh(c);
    std::vector<GameObject*> kids;
    kids.reserve(g->children_.size());
    for (auto& k : g->children_)
        kids.push_back(k.get());
    for (GameObject* k : kids) {
        // A hook may have moved the child to another parent, whose activity then decides.
        if (k->parent_ == g) PropagateActive(k);
    }
}

// ---------------------------------------------------------------- destruction

void Lifecycle::RequestDestroy(Object* o) {
    if (!o || !o->IsAlive()) return;
    if (auto* g = dynamic_cast<GameObject*>(o)) {
        if (g->isTemplate()) {
            Log::Error("Destroying a template object is not allowed: '" + g->name + "'");
            return;
        }
        if (g->destroying_) return;
        // Guards against queueing the object twice. Until the queue is processed the object keeps
        // its current activity.
        g->destroying_ = true;
        destroyQueue_.emplace_back(o);
        return;
    }
    if (auto* c = dynamic_cast<Component*>(o)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("A transform cannot be destroyed; destroy its object instead");
            return;
        }
        if (c->destroying_ || !c->gameObject_ || c->gameObject_->isTemplate()) return;
        c->destroying_ = true;
        destroyQueue_.emplace_back(o);
        return;
    }
}

// Walks by index because a growing queue may reallocate. Requests made by hooks are handled in
// this same call.
void Lifecycle::ProcessDestroyQueue() {
    // OnDestroy hooks may destroy more; the queue grows while we walk it.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        Object* o = destroyQueue_[i].get();
        if (!o) continue;
        if (auto* g = dynamic_cast<GameObject*>(o)) {
            DestroyGameObjectNow(g);
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            DestroyComponentNow(c);
        }
    }
    destroyQueue_.clear();
}

void Lifecycle::CollectSubtree(GameObject* g, std::vector<GameObject*>& out) {
    out.push_back(g);
    for (auto& k : g->children_)
        CollectSubtree(k.get(), out);
}

// Runs no hooks; callers do that first. Whatever still points at the component is cleared before
// it is marked dead.
void Lifecycle::KillComponent(Component* c) {
    if (c->live_) {
        c->live_ = false;
        hooks_.Unregister(c);
    }
    routines_.StopAllOf(c);
    if (c->timerCount_ > 0) timers_.Cancel(c, {}, true);
    c->MarkDead();
}

// The flag makes PropagateActive compute false for `g`, so an active tree gets its OnDisable hooks
// while all its objects still exist. No object is marked dead until every OnDestroy here has run,
// so these hooks can still reach their parents and children.
void Lifecycle::DestroyGameObjectNow(GameObject* g) {
    g->destroying_ = true;
    // Disabled hooks first, as a deactivation would run them...
    PropagateActive(g);
    std::vector<GameObject*> subtree;
    CollectSubtree(g, subtree);
    // ...then the destroyed hooks of every component that awoke.
    for (GameObject* o : subtree) {
        std::vector<Component*> comps;
        for (auto& c : o->components_)
            comps.push_back(c.get());
        for (Component* c : comps) {
            // A component that never awoke gets no OnDestroy.
            if (!c->awoken_ || !c->IsAlive()) continue;
            c->destroying_ = true;
            Guarded("OnDestroy", c, [&] { c->OnDestroy(); });
        }
    }
    subtree.clear();
    CollectSubtree(g, subtree);  // hooks may have added children
    for (GameObject* o : subtree) {
        for (auto& c : o->components_)
            KillComponent(c.get());
        o->MarkDead();
    }
    std::unique_ptr<GameObject> owned = SceneSet::Detach(g);  // freed here
}

void Lifecycle::DestroyComponentNow(Component* c) {
    GameObject* g = c->gameObject_;
    if (c->live_) {
        c->live_ = false;
        hooks_.Unregister(c);
        Guarded("OnDisable", c, [&] { c->OnDisable(); });
    }
    if (c->awoken_) {
        Guarded("OnDestroy", c, [&] { c->OnDestroy(); });
    }
    // Must come before the erase, while the lists, routines and timers may still refer to `c`.
    KillComponent(c);
    auto& v = g->components_;
    v.erase(std::remove_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; }), v.end());
}

// Hooks may create new objects while the old ones die, hence the repeats. Usually the first pass
// destroys the roots and the second finds none and stops. The limit of four keeps hooks that
// always create more from looping forever.
void Lifecycle::DestroyAllObjects() {
    for (int pass = 0; pass < 4; ++pass) {
        bool any = false;
        for (Scene* s : {scenes_.active(), scenes_.kept()}) {
            if (!s) continue;
            for (GameObject* r : s->GetRootGameObjects()) {
                RequestDestroy(r);
                any = true;
            }
        }
        ProcessDestroyQueue();
        if (!any) break;
    }
}

// ---------------------------------------------------------------- application hooks

void Lifecycle::RunQuitHooks() {
    // Collected before any hook runs, so changes to the hierarchy do not disturb the walk.
    std::vector<Component*> all;
    for (GameObject* root : scenes_.ActiveRoots()) {
        root->GetComponentsInChildren<Component>(all);
    }
    for (Component* c : all) {
        // Checked just before the call, since an earlier hook may have disabled this component.
        if (!c->live_) continue;
        Guarded("OnApplicationQuit", c, [&] { c->OnApplicationQuit(); });
    }
}

void Lifecycle::RunFocusHooks(bool focus) {
    std::vector<Component*> all;
    for (GameObject* root : scenes_.ActiveRoots())
        root->GetComponentsInChildren<Component>(all);
    for (Component* c : all) {
        if (!c->live_) continue;
        Guarded("OnApplicationFocus", c, [&] { c->OnApplicationFocus(focus); });
    }
}

}  // namespace engine::detail
