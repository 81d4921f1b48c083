#pragma once
// A full-screen menu shown by the scene's menu director, and the shared pieces of interface
// (headers, footers, tab bars) that menus display.
//
// A menu lists the shared components it shows; the director moves them in and out when the
// menu changes. Its transition is a configuration the director copies for every menu, so two
// menus never share the state of one slide.
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace velmora {

class MenuDirector;
class MenuTransition;

// Marks a shared piece of interface; it has no behaviour of its own.
class MenuComponent : public engine::Component {
  public:
    MenuComponent() = default;
    MenuComponent(const MenuComponent&) = default;
};

class Menu : public engine::Component {
  public:
    Menu() = default;
    Menu(const Menu&) = default;

    // While shown: true lets the screen dim and sleep as the system says, false keeps it on.
    bool shouldSleep = true;
    bool showSafeAreaPadding = true;
    std::shared_ptr<MenuTransition> transition;
    std::vector<engine::Ref<MenuComponent>> activeMenuComponents;
    engine::Ref<MenuDirector> menuDirector;  // set by the director

    [[nodiscard]] bool Lists(const MenuComponent* component) const;

    void RemapReferences(const engine::ReferenceMap& map) override;
};

}  // namespace velmora
