#pragma once
// The class-level state of the screens (the hooks later parts connect) back to its start
// values; the composition root calls it with the other layers' resets.
namespace velmora {

void ResetScreensState();

}  // namespace velmora
