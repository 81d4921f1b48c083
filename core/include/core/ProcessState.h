#pragma once
// Class-level state of the app's spine lives for the process. Tests that run several app
// "processes" in one test binary return it to its start values between them.

namespace velmora {

void ResetProcessState();

}  // namespace velmora
