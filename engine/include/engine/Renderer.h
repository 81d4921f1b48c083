/*
 * Gives drawing components their common state. Materials are held by shared_ptr, so several
 * renderers can use one and a change to it shows in all of them, while probeAnchor is a scene
 * reference that has to be remapped.
 */
#pragma once
// Base of the components that draw: material slots and the lighting options a copy keeps.
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Material.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

enum class ShadowCastingMode : std::int32_t { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };
enum class LightProbeUsage : std::int32_t { Off = 0, BlendProbes = 1, UseProxyVolume = 2 };
enum class MotionVectorGenerationMode : std::int32_t { Camera = 0, Object = 1, ForceNoMotion = 2 };

class Renderer : public Component {
  public:
    std::vector<std::shared_ptr<Material>> sharedMaterials;  // serialized as "materials"
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
    Ref<Transform> probeAnchor;
    MotionVectorGenerationMode motionVectorGenerationMode = MotionVectorGenerationMode::Object;

    // Returns the first slot only, or null when there are no slots; the slot itself may also hold
    // null.
    [[nodiscard]] std::shared_ptr<Material> sharedMaterial() const {
        return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
    }

    // A subclass that overrides this for its own references must call it too, or probeAnchor is
    // left unmapped.
    void RemapReferences(const ReferenceMap& map) override { RemapRef(probeAnchor, map); }

    static void Fields(serialize::FieldList<Renderer>& f);
};

}  // namespace engine
