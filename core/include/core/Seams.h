#pragma once
// Calls the app's spine makes into subsystems that are linked in later. Each subsystem library
// sets its entry when it registers; until then the call is counted, so the spine can run and be
// tested on its own.
#include <functional>

namespace velmora {

struct SpineCalls {
    std::function<void()> initializeBackend;     // backend client start-up
    std::function<void()> submitOpenAppTrigger;  // the open-app activity event
    std::function<bool()> isProductionServer;    // which backend is selected
    std::function<void(bool)> setProductionServer;
    std::function<void()> unloadExperience;      // drop the current experience
    std::function<void()> clearActiveMenuCache;  // pictures held for the menus

    // Calls made while no subsystem had set its entry.
    struct Counts {
        int initializeBackend = 0;
        int submitOpenAppTrigger = 0;
        int unloadExperience = 0;
        int clearActiveMenuCache = 0;
    } unconnected;
    bool productionFallback = true;

    static SpineCalls& Get();

    void InitializeBackend();
    void SubmitOpenAppTrigger();
    bool IsProductionServer();
    void SetProductionServer(bool production);
    void UnloadExperience();
    void ClearActiveMenuCache();
};

}  // namespace velmora
