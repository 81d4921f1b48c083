#pragma once
// Lets the user scale and turn an object of the experience with a pinch.
#include <string>

#include "engine/math/Vector2.h"
#include "modules/ExperienceModule.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace velmora {

class PinchToZoomModule : public ExperienceModule {
  public:
    std::string targetName = "[root]";
    bool canPinchToZoom = true;
    engine::Vector2 scaleRange{0.1f, 1};
    float startScale = 1;
    float scaleSpeed = 0.0025f;
    bool canRotate = true;
    float rotationSpeed = 20;
    static void Fields(engine::serialize::FieldList<PinchToZoomModule>& f);
};

}  // namespace velmora
