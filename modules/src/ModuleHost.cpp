/*
 * Supplies the host that actors ask for cameras, canvas and properties: the installed one, or the
 * built-in defaults when none is set.
 */
#include "modules/ModuleHost.h"

#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"

namespace velmora {

namespace {
const ModuleHost kDefaults;
const ModuleHost* g_installed = nullptr;
}  // namespace

engine::Transform* ModuleHost::MainCamera() const {
    for (engine::Camera* c : engine::FindObjectsOfType<engine::Camera>()) {
        if (c->enabled() && c->gameObject()->tag == "MainCamera") return c->transform();
    }
    return nullptr;
}

const ModuleHost& ModuleHost::Current() {
    return g_installed ? *g_installed : kDefaults;
}

// Only the pointer is kept, so the host must outlive its use; null brings the defaults back.
void ModuleHost::Install(const ModuleHost* host) {
    g_installed = host;
}

}  // namespace velmora
