#pragma once
// The user-interface canvas of an application scene: the director, its menus in the director's
// order, the shared components, the side menus, the offline icon and notice, the padding bars.
namespace velmora {
class MenuDirector;
}

namespace velmora::content {

// Builds "MenuCanvas" at the root of the scene being built. The viewing scene's canvas holds
// only the in-experience menus.
MenuDirector* BuildMenuCanvas(bool viewScene);

}  // namespace velmora::content
