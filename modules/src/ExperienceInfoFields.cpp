// Serialized fields of the descriptor in their stored order (docs/zorv-format.md).
#include "engine/serialize/Serialize.h"
#include "modules/ExperienceInfo.h"

namespace velmora {

using engine::serialize::FieldList;

// The trackable settings have a list of their own, apart from the descriptor that holds them. The
// four distance entries come first, then the three off-screen ones, which have no threshold.
void ExperienceInfo::TrackableSettings::Fields(FieldList<TrackableSettings>& f) {
    // Each call returns something that takes the next name and member pair, so a pair can begin at
    // the end of one line and finish on the next. Keep both halves together when moving an entry.
    f("distanceGuidance", &TrackableSettings::distanceGuidance)(
        "distanceThreshold", &TrackableSettings::distanceThreshold)(
        "distanceWarnDelay", &TrackableSettings::distanceWarnDelay)(
        "distanceWarnMessage", &TrackableSettings::distanceWarnMessage)(
        "offScreenGuidance", &TrackableSettings::offScreenGuidance)(
        "offScreenWarnDelay", &TrackableSettings::offScreenWarnDelay)(
        "offScreenWarnMessage", &TrackableSettings::offScreenWarnMessage);
}

void ExperienceInfo::Fields(FieldList<ExperienceInfo>& f) {
    // The quoted name is separate from the member pointer, so renaming a member in C++ leaves the
    // stored name alone as long as the string stays as it is.
    f("arType", &ExperienceInfo::arType)("version", &ExperienceInfo::version)(
        "orientation", &ExperienceInfo::orientation)("modules", &ExperienceInfo::modules)(
        "previewBlacklist", &ExperienceInfo::previewBlacklist)("forcedDependencies",
                                                               &ExperienceInfo::forcedDependencies)(
        "slamSurfaces", &ExperienceInfo::slamSurfaces)("navigationGuidanceTarget",
                                                       &ExperienceInfo::navigationGuidanceTarget)(
        "imageTargetSlug", &ExperienceInfo::imageTargetSlug)(
        "imageTargetGuide", &ExperienceInfo::imageTargetGuide)("trackableSettings",
                                                               &ExperienceInfo::trackableSettings)(
        "faceMesh", &ExperienceInfo::faceMesh)("objectTargetFile",
                                               &ExperienceInfo::objectTargetFile)(
        "objectTarget", &ExperienceInfo::objectTarget)("hideOnTrackingLost",
                                                       &ExperienceInfo::hideOnTrackingLost);
}

}  // namespace velmora
