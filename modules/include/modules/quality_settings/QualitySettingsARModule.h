/*
 * A settings record that mixes its own anti-aliasing enum with the engine's shadow enums.
 */
#pragma once
// Anti-aliasing, light and shadow quality for the experience.
#include <cstdint>

#include "engine/graphics/QualityEnums.h"
#include "modules/ExperienceModule.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace velmora {

class QualitySettingsARModule : public ExperienceModule {
  public:
    // The value is the sample count itself: Multisampling4x is 4 and Disabled is 0. The numbers
    // are not consecutive, so they cannot serve as an index.
    enum class AntiAliasing : std::int32_t {
        Disabled = 0,
        Multisampling2x = 2,
        Multisampling4x = 4,
        Multisampling8x = 8
    };
    AntiAliasing antiAliasing = AntiAliasing::Disabled;
    int pixelLightCount = 1;
    engine::ShadowResolution shadowResolution = engine::ShadowResolution::Low;
    int shadowDistance = 100;
    int shadowNearPlaneOffset = 3;
    engine::ShadowProjection shadowProjection = engine::ShadowProjection::StableFit;
    static void Fields(engine::serialize::FieldList<QualitySettingsARModule>& f);
};

}  // namespace velmora
