/*
 * Moves the JSON into BuildRoutine's by-value parameter and starts the routine.
 */
#include "backend/MenuObject.h"
#include "spine/StaticRoutine.h"

namespace velmora {

void MenuObject::Build(std::string json) {
    StaticRoutine::Start(BuildRoutine(std::move(json)));
}

}  // namespace velmora
