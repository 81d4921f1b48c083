// Serialized fields in their stored order.
#include "engine/serialize/Serialize.h"
#include "modules/live_stream/LiveStreamModule.h"

namespace velmora {

using engine::serialize::FieldList;

void LiveStreamModule::Fields(FieldList<LiveStreamModule>& f) {
    f.Base<ExperienceModule>()("videoScreenName", &LiveStreamModule::videoScreenName);
}

}  // namespace velmora
