/*
 * Builds a divider row for a card list, with a title and a button that opens three sort choices.
 * BuildMenuDivider creates the objects with a blank title and sort buttons that do nothing yet;
 * Setup then supplies the title and the callbacks. ToggleSortOptions shows or hides the choices
 * and resizes the row to match.
 */
#include "menus/MenuDivider.h"

#include "engine/ui/LayoutGroup.h"
#include "menus/CardLayout.h"

namespace velmora {

namespace {

constexpr float kClosedHeight = 80;
// The options panel starts at 76 and is 186 high, so it ends at 262 and fits with 8 to spare. A
// taller panel in BuildMenuDivider needs a larger value here.
constexpr float kOpenHeight = 270;

void Attach(const engine::Ref<engine::Button>& button, std::function<void()> callback) {
    engine::Button* b = button.get();
    if (!b) return;
    // Clearing first keeps a second Setup from stacking callbacks. An empty callback leaves the
    // button without a listener.
    b->onClick.Clear();
    if (callback) b->onClick.Add(std::move(callback));
}

}  // namespace

void MenuDivider::Setup(const std::string& dividerTitle, std::function<void()> sortNewestCallback,
                        std::function<void()> sortOldestCallback,
                        std::function<void()> sortNamesCallback) {
    if (auto* t = title.get()) t->SetText(dividerTitle);
    Attach(sortNewestButton, std::move(sortNewestCallback));
    Attach(sortOldestButton, std::move(sortOldestCallback));
    Attach(sortNamesButton, std::move(sortNamesCallback));
}

void MenuDivider::ToggleSortOptions() {
    openSortOptions = !openSortOptions;
    if (auto* g = sortOptions.get()) g->SetActive(openSortOptions);
    // The row grows to hold the options, so the cards below move down rather than cover them.
    if (auto* row = GetComponent<engine::LayoutElement>()) {
        row->preferredHeight = openSortOptions ? kOpenHeight : kClosedHeight;
        row->minHeight = row->preferredHeight;
    }
}

void MenuDivider::RemapReferences(const engine::ReferenceMap& map) {
    engine::RemapRef(title, map);
    engine::RemapRef(openButton, map);
    engine::RemapRef(sortOptions, map);
    engine::RemapRef(sortNewestButton, map);
    engine::RemapRef(sortOldestButton, map);
    engine::RemapRef(sortNamesButton, map);
}

MenuDivider& BuildMenuDivider(engine::GameObject& parent) {
    engine::GameObject& root = cards::Card(parent, "Divider", kClosedHeight, {0, 0, 0, 0});
    auto* divider = root.AddComponent<MenuDivider>();
    // The click handler captures a Ref and checks it on each tap instead of relying on the raw
    // pointer.
    engine::Ref<MenuDivider> ref(divider);
    divider->title = &cards::AddText(root, "TitleText", "", {20, 16, 400, 48}, 30);
    divider->title->SetBold(true);
    divider->openButton = &cards::AddButton(root, "SortButton", "Sort", {480, 16, 140, 48}, [ref] {
        if (auto* d = ref.get()) d->ToggleSortOptions();
    });
    engine::GameObject& options = cards::AddPanel(root, "SortOptions", {380, 76, 240, 186});
    options.AddComponent<engine::Image>()->color = cards::kCardColor;
    divider->sortNewestButton =
        &cards::AddButton(options, "SortNewestButton", "Newest first", {0, 0, 240, 60}, {}, 22);
    divider->sortOldestButton =
        &cards::AddButton(options, "SortOldestButton", "Oldest first", {0, 62, 240, 60}, {}, 22);
    divider->sortNamesButton =
        &cards::AddButton(options, "SortNamesButton", "By name", {0, 124, 240, 60}, {}, 22);
    divider->sortOptions = &options;
    // Starts hidden to match the closed height the card was created with.
    options.SetActive(false);
    return *divider;
}

}  // namespace velmora
