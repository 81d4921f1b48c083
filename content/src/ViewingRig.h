#pragma once
// The AR of the viewing scene (docs/ar-room.md, "The viewing scene's AR rig").
namespace velmora {
class ExperienceViewer;
class ViewMenu;
}  // namespace velmora

namespace velmora::content {

// Builds the session, its managers, the placement raycaster with its filters, the surface
// guesser with its inspectors and messages, the navigation guidance and the AR manager, and
// connects them to the viewer and the view menu.
void BuildViewingRig(ExperienceViewer& viewer, ViewMenu& viewMenu);

}  // namespace velmora::content
