#pragma once
// What the actors need from the viewing scene, reached through one seam so this library does
// not depend on the viewer. The viewer sets the entries when it exists; until then the
// defaults below apply (tests set their own).
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/serialize/ClassInfo.h"

namespace velmora {

struct ModuleHost {
    // The viewer component on the scene object "_main", or null. Default: none.
    std::function<engine::Component*()> experienceViewer;
    // The viewer's overlay canvas for experience user interfaces ("[UI]"). Default: none.
    std::function<engine::Transform*()> customCanvas;
    // `properties` of the experience record being shown, or null. Default: none.
    std::function<const engine::serialize::Json*()> currentExperienceProperties;
    // The main camera's transform ("[user]"). Default: the first active object tagged
    // "MainCamera" that carries a camera.
    std::function<engine::Transform*()> mainCamera;

    static ModuleHost& Get();
    // Back to the defaults (tests).
    static void Reset();
};

}  // namespace velmora
