#include "World.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

World* World::current = nullptr;

World& World::Get() {
    assert(current && "no engine is running");
    return *current;
}

World::World(double delta) : frameDelta(delta) {
    activeScene = std::make_unique<Scene>("Untitled", -1);
    keptScene = std::make_unique<Scene>("DontDestroyOnLoad", -1);
}

World::~World() {
    DestroyAllNow();
}

namespace {
constexpr double kTimeEpsilon = 1e-9;

void LogHookFailure(const char* hook, const Component* c, const char* what) {
    std::string owner = c && c->gameObject() ? c->gameObject()->name : std::string("?");
    Log::Error(std::string("Exception in ") + hook + " of '" + owner + "': " + what);
}
// Runs one hook of `c`; a hook that throws is logged and the caller goes on.
template <class Hook>
void Guarded(const char* hook, const Component* c, Hook&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        LogHookFailure(hook, c, e.what());
    }
}
}  // namespace

// ---------------------------------------------------------------- frame

void World::Step() {
    ++frameCount;
    deltaTime = static_cast<float>(frameDelta);
    time += frameDelta;

    while (fixedTime + fixedDelta <= time + kTimeEpsilon) {
        fixedTime += fixedDelta;
        inFixedStep = true;
        RunList(fixedUpdaters_, "FixedUpdate", [](Component* c) { c->FixedUpdate(); });
        inFixedStep = false;
    }
    // Pumps may be added or removed by a pump; work on a copy.
    auto pumpsNow = pumps;
    for (auto& [id, pump] : pumpsNow)
        pump();

    RunStarts();
    RunList(updaters_, "Update", [](Component* c) { c->Update(); });
    RunTimers();
    RunRoutines(false);
    RunList(lateUpdaters_, "LateUpdate", [](Component* c) { c->LateUpdate(); });
    RunRoutines(true);
    ProcessDestroyQueue();
    if (pendingSceneLoad) {
        int index = *pendingSceneLoad;
        pendingSceneLoad.reset();
        LoadSceneNow(index);
    }
    CompactList(updaters_, updateHoles_, &Component::updateSlot_);
    CompactList(lateUpdaters_, lateHoles_, &Component::lateSlot_);
    CompactList(fixedUpdaters_, fixedHoles_, &Component::fixedSlot_);
}

template <class Call>
void World::RunList(std::vector<Component*>& list, const char* hookName, Call call) {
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
            LogHookFailure(hookName, list[i], e.what());
            ++i;
        }
    }
}

void World::RunStarts() {
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        c->inPendingStart_ = false;
        if (!c->live_ || c->started_) continue;
        c->started_ = true;
        Guarded("Start", c, [&] { c->Start(); });
        if (c->live_) Register(c);
    }
    pendingStart_.clear();
}

void World::AddToList(std::vector<Component*>& list, int32_t& slot, Component* c) {
    if (slot >= 0) return;
    slot = static_cast<int32_t>(list.size());
    list.push_back(c);
}

void World::RemoveFromList(std::vector<Component*>& list, int32_t& slot, size_t& holes) {
    if (slot < 0) return;
    list[static_cast<size_t>(slot)] = nullptr;
    slot = -1;
    ++holes;
}

