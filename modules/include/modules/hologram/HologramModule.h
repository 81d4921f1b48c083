#pragma once
// Shows a hologram on an object of the experience.
#include <string>

#include "modules/ExperienceModule.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace velmora {

class HologramModule : public ExperienceModule {
  public:
    std::string hologramObject;
    static void Fields(engine::serialize::FieldList<HologramModule>& f);
};

}  // namespace velmora
