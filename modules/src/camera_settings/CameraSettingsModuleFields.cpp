// Serialized fields in their stored order.
#include "engine/serialize/Serialize.h"
#include "modules/camera_settings/CameraSettingsModule.h"

namespace velmora {

using engine::serialize::FieldList;

void CameraSettingsModule::Fields(FieldList<CameraSettingsModule>& f) {
    // The base entries come first, then the near plane ahead of the far one. Both are listed as
    // they stand; nothing here keeps near below far.
    f.Base<ExperienceModule>()("nearClipPlane", &CameraSettingsModule::nearClipPlane)(
        "farClipPlane", &CameraSettingsModule::farClipPlane)(
        "allowHDR", &CameraSettingsModule::allowHDR)("cullingMask",
                                                     &CameraSettingsModule::cullingMask);
}

}  // namespace velmora
