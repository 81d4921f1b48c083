#include "InteractionErrors.h"

#include "engine/core/Log.h"
#include "spine/AppManager.h"

namespace velmora::interaction {

void ReportSetupError(const std::string& text) {
    engine::Log::Error(text);
    if (AppManager* app = AppManager::Instance()) app->SetError(text);
}

VideoPlayers FindVideoPlayers(engine::GameObject& object, const std::string& name) {
    VideoPlayers found;
    found.player = object.GetComponent<engine::VideoPlayer>();
    found.actor = object.GetComponent<VideoActor>();
    if (found.player && found.actor) {
        ReportSetupError(name +
                         " has both VideoPlayer and Video Module. Please use one or the other.");
    } else if (!found.player && !found.actor) {
        ReportSetupError(name + " has neither a VideoPlayer or Video Module");
    } else {
        found.usable = true;
    }
    return found;
}

}  // namespace velmora::interaction
