/*
 * Holds the settings of two recognition modules as plain data, with names given as strings and a
 * static Fields per class for serialization.
 */
#pragma once
// Object recognition and face tracking modules (the player's loaders skip both).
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
    // Shared with other holders of the same asset; null until one is assigned.
    std::shared_ptr<engine::TextAsset> objectTargetFile;
    std::string objectTarget;
    bool hideOnTrackingLost = false;
    static void Fields(engine::serialize::FieldList<TrackerObjectRecogModule>& f);
};

class FaceTrackingModule : public ExperienceModule {
  public:
    std::string faceMesh;
    static void Fields(engine::serialize::FieldList<FaceTrackingModule>& f);
};

}  // namespace velmora
