/*
 * Returns the static state of the viewer classes to that of a first start. Instances, records and
 * pending error text are dropped, and flags and the AR kind get their defaults back.
 */
#include "core/CoreState.h"

#include "core/ExperienceViewer.h"
#include "core/Velm.h"

namespace velmora {

void ResetCoreState() {
    Velm::_instance = nullptr;
    Velm::isFirstBoot = true;
    Velm::needsUpdate = false;
    Velm::didGetLowMemory = false;
    Velm::newErrorString.clear();
    Velm::currentlyLoadedExperienceInfo.reset();
    Velm::currentChannelJson.clear();
    // Clearing drops the listeners too, so objects that live on past the reset have to subscribe
    // again to hear these events.
    Velm::onExperiencePlaced.Clear();
    Velm::onOrientationChanged.Clear();
    Velm::onExperienceFinishedLoading.Clear();
    Velm::onTrackingFound.Clear();
    Velm::onTrackingLost.Clear();
    MinimumVersionSource::overrideUrl.clear();
    ExperienceViewer::_instance = nullptr;
    ExperienceViewer::currentlyLoadedExperienceInfo.reset();
    ExperienceViewer::currentARType = ExperienceInfo::ARType::SLAM;
    ExperienceViewer::onExperiencePlaced.Clear();
    ExperienceViewer::onOrientationChanged.Clear();
    ExperienceViewer::onExperienceFinishedLoading.Clear();
    ExperienceViewer::onTrackingFound.Clear();
    ExperienceViewer::onTrackingLost.Clear();
    PreviewExperience::instance = nullptr;
}

}  // namespace velmora
