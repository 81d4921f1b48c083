#pragma once
// Makes one object of the experience follow another.
#include <cstdint>
#include <string>

#include "modules/ExperienceModule.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace velmora {

class FollowTargetModule : public ExperienceModule {
  public:
    enum class Orientation : std::int32_t { Flying = 0, HorizontalOnly = 1 };
    enum class SpeedMode : std::int32_t { Constant = 0, Relative = 1 };
    std::string targetName = "[user]";
    std::string followerName = "[root]";
    Orientation followOrientation = Orientation::Flying;
    float followDistance = 0;
    SpeedMode speedMode = SpeedMode::Constant;
    float followSpeed = 10;
    float acceleration = 0.1f;  // stored, not read by the player
    float followSmoothFactor = 0.01f;
    static void Fields(engine::serialize::FieldList<FollowTargetModule>& f);
};

}  // namespace velmora
