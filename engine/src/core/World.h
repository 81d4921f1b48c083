#pragma once
// The engine's bookkeeping: scenes, dispatch lists, routines, timers, deferred work.
// Private to the engine library.
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"

namespace engine {

namespace detail {

struct RoutineRecord {
    Routine::Handle root;
    Component* host = nullptr;
    bool running = false;
    bool finished = false;  // ended, failed or stopped; the frame is gone
    bool stopRequested = false;
    ~RoutineRecord() {
        if (root) root.destroy();
    }
};

struct TimerRecord {
    Component* host = nullptr;
    std::string name;
    std::function<void()> fn;
    double next = 0;
    double interval = 0;
    bool repeating = false;
    bool cancelled = false;
};

}  // namespace detail

class World {
  public:
    explicit World(double frameDelta);
    ~World();

    static World* current;
    static World& Get();

    // --- clock
    double time = 0;
    float deltaTime = 0;
    double fixedTime = 0;
    float fixedDelta = 0.02f;
    double frameDelta;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
    std::chrono::steady_clock::time_point wallStart = std::chrono::steady_clock::now();

    // --- device and application state
    int screenWidth = 1080;
    int screenHeight = 1920;
    ScreenOrientation screenOrientation = ScreenOrientation::Portrait;
    DeviceOrientation deviceOrientation = DeviceOrientation::Portrait;
    std::string deviceModel;
    std::vector<std::string> openedUrls;
    bool quitRequested = false;
    bool focused = true;
    std::string dataRoot;
    int unloadCount = 0;
    int gcCount = 0;
    Event<> lowMemory;

    // --- scenes
    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };
    std::map<int, SceneEntry> sceneBuilders;
    std::unique_ptr<Scene> activeScene;
    std::unique_ptr<Scene> keptScene;  // objects kept across scene loads
    std::optional<int> pendingSceneLoad;
    Event<Scene&> sceneLoaded;
    void LoadSceneNow(int buildIndex);
    std::vector<GameObject*> ActiveRoots() const;

    // --- frame
    void Step();
    std::vector<std::pair<int, std::function<void()>>> pumps;
    int nextPumpId = 1;

    // --- objects
    void AdoptRoot(std::unique_ptr<GameObject> g, Scene* scene);
    void OnComponentAttached(Component* c);
    void Refresh(Component* c);
    void PropagateActive(GameObject* g);
    void SetSceneRecursive(GameObject* g, Scene* scene);
    // Takes `g` out of its parent's children or its scene's roots; null when it is in neither.
    static std::unique_ptr<GameObject> Detach(GameObject* g);
    void RequestDestroy(Object* o);
    void ProcessDestroyQueue();
    void DestroyAllNow();
    void BeginDeferral() { ++deferDepth_; }
    void EndDeferral();
    void RunQuitHooks();
    void RunFocusHooks(bool focus);

    // --- routines and timers
    RoutineHandle StartRoutine(Component* host, Routine routine);
    void StopRoutine(Component* host, const RoutineHandle& handle);
    void StopRoutinesOf(Component* host);
    void AddTimer(Component* host, std::string name, std::function<void()> fn, double delay,
                  double interval, bool repeating);
    void CancelTimers(Component* host, std::string_view name, bool all);
    bool HasTimer(const Component* host, std::string_view name, bool any) const;
    [[nodiscard]] size_t routineCount() const { return routines_.size(); }

  private:
    void Register(Component* c);
    void Unregister(Component* c);
    static void AddToList(std::vector<Component*>& list, int32_t& slot, Component* c);
    void RemoveFromList(std::vector<Component*>& list, int32_t& slot, size_t& holes);
    static void CompactList(std::vector<Component*>& list, size_t& holes, int32_t Component::*slot);
    template <class Call>
    void RunList(std::vector<Component*>& list, const char* hookName, Call call);
    void RunStarts();
    void RunTimers();
    void RunRoutines(bool endOfFrame);
    void Resume(const std::shared_ptr<detail::RoutineRecord>& rec, Routine::Handle leaf);
    void Finish(detail::RoutineRecord& rec);
    void DestroyGameObjectNow(GameObject* g);
    void DestroyComponentNow(Component* c);
    void CollectSubtree(GameObject* g, std::vector<GameObject*>& out);
    void KillComponent(Component* c);

    std::vector<Component*> updaters_, lateUpdaters_, fixedUpdaters_, pendingStart_;
    size_t updateHoles_ = 0, lateHoles_ = 0, fixedHoles_ = 0;
    std::vector<Component*> deferred_;
    int deferDepth_ = 0;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<std::shared_ptr<detail::RoutineRecord>> routines_;
    std::vector<std::shared_ptr<detail::TimerRecord>> timers_;
};

}  // namespace engine
