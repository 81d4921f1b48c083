#pragma once
// Plays a video on a renderer of the experience.
#include <memory>
#include <string>

#include "engine/core/TextAsset.h"
#include "modules/ExperienceModule.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace velmora {

class VideoModule : public ExperienceModule {
  public:
    std::string videoRenderer;
    std::string propertySlug;
    std::string url;
    std::shared_ptr<engine::TextAsset> videoFile;  // a video embedded as raw bytes
    bool loop = false;
    bool autoPlay = true;
    bool overrideMaterial = true;
    static void Fields(engine::serialize::FieldList<VideoModule>& f);
};

}  // namespace velmora
