/*
 * Looks up both kinds of video player on an object and reports an error unless exactly one is
 * present.
 */
#include "InteractionErrors.h"

#include "modules/ModuleActor.h"

namespace velmora::interaction {

VideoPlayers FindVideoPlayers(engine::GameObject& object, const std::string& name) {
    VideoPlayers found;
    found.player = object.GetComponent<engine::VideoPlayer>();
    found.actor = object.GetComponent<VideoActor>();
    if (found.player && found.actor) {
        ModuleActor::ReportError(
            name + " has both VideoPlayer and Video Module. Please use one or the other.");
    } else if (!found.player && !found.actor) {
        ModuleActor::ReportError(name + " has neither a VideoPlayer or Video Module");
    } else {
        // Set only here; in the error cases the pointers found are still returned, so callers must
        // check this flag.
        found.usable = true;
    }
    return found;
}

}  // namespace velmora::interaction
