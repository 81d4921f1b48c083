#pragma once
// The row between a list's header and its cards: a title and a button that opens the three
// sort options (newest first, oldest first, by name).
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace velmora {

class MenuDivider : public engine::Component {
  public:
    MenuDivider() = default;
    MenuDivider(const MenuDivider&) = default;

    bool openSortOptions = false;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Button> openButton;
    engine::Ref<engine::GameObject> sortOptions;
    engine::Ref<engine::Button> sortNewestButton, sortOldestButton, sortNamesButton;

    // Sets the title and makes the callbacks what the sort buttons do.
    void Setup(const std::string& dividerTitle, std::function<void()> sortNewestCallback,
               std::function<void()> sortOldestCallback, std::function<void()> sortNamesCallback);
    // Opens or closes the sort options.
    void ToggleSortOptions();

    void RemapReferences(const engine::ReferenceMap& map) override;
};

// A divider under `parent` (a list), its sort options closed. Main parts: Divider/TitleText,
// Divider/SortButton, Divider/SortOptions/{SortNewestButton,SortOldestButton,SortNamesButton}.
MenuDivider& BuildMenuDivider(engine::GameObject& parent);

}  // namespace velmora
