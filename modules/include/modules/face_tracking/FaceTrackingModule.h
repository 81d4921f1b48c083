#pragma once
// Face tracking (the player's loaders skip it).
#include <string>

#include "modules/ExperienceModule.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace velmora {

class FaceTrackingModule : public ExperienceModule {
  public:
    std::string faceMesh;
    static void Fields(engine::serialize::FieldList<FaceTrackingModule>& f);
};

}  // namespace velmora
