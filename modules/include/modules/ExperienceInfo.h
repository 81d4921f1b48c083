#pragma once
// The experience descriptor: the bundle asset "Data". Field order and names are the stored
// form (docs/zorv-format.md); enumerations are 32-bit integers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/TextAsset.h"
#include "modules/ExperienceModule.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace velmora {

class ExperienceInfo {
  public:
    enum class ARType : std::int32_t { SLAM = 0, imageTracking = 1, objectTracking = 2 };
    // `auto_` stands for the stored name "auto", a C++ keyword.
    enum class Orientation : std::int32_t { auto_ = 0, portrait = 1, landscape = 2 };
    enum class SlamSurfaces : std::int32_t {
        horizontal = 0,
        vertical = 1,
        horizontalAndVertical = 2
    };

    // Defined beside the registrations (Registry.cpp), so whatever uses the descriptor links
    // them in.
    virtual ~ExperienceInfo();

    struct TrackableSettings {
        bool distanceGuidance = true;
        float distanceThreshold = 1.0f;
        float distanceWarnDelay = 3.0f;
        std::string distanceWarnMessage = "Get closer to the trackable";
        bool offScreenGuidance = true;
        float offScreenWarnDelay = 1.0f;
        std::string offScreenWarnMessage = "Get closer to the trackable";
        static void Fields(engine::serialize::FieldList<TrackableSettings>& f);
    };

    ARType arType = ARType::SLAM;
    std::string version = "0.1";
    Orientation orientation = Orientation::auto_;
    std::vector<std::shared_ptr<ExperienceModule>> modules;
    std::vector<std::string> previewBlacklist;
    std::vector<std::string> forcedDependencies;
    SlamSurfaces slamSurfaces = SlamSurfaces::horizontal;
    std::string navigationGuidanceTarget;
    std::string imageTargetSlug;
    std::string imageTargetGuide;
    TrackableSettings trackableSettings;
    std::string faceMesh;
    std::shared_ptr<engine::TextAsset> objectTargetFile;
    std::string objectTarget;
    bool hideOnTrackingLost = false;

    static void Fields(engine::serialize::FieldList<ExperienceInfo>& f);
};

}  // namespace velmora
