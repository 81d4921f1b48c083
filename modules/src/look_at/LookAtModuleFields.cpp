// Serialized fields in their stored order.
#include "engine/serialize/Serialize.h"
#include "modules/look_at/LookAtModule.h"

namespace velmora {

using engine::serialize::FieldList;

// Base fields lead, then the two object names and the rotation type. The quoted names are separate
// from the member names, so renaming a member need not change them.
void LookAtModule::Fields(FieldList<LookAtModule>& f) {
    f.Base<ExperienceModule>()("targetName", &LookAtModule::targetName)(
        "lookTargetName", &LookAtModule::lookTargetName)("rotationType",
                                                         &LookAtModule::rotationType);
}

}  // namespace velmora
