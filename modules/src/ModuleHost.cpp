#include "modules/ModuleHost.h"

#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"

namespace velmora {

namespace {

engine::Transform* TaggedMainCamera() {
    for (engine::Camera* c : engine::FindObjectsOfType<engine::Camera>()) {
        if (c->enabled() && c->gameObject()->tag == "MainCamera") return c->transform();
    }
    return nullptr;
}

ModuleHost Defaults() {
    ModuleHost h;
    h.experienceViewer = [] { return nullptr; };
    h.customCanvas = [] { return nullptr; };
    h.currentExperienceProperties = []() -> const engine::serialize::Json* { return nullptr; };
    h.mainCamera = &TaggedMainCamera;
    return h;
}

}  // namespace

ModuleHost& ModuleHost::Get() {
    static ModuleHost host = Defaults();
    return host;
}

void ModuleHost::Reset() {
    Get() = Defaults();
}

}  // namespace velmora
