#pragma once
// Class-level state of the storage layer, returned to its start values for a new app
// "process" (tests run several in one binary).

namespace velmora {

void ResetStorageState();

}  // namespace velmora
