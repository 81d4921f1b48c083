#pragma once
// Turns an object of the experience at steady speeds about its axes.
#include <string>

#include "modules/ExperienceModule.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace velmora {

class RotatorModule : public ExperienceModule {
  public:
    std::string targetName;
    float xRotationSpeed = 0;  // degrees per second
    float yRotationSpeed = 0;
    float zRotationSpeed = 0;
    static void Fields(engine::serialize::FieldList<RotatorModule>& f);
};

}  // namespace velmora
