/*
 * Holds both lighting choices side by side, with lightingType telling which one applies, and a
 * static Fields for serialization.
 */
#pragma once
// The scene's ambient lighting: a sky box or a plain colour.
#include <cstdint>
#include <memory>

#include "engine/graphics/Material.h"
#include "engine/math/Color.h"
#include "modules/ExperienceModule.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace velmora {

class EnvironmentLightingModule : public ExperienceModule {
  public:
    enum class LightingType : std::int32_t { SkyBox = 0, Color = 1 };
    LightingType lightingType = LightingType::SkyBox;
    // Null by default while lightingType is SkyBox, so a reader must allow for a missing material.
    std::shared_ptr<engine::Material> skyboxMaterial;
    float skyBoxIntensity = 1;
    engine::Color lightingColor = engine::Color::white();
    static void Fields(engine::serialize::FieldList<EnvironmentLightingModule>& f);
};

}  // namespace velmora