void World::CompactList(std::vector<Component*>& list, size_t& holes, int32_t Component::*slot) {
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

void World::Register(Component* c) {
    const uint32_t hooks = c->type_->hooks;
    if (!c->started_) {
        if (hooks & kHookStart) {
            if (!c->inPendingStart_) {
                c->inPendingStart_ = true;
                pendingStart_.push_back(c);
            }
            return;
        }
        c->started_ = true;
    }
    if (hooks & kHookUpdate) AddToList(updaters_, c->updateSlot_, c);
    if (hooks & kHookLateUpdate) AddToList(lateUpdaters_, c->lateSlot_, c);
    if (hooks & kHookFixedUpdate) AddToList(fixedUpdaters_, c->fixedSlot_, c);
}

void World::Unregister(Component* c) {
    RemoveFromList(updaters_, c->updateSlot_, updateHoles_);
    RemoveFromList(lateUpdaters_, c->lateSlot_, lateHoles_);
    RemoveFromList(fixedUpdaters_, c->fixedSlot_, fixedHoles_);
    if (c->inPendingStart_) {
        auto it = std::find(pendingStart_.begin(), pendingStart_.end(), c);
        if (it != pendingStart_.end()) *it = nullptr;
        c->inPendingStart_ = false;
    }
}

// ---------------------------------------------------------------- lifecycle

void World::OnComponentAttached(Component* c) {
    if (c->gameObject_->isTemplate()) return;
    if (deferDepth_ > 0) {
        c->pendingActivation_ = true;
        deferred_.push_back(c);
        return;
    }
    Refresh(c);
}

void World::EndDeferral() {
    assert(deferDepth_ > 0);
    if (--deferDepth_ > 0) return;
    // Hooks run in creation order (parents before children), once the whole batch exists.
    // Taken out first: a hook may start a batch of its own (Instantiate in Awake), which must
    // run only its own components, not the rest of this one.
    std::vector<Component*> batch = std::move(deferred_);
    deferred_.clear();
    for (Component* c : batch) {
        c->pendingActivation_ = false;
        Refresh(c);
    }
}

void World::Refresh(Component* c) {
    if (c->pendingActivation_ || !c->IsAlive()) return;
    GameObject* g = c->gameObject_;
    if (!g || g->isTemplate()) return;
    if (g->activeInHierarchy_ && !c->awoken_ && !c->destroying_) {
        c->awoken_ = true;
        Guarded("Awake", c, [&] { c->Awake(); });
    }
    // Re-read: Awake may have deactivated the object or disabled the component.
    const bool shouldLive = g->activeInHierarchy_ && c->enabled_ && c->awoken_ && !c->destroying_;
    if (shouldLive && !c->live_) {
        c->live_ = true;
        Register(c);
        Guarded("OnEnable", c, [&] { c->OnEnable(); });
    } else if (!shouldLive && c->live_) {
        c->live_ = false;
        Unregister(c);
        Guarded("OnDisable", c, [&] { c->OnDisable(); });
    }
    if (!g->activeInHierarchy_) StopRoutinesOf(c);
}

void World::PropagateActive(GameObject* g) {
    const bool should = !g->destroying_ && g->activeSelf_ &&
                        (g->parent_ ? g->parent_->activeInHierarchy_ : g->scene_ != nullptr);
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
        if (k->parent_ == g) PropagateActive(k);
    }
}

void World::SetSceneRecursive(GameObject* g, Scene* scene) {
    g->scene_ = scene;
    for (auto& k : g->children_)
        SetSceneRecursive(k.get(), scene);
}

void World::AdoptRoot(std::unique_ptr<GameObject> g, Scene* scene) {
    GameObject* raw = g.get();
    scene->roots_.push_back(std::move(g));
    SetSceneRecursive(raw, scene);
}

// ---------------------------------------------------------------- destruction

