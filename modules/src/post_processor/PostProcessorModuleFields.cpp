// Serialized fields in their stored order.
#include "engine/serialize/Serialize.h"
#include "modules/post_processor/PostProcessorModule.h"

namespace velmora {

using engine::serialize::FieldList;

void PostProcessorModule::Fields(FieldList<PostProcessorModule>& f) {
    f.Base<ExperienceModule>()("profile", &PostProcessorModule::profile);
}

}  // namespace velmora
