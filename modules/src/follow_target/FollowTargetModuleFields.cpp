// Serialized fields in their stored order.
#include "engine/serialize/Serialize.h"
#include "modules/follow_target/FollowTargetModule.h"

namespace velmora {

using engine::serialize::FieldList;

void FollowTargetModule::Fields(FieldList<FollowTargetModule>& f) {
    // targetName goes before followerName, and crossing their pointers would still compile while
    // swapping who follows whom. The list has no conditions, so followSpeed, acceleration and
    // followSmoothFactor are all described whatever speedMode holds.
    f.Base<ExperienceModule>()("targetName", &FollowTargetModule::targetName)(
        "followerName", &FollowTargetModule::followerName)("followOrientation",
                                                           &FollowTargetModule::followOrientation)(
        "followDistance", &FollowTargetModule::followDistance)(
        "speedMode", &FollowTargetModule::speedMode)("followSpeed",
                                                     &FollowTargetModule::followSpeed)(
        "acceleration", &FollowTargetModule::acceleration)("followSmoothFactor",
                                                           &FollowTargetModule::followSmoothFactor);
}

}  // namespace velmora
