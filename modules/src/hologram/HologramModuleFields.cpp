// Serialized fields in their stored order.
#include "engine/serialize/Serialize.h"
#include "modules/hologram/HologramModule.h"

namespace velmora {

using engine::serialize::FieldList;

void HologramModule::Fields(FieldList<HologramModule>& f) {
    f.Base<ExperienceModule>()("hologramObject", &HologramModule::hologramObject);
}

}  // namespace velmora
