#pragma once
// The device and application state of one engine, kept as its services (engine/core/Services.h)
// so it lives and dies with the engine. Private to the core: Screen.cpp and Application.cpp own
// the state and its static calls; the engine adds them when it starts.
#include "engine/core/Engine.h"
#include "engine/core/Services.h"

namespace engine::detail {

// Screen size and orientation, device orientation and model (Screen.cpp).
void AddScreenState(Services& services, const EngineOptions& options);
// Opened URLs, the quit request, focus, the low-memory notice, the unload and GC counts
// (Application.cpp).
void AddApplicationState(Services& services);
// Touches, mouse and keys, and the events fed for the coming frames (Input.cpp).
void AddInputState(Services& services);
// Applies the fed events due this frame; Engine::Step calls it before the frame runs.
void BeginInputFrame(Services& services);

}  // namespace engine::detail
