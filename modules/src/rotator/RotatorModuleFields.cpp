// Serialized fields in their stored order.
#include "engine/serialize/Serialize.h"
#include "modules/rotator/RotatorModule.h"

namespace velmora {

using engine::serialize::FieldList;

// Base fields lead, then the target name and one speed per axis in x, y, z order. The speeds are
// separate entries, not one stored vector.
void RotatorModule::Fields(FieldList<RotatorModule>& f) {
    f.Base<ExperienceModule>()("targetName", &RotatorModule::targetName)(
        "xRotationSpeed", &RotatorModule::xRotationSpeed)(
        "yRotationSpeed", &RotatorModule::yRotationSpeed)("zRotationSpeed",
                                                          &RotatorModule::zRotationSpeed);
}

}  // namespace velmora
