/*
 * Plain settings for one light, kept as public fields on a component; a new one is a white point
 * light without shadows.
 */
#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

enum class LightType : std::int32_t { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows : std::int32_t { None = 0, Hard = 1, Soft = 2 };

class Light : public Component {
  public:
    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;
    LightShadows shadows = LightShadows::None;

    // Takes the list by reference, so the forward declaration above is enough here.
    static void Fields(serialize::FieldList<Light>& f);
};

}  // namespace engine
