// Serialized fields in their stored order.
#include "engine/serialize/Serialize.h"
#include "modules/face_tracking/FaceTrackingModule.h"

namespace velmora {

using engine::serialize::FieldList;

void FaceTrackingModule::Fields(FieldList<FaceTrackingModule>& f) {
    f.Base<ExperienceModule>()("faceMesh", &FaceTrackingModule::faceMesh);
}

}  // namespace velmora
