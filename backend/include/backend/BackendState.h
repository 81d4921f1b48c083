#pragma once
// Class-level state of the backend client, returned to its start values for a new app
// "process".

namespace velmora {

void ResetBackendState();

}  // namespace velmora
