// Serialized fields in their stored order.
#include "engine/serialize/Serialize.h"
#include "modules/transform_manipulator/TransformManipulatorModule.h"

namespace velmora {

using engine::serialize::FieldList;

// After the base fields and the target name come three groups, each opened by its switch: scaling,
// rotation, then movement. A new setting has to go where the stored order has it, even if that
// splits a group, and needs both its stored name and its member.
void TransformManipulatorModule::Fields(FieldList<TransformManipulatorModule>& f) {
    f.Base<ExperienceModule>()("targetName", &TransformManipulatorModule::targetName)(
        "canScale", &TransformManipulatorModule::canScale)("scaleRange",
                                                           &TransformManipulatorModule::scaleRange)(
        "scaleSpeed", &TransformManipulatorModule::scaleSpeed)(
        "canRotate", &TransformManipulatorModule::canRotate)(
        "rotationType", &TransformManipulatorModule::rotationType)(
        "rotationSpeed", &TransformManipulatorModule::rotationSpeed)(
        "canMove", &TransformManipulatorModule::canMove)("maxDistance",
                                                         &TransformManipulatorModule::maxDistance);
}

}  // namespace velmora
