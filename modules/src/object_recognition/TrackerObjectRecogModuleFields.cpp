// Serialized fields in their stored order.
#include "engine/serialize/Serialize.h"
#include "modules/object_recognition/TrackerObjectRecogModule.h"

namespace velmora {

using engine::serialize::FieldList;

// Base fields come first. The target file and the target are two separate entries, followed by the
// flag for hiding on lost tracking.
void TrackerObjectRecogModule::Fields(FieldList<TrackerObjectRecogModule>& f) {
    f.Base<ExperienceModule>()("objectTargetFile", &TrackerObjectRecogModule::objectTargetFile)(
        "objectTarget", &TrackerObjectRecogModule::objectTarget)(
        "hideOnTrackingLost", &TrackerObjectRecogModule::hideOnTrackingLost);
}

}  // namespace velmora
