// Serialized fields in their stored order.
#include "engine/serialize/Serialize.h"
#include "modules/portal/PortalModule.h"

namespace velmora {

using engine::serialize::FieldList;

// Base fields first, then the portal and the two parents, inside before outside; swapping those
// two would break the match with the stored order.
void PortalModule::Fields(FieldList<PortalModule>& f) {
    f.Base<ExperienceModule>()("portal", &PortalModule::portal)("insidePortalParent",
                                                                &PortalModule::insidePortalParent)(
        "outsidePortalParent", &PortalModule::outsidePortalParent);
}

}  // namespace velmora