void World::RequestDestroy(Object* o) {
    if (!o || !o->IsAlive()) return;
    if (auto* g = dynamic_cast<GameObject*>(o)) {
        if (g->isTemplate()) {
            Log::Error("Destroying a template object is not allowed: '" + g->name + "'");
            return;
        }
        if (g->destroying_) return;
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

void World::ProcessDestroyQueue() {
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

void World::CollectSubtree(GameObject* g, std::vector<GameObject*>& out) {
    out.push_back(g);
    for (auto& k : g->children_)
        CollectSubtree(k.get(), out);
}

void World::KillComponent(Component* c) {
    if (c->live_) {
        c->live_ = false;
        Unregister(c);
    }
    StopRoutinesOf(c);
    if (c->timerCount_ > 0) CancelTimers(c, {}, true);
    c->MarkDead();
}

void World::DestroyGameObjectNow(GameObject* g) {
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
    std::unique_ptr<GameObject> owned = Detach(g);  // freed here
}

std::unique_ptr<GameObject> World::Detach(GameObject* g) {
    std::vector<std::unique_ptr<GameObject>>* v = nullptr;
    if (g->parent_) {
        v = &g->parent_->children_;
    } else if (g->scene_) {
        v = &g->scene_->roots_;
    }
    if (!v) return nullptr;
    auto it = std::find_if(v->begin(), v->end(), [g](auto& p) { return p.get() == g; });
    if (it == v->end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    v->erase(it);
    return owned;
}

void World::DestroyComponentNow(Component* c) {
    GameObject* g = c->gameObject_;
    if (c->live_) {
        c->live_ = false;
        Unregister(c);
        Guarded("OnDisable", c, [&] { c->OnDisable(); });
    }
    if (c->awoken_) {
        Guarded("OnDestroy", c, [&] { c->OnDestroy(); });
    }
    KillComponent(c);
    auto& v = g->components_;
    v.erase(std::remove_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; }), v.end());
}

void World::DestroyAllNow() {
    for (int pass = 0; pass < 4; ++pass) {
        bool any = false;
        for (Scene* s : {activeScene.get(), keptScene.get()}) {
            if (!s) continue;
            for (GameObject* r : s->GetRootGameObjects()) {
                RequestDestroy(r);
                any = true;
            }
        }
        ProcessDestroyQueue();
        if (!any) break;
    }
    for (auto& r : routines_) {
        if (r->root) r->root.destroy();
        r->root = {};
        r->finished = true;
    }
    routines_.clear();
    timers_.clear();
}

void World::RunQuitHooks() {
    std::vector<Component*> all;
    for (GameObject* root : ActiveRoots()) {
        root->GetComponentsInChildren<Component>(all);
    }
    for (Component* c : all) {
        if (!c->live_) continue;
        Guarded("OnApplicationQuit", c, [&] { c->OnApplicationQuit(); });
    }
}

void World::RunFocusHooks(bool focus) {
    std::vector<Component*> all;
    for (GameObject* root : ActiveRoots())
        root->GetComponentsInChildren<Component>(all);
    for (Component* c : all) {
        if (!c->live_) continue;
        Guarded("OnApplicationFocus", c, [&] { c->OnApplicationFocus(focus); });
    }
}

// ---------------------------------------------------------------- scenes

std::vector<GameObject*> World::ActiveRoots() const {
    std::vector<GameObject*> out;
    for (const Scene* s : {activeScene.get(), keptScene.get()}) {
        if (!s) continue;
        for (auto& r : s->roots_) {
            if (r->activeInHierarchy_) out.push_back(r.get());
        }
    }
    return out;
}

void World::LoadSceneNow(int buildIndex) {
    auto it = sceneBuilders.find(buildIndex);
    if (it == sceneBuilders.end()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build");
        return;
    }
    // Objects made by destroyed hooks land in the old scene again; a few passes clear them.
    for (int pass = 0; pass < 4 && activeScene && activeScene->rootCount() > 0; ++pass) {
        for (GameObject* r : activeScene->GetRootGameObjects())
            RequestDestroy(r);
        ProcessDestroyQueue();
    }
    activeScene = std::make_unique<Scene>(it->second.name, buildIndex);
    BeginDeferral();
    try {
        it->second.builder(*activeScene);
    } catch (const std::exception& e) {
        Log::Error("Building scene '" + it->second.name + "' failed: " + e.what());
    }
    EndDeferral();
    sceneLoaded.Invoke(*activeScene);
}

// ---------------------------------------------------------------- routines

uint64_t detail::RoutineClockFrame() {
    return World::current ? World::current->frameCount : 0;
}
double detail::RoutineClockTime() {
    return World::current ? World::current->time : 0;
}

bool RoutineHandle::IsRunning() const {
    auto r = record_.lock();
    return r && !r->finished;
}

RoutineHandle World::StartRoutine(Component* host, Routine routine) {
    if (!routine.valid()) return {};
    if (!host || !host->gameObject_ || !host->gameObject_->activeInHierarchy_ || !host->IsAlive()) {
        std::string n = host && host->gameObject_ ? host->gameObject_->name : std::string("?");
        Log::Error("Routine couldn't be started because the game object '" + n + "' is inactive");
        return {};
    }
    auto rec = std::make_shared<detail::RoutineRecord>();
    rec->root = routine.Release();
    rec->host = host;
    ++host->routineCount_;
    routines_.push_back(rec);
    Resume(rec, rec->root);
    return RoutineHandle(rec);
}

void World::Resume(const std::shared_ptr<detail::RoutineRecord>& rec, Routine::Handle leaf) {
    leaf.promise().wait = Routine::Wait::None;
    rec->running = true;
    leaf.resume();
    rec->running = false;
    if (rec->root.done()) {
        if (auto err = rec->root.promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& e) {
                Log::Error(std::string("Routine failed: ") + e.what());
            } catch (...) {
                Log::Error("Routine failed");
            }
        }
        Finish(*rec);
    } else if (rec->stopRequested) {
        Finish(*rec);
    }
}

void World::Finish(detail::RoutineRecord& rec) {
    if (rec.finished) return;
    rec.finished = true;
    if (rec.root) {
        rec.root.destroy();
        rec.root = {};
    }
    if (rec.host && rec.host->routineCount_ > 0) --rec.host->routineCount_;
}

void World::RunRoutines(bool endOfFrame) {
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<detail::RoutineRecord> rec = routines_[i];
        if (rec->finished) continue;
        Routine::Handle leaf = rec->root;
        while (leaf.promise().wait == Routine::Wait::Child && leaf.promise().child) {
            leaf = leaf.promise().child;
        }
        auto& p = leaf.promise();
        bool ready = false;
        const bool laterFrame = frameCount > p.frameRequested;
        try {
            switch (p.wait) {
                case Routine::Wait::EndOfFrame:
                    ready = endOfFrame;
                    break;
                case Routine::Wait::NextFrame:
                    ready = !endOfFrame && laterFrame;
                    break;
                case Routine::Wait::Seconds:
                    ready = !endOfFrame && laterFrame && time + kTimeEpsilon >= p.resumeAt;
                    break;
                case Routine::Wait::Predicate:
                    if (!endOfFrame && laterFrame) {
                        // Counts as running: a condition that stops its own routine (it
                        // deactivates the host) must not free the frame it runs in.
                        rec->running = true;
                        ready = !p.ready || p.ready();
                        rec->running = false;
                    }
                    break;
                case Routine::Wait::None:
                    ready = !endOfFrame;
                    break;
                case Routine::Wait::Child:
                    ready = false;
                    break;
            }
        } catch (const std::exception& e) {
            rec->running = false;
            Log::Error(std::string("Routine wait failed: ") + e.what());
            Finish(*rec);
            continue;
        }
        if (rec->stopRequested) {
            Finish(*rec);
            continue;
        }
        if (ready) Resume(rec, leaf);
    }
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return r->finished; }),
        routines_.end());
}

