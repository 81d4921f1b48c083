#pragma once
// Class-level state shared by the app's subsystems (app manager, scene flow, routine host),
// returned to its start values for a new app "process".

namespace velmora {

void ResetSpineState();

}  // namespace velmora
