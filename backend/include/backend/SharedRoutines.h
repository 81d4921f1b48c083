#pragma once
// The scene-independent routine host the backend's own routines (account calls, activity
// events, record builds) run on. The app connects it to its shared routine runner; until then a
// small host object in the active scene serves.
#include <functional>

#include "engine/Routine.h"

namespace velmora {

using RoutineStarter = std::function<engine::RoutineHandle(engine::Routine)>;

void SetSharedRoutineStarter(RoutineStarter starter);  // empty: back to the fallback host
engine::RoutineHandle StartSharedRoutine(engine::Routine routine);

}  // namespace velmora
