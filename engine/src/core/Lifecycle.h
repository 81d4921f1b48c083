#pragma once
// Activation and destruction of the objects of one engine: when a component's Awake, OnEnable,
// OnDisable and OnDestroy run, the batches that hold hooks back until a whole tree exists, the
// end-of-frame destruction queue, and the application hooks. Private to the core; the order is
// docs/engine-lifecycle.md.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine::detail {

class HookLists;
class RoutineScheduler;
class TimerQueue;
class SceneSet;

class Lifecycle {
  public:
    Lifecycle(HookLists& hooks, RoutineScheduler& routines, TimerQueue& timers, SceneSet& scenes)
        : hooks_(hooks), routines_(routines), timers_(timers), scenes_(scenes) {}
    Lifecycle(const Lifecycle&) = delete;
    Lifecycle& operator=(const Lifecycle&) = delete;

    // A component just attached to a scene object: its hooks run now, or when the batch ends.
    void OnComponentAttached(Component* c);
    // Brings a component's hooks in line with its object's activity and its enabled flag.
    void Refresh(Component* c);
    // Recomputes an object's activity in the hierarchy, then its children's.
    void PropagateActive(GameObject* g);

    // Batches (scene builders, Instantiate) nest; hooks run when the outermost one ends.
    void BeginDeferral() { ++deferDepth_; }
    void EndDeferral();

    // Destruction takes effect at ProcessDestroyQueue (the frame's end).
    void RequestDestroy(Object* o);
    void ProcessDestroyQueue();
    // Destroys every object of every scene now (the engine's end).
    void DestroyAllObjects();

    void RunQuitHooks();
    void RunFocusHooks(bool focus);

  private:
    void DestroyGameObjectNow(GameObject* g);
    void DestroyComponentNow(Component* c);
    static void CollectSubtree(GameObject* g, std::vector<GameObject*>& out);
    void KillComponent(Component* c);

    HookLists& hooks_;
    RoutineScheduler& routines_;
    TimerQueue& timers_;
    SceneSet& scenes_;
    std::vector<Component*> deferred_;
    int deferDepth_ = 0;
    std::vector<Ref<Object>> destroyQueue_;
};

}  // namespace engine::detail
