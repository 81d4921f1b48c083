// Serialized fields in their stored order.
#include "engine/serialize/Serialize.h"
#include "modules/video/VideoModule.h"

namespace velmora {

using engine::serialize::FieldList;

// Base fields first, then the renderer name and the three possible sources, listed in the order in
// which VideoActor tries them, and last the playback and material flags.
void VideoModule::Fields(FieldList<VideoModule>& f) {
    f.Base<ExperienceModule>()("videoRenderer", &VideoModule::videoRenderer)(
        "propertySlug", &VideoModule::propertySlug)("url", &VideoModule::url)(
        "videoFile", &VideoModule::videoFile)("loop", &VideoModule::loop)(
        "autoPlay", &VideoModule::autoPlay)("overrideMaterial", &VideoModule::overrideMaterial);
}

}  // namespace velmora
