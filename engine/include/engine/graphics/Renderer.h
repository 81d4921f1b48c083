#pragma once
// Base of everything that draws. Holds the drawn shape's box in the object's own space; its
// world box follows the object's transform. Material slots and the lighting options are what
// content sets (and what a placement preview copies).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/graphics/Material.h"
#include "engine/math/Bounds.h"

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
    Renderer() = default;
    Renderer(const Renderer&) = default;

    // Box of the drawn shape in the object's space (a unit cube unless set).
    Bounds localBounds{Vector3::zero(), Vector3::one()};

    // The world-space box around `localBounds` under the object's current transform.
    [[nodiscard]] virtual Bounds bounds() const;

    std::vector<std::shared_ptr<Material>> sharedMaterials;  // serialized as "materials"
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
    Ref<Transform> probeAnchor;
    MotionVectorGenerationMode motionVectorGenerationMode = MotionVectorGenerationMode::Object;

    [[nodiscard]] std::shared_ptr<Material> sharedMaterial() const {
        return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
    }

    void RemapReferences(const ReferenceMap& map) override { RemapRef(probeAnchor, map); }

    static void Fields(serialize::FieldList<Renderer>& f);
};

// World box of a local box under a transform's position, rotation and scale.
[[nodiscard]] Bounds WorldBoundsOf(const Transform& transform, const Bounds& local);

}  // namespace engine
