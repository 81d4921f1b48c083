#pragma once
// The one place where the app is put together: the seams of the lower layers are connected to
// the parts that implement them, and the build's scenes are registered. The host and the
// whole-app tests call it; unit tests build only what they test.
//
//   velmora::compose::ResetProcessState();
//   engine::Engine eng({.dataRoot = root, .deviceModel = velmora::compose::kDeviceModel});
//   velmora::compose::ComposeApp(eng, build);
//   eng.Start();
#include "content/Scenes.h"

namespace engine {
class Engine;
}

namespace velmora::compose {

// Names the app's bundle format, installs the stored settings under the engine's data root and
// the simulated cameras (engine::camera::SimulatedCameras),
// connects the seams and registers the scenes with `eng`; call before eng.Start(). The seams
// stay connected until the next ResetProcessState.
void ComposeApp(engine::Engine& eng, const content::BuildSettings& build = {});

// Returns every layer's class-level state to its start values, top layer first, and
// disconnects the seams.
void ResetProcessState();

}  // namespace velmora::compose
