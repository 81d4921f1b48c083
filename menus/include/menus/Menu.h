#pragma once
// A full-screen menu shown by the scene's menu director, and the shared pieces of interface
// (headers, footers, tab bars) that menus display.
//
// A menu lists the shared components it shows; the director moves them in and out when the
// menu changes. Its transition is a configuration the director copies for every menu, so two
// menus never share the state of one slide.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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

    // Operations a message runs by name (a scenario's {"invoke": "tutorialMenu.OnButton_..."});
    // the scene names a menu's handlers. An operation gets the menu it runs on, so a copy of
    // the menu runs it on the copy.
    using Operation = std::function<void(Menu&)>;
    std::vector<std::pair<std::string, Operation>> operations;
    template <class M>
    void AddOperation(std::string name, void (M::*handler)()) {
        operations.emplace_back(std::move(name), [handler](Menu& m) {
            if (auto* typed = dynamic_cast<M*>(&m)) (typed->*handler)();
        });
    }

    bool ReceiveMessage(std::string_view message, const std::any& arg) override;
    void RemapReferences(const engine::ReferenceMap& map) override;
};

}  // namespace velmora
