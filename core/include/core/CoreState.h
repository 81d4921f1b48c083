#pragma once
// Class-level state of the controller, returned to its start values for a new app "process"
// (tests run several in one binary). Each layer resets its own; the composition root calls
// them all.

namespace velmora {

void ResetCoreState();

}  // namespace velmora
