/*
 * Forwards calls to functions that can be connected at run time. With no function set, the action
 * methods just count the call in unconnected, while the server query and its setter work on
 * productionFallback. All of this lives in the one object that Get() returns.
 */
#include "core/Seams.h"

namespace velmora {

SpineCalls& SpineCalls::Get() {
    static SpineCalls calls;
    return calls;
}

void SpineCalls::InitializeBackend() {
    if (initializeBackend) return initializeBackend();
    ++unconnected.initializeBackend;
}

void SpineCalls::SubmitOpenAppTrigger() {
    if (submitOpenAppTrigger) return submitOpenAppTrigger();
    ++unconnected.submitOpenAppTrigger;
}

bool SpineCalls::IsProductionServer() {
    return isProductionServer ? isProductionServer() : productionFallback;
}

// A connected setter leaves productionFallback untouched, so connect it together with
// isProductionServer; otherwise the query does not reflect what was set.
void SpineCalls::SetProductionServer(bool production) {
    if (setProductionServer) return setProductionServer(production);
    productionFallback = production;
}

void SpineCalls::UnloadExperience() {
    if (unloadExperience) return unloadExperience();
    ++unconnected.unloadExperience;
}

void SpineCalls::ClearActiveMenuCache() {
    if (clearActiveMenuCache) return clearActiveMenuCache();
    ++unconnected.clearActiveMenuCache;
}

}  // namespace velmora
