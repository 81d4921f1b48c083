/*
 * Three settings without behaviour: the target file is a shared text asset and null until it is
 * set, and hideOnTrackingLost is off by default.
 */
#pragma once
// Object recognition (the player's loaders skip it).
#include <memory>
#include <string>

#include "engine/core/TextAsset.h"
#include "modules/ExperienceModule.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace velmora {

class TrackerObjectRecogModule : public ExperienceModule {
  public:
    std::shared_ptr<engine::TextAsset> objectTargetFile;
    std::string objectTarget;
    bool hideOnTrackingLost = false;
    static void Fields(engine::serialize::FieldList<TrackerObjectRecogModule>& f);
};

}  // namespace velmora
