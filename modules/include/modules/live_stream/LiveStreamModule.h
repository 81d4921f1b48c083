#pragma once
// Shows a live stream on a video screen of the experience.
#include <string>

#include "modules/ExperienceModule.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace velmora {

class LiveStreamModule : public ExperienceModule {
  public:
    std::string videoScreenName;
    static void Fields(engine::serialize::FieldList<LiveStreamModule>& f);
};

}  // namespace velmora
