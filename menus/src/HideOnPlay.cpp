/*
 * Switches its own game object off when it wakes up.
 */
#include "menus/HideOnPlay.h"

#include "engine/core/GameObject.h"

namespace velmora {

void HideOnPlay::Awake() {
    gameObject()->SetActive(false);
}

}  // namespace velmora
