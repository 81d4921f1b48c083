/*
 * Gives every menu its list of components and its link to the director, and keeps both valid when
 * references are remapped.
 */
#include "menus/Menu.h"

#include "menus/MenuDirector.h"

#include <algorithm>

namespace velmora {

bool Menu::Lists(const MenuComponent* component) const {
    // Without this test, null would match an entry whose component is unset or destroyed.
    if (!component) return false;
    return std::any_of(activeMenuComponents.begin(), activeMenuComponents.end(),
                       [component](const auto& c) { return c.get() == component; });
}

void Menu::RemapReferences(const engine::ReferenceMap& map) {
    for (auto& c : activeMenuComponents)
        engine::RemapRef(c, map);
    engine::RemapRef(menuDirector, map);
}

}  // namespace velmora
