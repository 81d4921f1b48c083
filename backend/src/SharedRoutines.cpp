/*
 * Starts backend routines through an installed starter or, without one, on a component of the
 * running engine.
 */
#include "backend/SharedRoutines.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace velmora {
namespace {

struct BackendRoutineHost : engine::Component {};

RoutineStarter& Starter() {
    // Built on first use, so it is ready even for a call made during static initialization.
    static RoutineStarter starter;
    return starter;
}

}  // namespace

void SetSharedRoutineStarter(RoutineStarter starter) {
    Starter() = std::move(starter);
}

engine::RoutineHandle StartSharedRoutine(engine::Routine routine) {
    if (Starter()) return Starter()(std::move(routine));
    if (!engine::Engine::HasCurrent()) {
        engine::Log::Error("No engine is running; a backend routine was dropped");
        // The caller gets an empty handle and the routine never runs.
        return {};
    }
    static engine::Ref<BackendRoutineHost> host;
    // The host is created on first need, and again whenever the reference tests empty.
    if (!host)
        host = engine::GameObject::Create("BackendRoutines")->AddComponent<BackendRoutineHost>();
    return host->StartRoutine(std::move(routine));
}

}  // namespace velmora
