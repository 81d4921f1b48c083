#pragma once
// Components: behaviour attached to a GameObject, with lifecycle hooks, routines and timers.
//
// Hook order (see docs/engine-lifecycle.md): Awake once when the object is first active in the
// hierarchy; OnEnable whenever it becomes active and enabled; Start once before its first
// Update; Update / LateUpdate / FixedUpdate every frame while active and enabled; OnDisable when
// it stops being active and enabled; OnDestroy when destruction takes effect (only if awoken).
// Which hooks a type overrides is found at AddComponent time; hooks it does not override cost
// nothing per frame.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

namespace detail {
class HookLists;
class Lifecycle;
class RoutineScheduler;
class SceneSet;
class TimerQueue;
}  // namespace detail

class GameObject;
class Transform;
class Component;

// Original object -> its copy, filled while a template is instantiated.
using ReferenceMap = std::unordered_map<const Object*, Object*>;

// Points `ref` at the copy of its target when the target was inside the copied tree.
template <class T>
void RemapRef(Ref<T>& ref, const ReferenceMap& map) {
    if (!ref.target()) return;
    auto it = map.find(ref.target());
    if (it != map.end()) ref = Ref<T>(static_cast<T*>(it->second));
}

enum HookBits : uint32_t {
    kHookAwake = 1u << 0,
    kHookOnEnable = 1u << 1,
    kHookStart = 1u << 2,
    kHookUpdate = 1u << 3,
    kHookLateUpdate = 1u << 4,
    kHookFixedUpdate = 1u << 5,
    kHookOnDisable = 1u << 6,
    kHookOnDestroy = 1u << 7,
};

struct ComponentType {
    const std::type_info* info = nullptr;
    uint32_t hooks = 0;
    // Null for types that cannot be copied; instantiating a template skips those with an error.
    std::unique_ptr<Component> (*clone)(const Component&) = nullptr;
};

class Component : public Object {
  public:
    Component();
    // A copy is detached: no object, no routines, not awoken; it keeps `enabled` and the fields.
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    [[nodiscard]] GameObject* gameObject() const { return gameObject_; }
    [[nodiscard]] Transform* transform() const;
    [[nodiscard]] bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    [[nodiscard]] bool isActiveAndEnabled() const { return live_; }
    [[nodiscard]] const ComponentType& componentType() const { return *type_; }

    template <class T>
    [[nodiscard]] T* GetComponent() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    // The object's parent changed (SetParent), called on the moved object and every object
    // below it; the children of the object changed (one added by SetParent, moved away, or
    // reordered by SetSiblingIndex). Active and inactive objects alike; the UI layer keeps its
    // layout up to date with them.
    virtual void OnTransformParentChanged() {}
    virtual void OnTransformChildrenChanged() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}

    // A named message sent to the object; returns true when this component handles it.
    virtual bool ReceiveMessage(std::string_view /*message*/, const std::any& /*arg*/) {
        return false;
    }
    // After a template copy: point references into the copied tree (see RemapRef).
    virtual void RemapReferences(const ReferenceMap& /*map*/) {}

    // Starts a routine hosted by this component. Fails with an error line (and returns a handle
    // that is not running) when the object is not active in the hierarchy.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Timers fire on the main thread in the frame their time has come: first after `delay`,
    // then every `interval` (at most once a frame). Cancelled by name or with the component.
    void Invoke(std::string timerName, std::function<void()> fn, double delay);
    void InvokeRepeating(std::string timerName, std::function<void()> fn, double delay,
                         double interval);
    void CancelInvoke(std::string_view timerName);
    void CancelInvoke();
    [[nodiscard]] bool IsInvoking(std::string_view timerName) const;
    [[nodiscard]] bool IsInvoking() const;

  private:
    // The engine's bookkeeping (engine/src/core) keeps its state on the component.
    friend class detail::HookLists;
    friend class detail::Lifecycle;
    friend class detail::RoutineScheduler;
    friend class detail::TimerQueue;
    friend class GameObject;

    GameObject* gameObject_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // OnEnable ran without a matching OnDisable
    bool started_ = false;
    bool pendingActivation_ = false;  // created inside a deferred batch
    bool inPendingStart_ = false;
    bool destroying_ = false;
    int32_t updateSlot_ = -1;
    int32_t lateSlot_ = -1;
    int32_t fixedSlot_ = -1;
    uint32_t routineCount_ = 0;  // lets deactivation skip the routine scan
    uint32_t timerCount_ = 0;
};

namespace detail {

// A hook counts as overridden when T's member differs from Component's. When the name is
// overloaded in T (a class-level operation that shares a hook's name), it cannot be told
// apart and counts as overridden, which only costs that type a dispatch.
#define ENGINE_HOOK_BIT(hook, bit)                                                          \
    if constexpr (!requires { &T::hook; }) {                                                \
        m |= bit;                                                                           \
    } else if constexpr (!std::is_same_v<decltype(&T::hook), decltype(&Component::hook)>) { \
        m |= bit;                                                                           \
    }

template <class T>
constexpr uint32_t HookMaskOf() {
    uint32_t m = 0;
    ENGINE_HOOK_BIT(Awake, kHookAwake)
    ENGINE_HOOK_BIT(OnEnable, kHookOnEnable)
    ENGINE_HOOK_BIT(Start, kHookStart)
    ENGINE_HOOK_BIT(Update, kHookUpdate)
    ENGINE_HOOK_BIT(LateUpdate, kHookLateUpdate)
    ENGINE_HOOK_BIT(FixedUpdate, kHookFixedUpdate)
    ENGINE_HOOK_BIT(OnDisable, kHookOnDisable)
    ENGINE_HOOK_BIT(OnDestroy, kHookOnDestroy)
    return m;
}
#undef ENGINE_HOOK_BIT

template <class T>
std::unique_ptr<Component> CloneAs(const Component& c) {
    return std::make_unique<T>(static_cast<const T&>(c));
}

template <class T>
constexpr auto CloneFnOf() -> std::unique_ptr<Component> (*)(const Component&) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return &CloneAs<T>;
    } else {
        return nullptr;
    }
}

}  // namespace detail

template <class T>
const ComponentType& ComponentTypeOf() {
    static const ComponentType type{&typeid(T), detail::HookMaskOf<T>(), detail::CloneFnOf<T>()};
    return type;
}

}  // namespace engine
