#include "backend/MenuObject.h"

#include "backend/SharedRoutines.h"

namespace velmora {

void MenuObject::Build(std::string json) {
    StartSharedRoutine(BuildRoutine(std::move(json)));
}

engine::Routine MenuObject::BuildRoutine(std::string /*json*/) {
    co_await engine::NextFrame{};
}

}  // namespace velmora
