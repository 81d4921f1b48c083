/*
 * Describes scene settings as plain data, one ExperienceModule subclass per group of settings.
 * Public members hold the values and start at usable defaults or null, while each static Fields
 * receives the FieldList of its own class, which links those members to serialization. No class
 * here applies its settings.
 */
#pragma once
// Modules that change the scene's user interface, camera, post-processing, quality and
// lighting settings.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/Material.h"
#include "engine/graphics/PostProcessProfile.h"
#include "engine/graphics/QualityEnums.h"
#include "engine/math/Color.h"
#include "modules/ExperienceModule.h"

namespace engine::serialize {
// Declaring the template is enough here because Fields takes it by reference; code that defines a
// Fields body needs the full definition.
template <class T>
class FieldList;
}

namespace velmora {

class UIModule : public ExperienceModule {
  public:
    std::string UICanvas;
    bool hideShareButton = false;
    static void Fields(engine::serialize::FieldList<UIModule>& f);
};

class CameraSettingsModule : public ExperienceModule {
  public:
    // Each constant is a separate bit, so layers combine with | and are tested with &. The default
    // cullingMask is 1 | 2 | 4 | 8 = 15.
    static constexpr int defaultVal = 1;
    static constexpr int transparentVal = 2;
    static constexpr int ignoreRaycastVal = 4;
    static constexpr int waterVal = 8;

    float nearClipPlane = 0.01f;
    float farClipPlane = 1000;
    bool allowHDR = true;
    int cullingMask = defaultVal | transparentVal | ignoreRaycastVal | waterVal;
    static void Fields(engine::serialize::FieldList<CameraSettingsModule>& f);
};

class PostProcessorModule : public ExperienceModule {
  public:
    std::shared_ptr<engine::PostProcessProfile> profile;
    static void Fields(engine::serialize::FieldList<PostProcessorModule>& f);
};

class QualitySettingsARModule : public ExperienceModule {
  public:
    // The numbers are sample counts, not consecutive indexes, so 1 and 3 name no enumerator.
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

class EnvironmentLightingModule : public ExperienceModule {
  public:
    enum class LightingType : std::int32_t { SkyBox = 0, Color = 1 };
    LightingType lightingType = LightingType::SkyBox;
    // Null until set, even though lightingType starts as SkyBox, so a reader must allow for a sky
    // box choice without a material.
    std::shared_ptr<engine::Material> skyboxMaterial;
    float skyBoxIntensity = 1;
    engine::Color lightingColor = engine::Color::white();
    static void Fields(engine::serialize::FieldList<EnvironmentLightingModule>& f);
};

}  // namespace velmora
