// Serialized fields in their stored order.
#include "engine/serialize/Serialize.h"
#include "modules/pinch_to_zoom/PinchToZoomModule.h"

namespace velmora {

using engine::serialize::FieldList;

// After the base fields, the scaling settings come before the rotation ones, each group led by its
// own switch. Keep that sequence when adding a field, because it mirrors the stored order.
void PinchToZoomModule::Fields(FieldList<PinchToZoomModule>& f) {
    f.Base<ExperienceModule>()("targetName", &PinchToZoomModule::targetName)(
        "canPinchToZoom", &PinchToZoomModule::canPinchToZoom)(
        "scaleRange", &PinchToZoomModule::scaleRange)("startScale", &PinchToZoomModule::startScale)(
        "scaleSpeed", &PinchToZoomModule::scaleSpeed)("canRotate", &PinchToZoomModule::canRotate)(
        "rotationSpeed", &PinchToZoomModule::rotationSpeed);
}

}  // namespace velmora
