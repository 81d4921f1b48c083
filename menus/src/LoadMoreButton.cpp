/*
 * Puts a "Load more" button on a card of its own. The builder leaves the button without an action;
 * the owner gives it one through Setup.
 */
#include "menus/LoadMoreButton.h"

#include "menus/CardLayout.h"

namespace velmora {

void LoadMoreButton::Setup(std::function<void()> loadMoreCallback) {
    engine::Button* b = loadMoreButton.get();
    if (!b) return;
    // Cleared first, so a second Setup replaces the old callback instead of running both on one
    // tap. An empty callback leaves the button without an action.
    b->onClick.Clear();
    if (loadMoreCallback) b->onClick.Add(std::move(loadMoreCallback));
}

void LoadMoreButton::RemapReferences(const engine::ReferenceMap& map) {
    engine::RemapRef(loadMoreButton, map);
}

LoadMoreButton& BuildLoadMoreButton(engine::GameObject& parent) {
    engine::GameObject& root = cards::Card(parent, "LoadMore", 100, {0, 0, 0, 0});
    auto* row = root.AddComponent<LoadMoreButton>();
    row->loadMoreButton =
        &cards::AddButton(root, "LoadMoreButton", "Load more", {120, 10, 400, 80}, {}, 28);
    return *row;
}

}  // namespace velmora
