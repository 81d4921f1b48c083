// Serialized fields in their stored order.
#include "engine/serialize/Serialize.h"
#include "modules/quality_settings/QualitySettingsARModule.h"

namespace velmora {

using engine::serialize::FieldList;

// Lists the base fields, then anti-aliasing and light count, then the four shadow settings. The
// chain only binds names to members; no value is checked or applied to the renderer at this point.
void QualitySettingsARModule::Fields(FieldList<QualitySettingsARModule>& f) {
    f.Base<ExperienceModule>()("antiAliasing", &QualitySettingsARModule::antiAliasing)(
        "pixelLightCount", &QualitySettingsARModule::pixelLightCount)(
        "shadowResolution", &QualitySettingsARModule::shadowResolution)(
        "shadowDistance", &QualitySettingsARModule::shadowDistance)(
        "shadowNearPlaneOffset", &QualitySettingsARModule::shadowNearPlaneOffset)(
        "shadowProjection", &QualitySettingsARModule::shadowProjection);
}

}  // namespace velmora
