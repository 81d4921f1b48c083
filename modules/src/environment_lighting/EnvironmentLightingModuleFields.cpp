// Serialized fields in their stored order.
#include "engine/serialize/Serialize.h"
#include "modules/environment_lighting/EnvironmentLightingModule.h"

namespace velmora {

using engine::serialize::FieldList;

void EnvironmentLightingModule::Fields(FieldList<EnvironmentLightingModule>& f) {
    // The capitals differ between skyboxMaterial and skyBoxIntensity, and evening them out in the
    // strings would change a stored name. All four entries are listed whatever lightingType holds.
    f.Base<ExperienceModule>()("lightingType", &EnvironmentLightingModule::lightingType)(
        "skyboxMaterial", &EnvironmentLightingModule::skyboxMaterial)(
        "skyBoxIntensity", &EnvironmentLightingModule::skyBoxIntensity)(
        "lightingColor", &EnvironmentLightingModule::lightingColor);
}

}  // namespace velmora