void World::StopRoutine(Component* host, const RoutineHandle& handle) {
    auto rec = handle.record().lock();
    if (!rec || rec->host != host || rec->finished) return;
    if (rec->running) {
        rec->stopRequested = true;  // ends when it next waits
    } else {
        Finish(*rec);
    }
}

void World::StopRoutinesOf(Component* host) {
    if (host->routineCount_ == 0) return;
    for (auto& rec : routines_) {
        if (rec->host != host || rec->finished) continue;
        if (rec->running) {
            rec->stopRequested = true;
        } else {
            Finish(*rec);
        }
    }
}

// ---------------------------------------------------------------- timers

void World::AddTimer(Component* host, std::string name, std::function<void()> fn, double delay,
                     double interval, bool repeating) {
    if (repeating && !(interval > 0)) {
        Log::Error("Repeating timer '" + name + "' needs an interval above zero");
        return;
    }
    auto t = std::make_shared<detail::TimerRecord>();
    t->host = host;
    t->name = std::move(name);
    t->fn = std::move(fn);
    t->next = time + std::max(0.0, delay);
    t->interval = interval;
    t->repeating = repeating;
    ++host->timerCount_;
    timers_.push_back(std::move(t));
}

void World::CancelTimers(Component* host, std::string_view name, bool all) {
    for (auto& t : timers_) {
        if (t->host == host && !t->cancelled && (all || t->name == name)) {
            t->cancelled = true;
            if (host->timerCount_ > 0) --host->timerCount_;
        }
    }
}

bool World::HasTimer(const Component* host, std::string_view name, bool any) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](auto& t) {
        return t->host == host && !t->cancelled && (any || t->name == name);
    });
}

void World::RunTimers() {
    const size_t n = timers_.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<detail::TimerRecord> t = timers_[i];
        if (t->cancelled || time + kTimeEpsilon < t->next) continue;
        if (t->repeating) {
            t->next += t->interval;
            if (t->next + kTimeEpsilon <= time) t->next = time + t->interval;  // fell behind
        } else {
            t->cancelled = true;
            if (t->host->timerCount_ > 0) --t->host->timerCount_;
        }
        Guarded(("timer " + t->name).c_str(), t->host, [&] { t->fn(); });
    }
    timers_.erase(
        std::remove_if(timers_.begin(), timers_.end(), [](auto& t) { return t->cancelled; }),
        timers_.end());
}

}  // namespace engine
