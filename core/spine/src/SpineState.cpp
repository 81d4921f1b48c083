/*
 * Puts the static state of the spine classes back to starting values, dropping instances,
 * listeners and the staged experience.
 */
#include "spine/SpineState.h"

#include "spine/AppManager.h"
#include "spine/SceneDirector.h"
#include "spine/StaticRoutine.h"

namespace velmora {

void ResetSpineState() {
    AppManager::_instance = nullptr;
    AppManager::networkChanged.Clear();
    SceneDirector::currentScene = SceneDirector::Scenes::menu;
    SceneDirector::stagedExperienceInfo.reset();
    StaticRoutine::m_instance = nullptr;
}

}  // namespace velmora
