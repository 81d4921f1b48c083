/*
 * Loads the scene whose index a demo button passes in.
 */
#include "menus/DemoSelector.h"

#include "engine/core/Scene.h"

namespace velmora {

void DemoSelector::SelectDemo(int demoIndex) {
    engine::SceneManager::LoadScene(demoIndex);
}

}  // namespace velmora
