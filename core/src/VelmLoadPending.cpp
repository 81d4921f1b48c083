// The controller's entry into experience loading, as far as code resolution needs it. The
// loading pipeline (loading menu, bundle download, staging for the viewer) replaces this file.
#include "backend/CatalogueRecords.h"
#include "core/Velm.h"
#include "engine/core/Log.h"

namespace velmora {

void Velm::LoadExperience(const std::shared_ptr<ExperienceMenuObject>& experienceToLoad) {
    if (!experienceToLoad) return;
    engine::Log::Info("Load experience record: " + experienceToLoad->id);
    currentlyLoadedExperienceInfo = experienceToLoad;
}

}  // namespace velmora
