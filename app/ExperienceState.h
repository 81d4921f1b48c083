#pragma once
// The state output's view of the shown experience and of what it made the device do
// (docs/scenario.md): its objects, animators, players and particle systems, the vibrations and
// the activity events raised.
#include <nlohmann/json.hpp>

namespace velmora::cli {

// `objects`, `animators`, `audioSources`, `videoPlayers`, `mediaPlayers`, `particleSystems` of
// the experience the viewer shows, keyed by the path a module would name the object with
// ("[root]", "Chest", "Chest/Lid"); null when no experience is shown.
nlohmann::ordered_json ExperienceState();
// Engine times of the vibrations so far.
nlohmann::ordered_json VibrationsState();
// `{"event": "experience/placed", "body": {...}}` for each activity event raised, in order.
nlohmann::ordered_json ActivityEventsState();

}  // namespace velmora::cli
