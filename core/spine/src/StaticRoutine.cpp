/*
 * Runs routines on a shared host component, so callers need no component of their own. Both named
 * overloads look up a factory and end in Start(Routine), which asks Build for the host. Destroying
 * the host or quitting the app stops what it runs.
 */
#include "spine/StaticRoutine.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace velmora {

engine::Ref<StaticRoutine> StaticRoutine::m_instance;

std::map<std::string, StaticRoutine::NamedRoutine>& StaticRoutine::namedRoutines() {
    // Built on first use, so registering from another file's static initializer works whatever the
    // initialization order.
    static std::map<std::string, NamedRoutine> routines;
    return routines;
}

StaticRoutine* StaticRoutine::Build() {
    // The cached host comes first, then one already in the scene, and a new object is created as a
    // last resort.
    if (m_instance) return m_instance.get();
    if (auto* existing = engine::FindObjectOfType<StaticRoutine>()) {
        m_instance = existing;
        return existing;
    }
    auto* host = engine::GameObject::Create("StaticRoutine")->AddComponent<StaticRoutine>();
    m_instance = host;
    if (!m_instance) {
        engine::Log::Error("Build did not generate a replacement instance. Method Failed!");
        return nullptr;
    }
    return host;
}

engine::RoutineHandle StaticRoutine::Start(engine::Routine routine) {
    StaticRoutine* host = Build();
    // Without a host the routine is dropped and the caller gets an empty handle.
    return host ? host->StartRoutine(std::move(routine)) : engine::RoutineHandle{};
}

engine::RoutineHandle StaticRoutine::Start(const std::string& methodName) {
    return Start(methodName, std::any{});
}

engine::RoutineHandle StaticRoutine::Start(const std::string& methodName, const std::any& value) {
    auto it = namedRoutines().find(methodName);
    if (it == namedRoutines().end()) {
        engine::Log::Error("StaticRoutine has no routine named " + methodName);
        return {};
    }
    return Start(it->second(value));
}

void StaticRoutine::OnDestroy() {
    StopAllRoutines();
}

void StaticRoutine::OnApplicationQuit() {
    StopAllRoutines();
}

}  // namespace velmora
