/*
 * Puts the app's shared static state back to fixed starting values in one call: the controller and
 * manager references, the event lists, the loaded and staged records, the backend session values
 * and finally the storage state. A static added to one of these classes needs its own line here,
 * or its value carries over past a reset.
 */
#include "core/ProcessState.h"

#include "backend/ArcClient.h"
#include "core/AppManager.h"
#include "core/SceneDirector.h"
#include "core/Seams.h"
#include "core/StaticRoutine.h"
#include "core/Velm.h"
#include "storage/StorageState.h"

namespace velmora {

void ResetProcessState() {
    Velm::_instance = nullptr;
    Velm::isFirstBoot = true;
    Velm::needsUpdate = false;
    Velm::didGetLowMemory = false;
    Velm::newErrorString.clear();
    Velm::currentlyLoadedExperienceInfo.reset();
    Velm::currentChannelJson.clear();
    Velm::onExperiencePlaced.Clear();
    Velm::onOrientationChanged.Clear();
    Velm::onExperienceFinishedLoading.Clear();
    Velm::onTrackingFound.Clear();
    Velm::onTrackingLost.Clear();
    AppManager::_instance = nullptr;
    AppManager::networkChanged.Clear();
    SceneDirector::currentScene = SceneDirector::Scenes::menu;
    SceneDirector::stagedExperienceInfo.reset();
    StaticRoutine::m_instance = nullptr;
    MinimumVersionSource::overrideUrl.clear();
    ArcClient::production = true;
    ArcClient::guid.clear();
    ArcClient::authToken.clear();
    ArcClient::lastExperienceId.clear();
    ArcClient::timeLoaded = 0;
    // Only the counters and the fallback flag are reset here; functions connected to SpineCalls
    // stay connected.
    auto& calls = SpineCalls::Get();
    calls.unconnected = {};
    calls.productionFallback = true;
    ResetStorageState();
}

}  // namespace velmora
