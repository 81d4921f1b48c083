#pragma once
// The build's scenes and templates: staging (0), menu (1), viewing (2), capture (3).
#include <string>
#include <vector>

namespace engine {
class Engine;
class Transform;
}  // namespace engine

namespace velmora {
struct ModuleTemplateEntry;
}

namespace velmora::content {

struct BuildSettings {
    // Plain-text minimum-version file of this app on this platform; empty skips the check.
    std::string minimumVersionUrl;
    std::string version = "0.5.1";
    int buildNumber = -1;
    bool devBuild = false;
};

// Registers the four scenes with `eng`; call before eng.Start().
void RegisterScenes(engine::Engine& eng, const BuildSettings& settings = {});

// The module templates the viewer's modules ask for by name ("InputOutput", "Video", ...). Each
// is the root a module's screen user interface is built under; the actor of its kind comes
// with the module, but for "InputOutput", whose template carries the interaction actor with its
// button template, button holder and UI root.
[[nodiscard]] const std::vector<ModuleTemplateEntry>& ModuleTemplates();

// The viewing scene's placement marker while it shows (the raycaster has a hit), else null: a
// host that draws puts the AR view's marker there.
[[nodiscard]] engine::Transform* ShownPlacementMarker();

}  // namespace velmora::content
