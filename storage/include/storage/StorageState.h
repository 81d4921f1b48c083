#pragma once
// Class-level state of the storage layer, returned to its start values for a new app
// "process" (tests run several in one binary), and the spine's calls into it.

namespace velmora {

void ResetStorageState();
// Points the spine's seam entries at the storage layer.
void ConnectStorage();

}  // namespace velmora
