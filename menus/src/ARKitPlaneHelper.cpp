/*
 * Switches off this object's renderer once the experience has been placed, then stops checking.
 */
#include "menus/ARKitPlaneHelper.h"

#include "core/Velm.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Renderer.h"

namespace velmora {

void ARKitPlaneHelper::Start() {
    if (engine::GameObject* main = engine::GameObject::Find("_main"))
        velm_ = main->GetComponent<Velm>();
    gameObject()->layer = kDefaultLayer;
}

void ARKitPlaneHelper::Update() {
    // Set after the first hide, so a renderer enabled again later is left alone.
    if (hidden_) return;
    const Velm* velm = velm_.get();
    if (!velm || !velm->hasPlaced) return;
    if (auto* r = gameObject()->GetComponent<engine::Renderer>()) r->SetEnabled(false);
    hidden_ = true;
}

}  // namespace velmora
