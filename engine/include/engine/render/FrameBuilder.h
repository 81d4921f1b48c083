#pragma once
// Builds the frame description from the running engine's scenes: every active object of every
// loaded scene in scene then tree order (the order FindObjectsOfType gives), skipping inactive
// objects and disabled components, and the canvases in the UI's drawing order.
//
//   FrameDescription frame;
//   BuildFrame(frame);  // reuses frame's storage
//
// What the components cannot say (the placement marker of the AR helpers, which live above the
// engine) is added by frame contributors: functions that run at the end of every build.
#include <functional>

#include "engine/render/FrameDescription.h"

namespace engine::render {

// Fills `out` (cleared first) from the running engine; an empty frame without one.
void BuildFrame(FrameDescription& out);
[[nodiscard]] FrameDescription BuildFrame();

// Adds a function that amends every frame built from now on by the running engine; returns
// its id. Contributors run in the order they were added, after the scene's data is in.
int AddFrameContributor(std::function<void(FrameDescription&)> contributor);
void RemoveFrameContributor(int id);

// The material of a renderer without one: white, lit.
[[nodiscard]] const MaterialEntry& DefaultMaterial();
// What a draw needs of `material` (DefaultMaterial() for null).
[[nodiscard]] MaterialEntry DescribeMaterial(const std::shared_ptr<Material>& material);

}  // namespace engine::render
