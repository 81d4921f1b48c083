/*
 * Suspends once on engine::NextFrame, then finishes without reading the JSON.
 */
#include "backend/MenuObject.h"

namespace velmora {

engine::Routine MenuObject::BuildRoutine(std::string /*json*/) {
    co_await engine::NextFrame{};
}

}  // namespace velmora
