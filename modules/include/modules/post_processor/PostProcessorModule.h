/*
 * Carries one shared profile and nothing else; the pointer is null until something fills it, so
 * test it before use.
 */
#pragma once
// A post-processing profile for the experience.
#include <memory>

#include "engine/graphics/PostProcessProfile.h"
#include "modules/ExperienceModule.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace velmora {

class PostProcessorModule : public ExperienceModule {
  public:
    std::shared_ptr<engine::PostProcessProfile> profile;
    static void Fields(engine::serialize::FieldList<PostProcessorModule>& f);
};

}  // namespace velmora
