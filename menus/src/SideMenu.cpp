/*
 * Builds and runs the side menu that opens over the current menu and leads to the main pages. When
 * it is enabled, the matchers find the entry that stands for the director's current menu and that
 * entry is emphasised; disabling removes the emphasis again. A tap on an entry goes through
 * OnButton_Entry to the director, which changes the page and then closes the side menu. The plain
 * and the white-label menu share BuildSide and differ in the name and the brand title.
 */
#include "menus/SideMenu.h"

#include "engine/settings/StoredSettings.h"
#include "engine/ui/RectTransform.h"
#include "menus/AboutMenu.h"
#include "menus/ContactMenu.h"
#include "menus/MenuDirector.h"
#include "menus/ScreenLayout.h"
#include "spine/SettingsKeys.h"

namespace velmora {

namespace {
// Makes a matcher for a menu held in a director field. The pointer to member is resolved on each
// call, so the matcher follows the field if the director later holds another menu there.
SideMenu::Matcher IsField(engine::Ref<Menu> MenuDirector::*field) {
    return [field](const Menu& m, const MenuDirector& d) { return (d.*field).get() == &m; };
}
}  // namespace

// The position in the array is the Entry value: OnEnable uses the index of the matching function
// as the entry to emphasise. The order must therefore follow the enum. The array is static and
// returned by reference, so a changed matcher applies to all side menus.
std::array<SideMenu::Matcher, SideMenu::kEntryCount>& SideMenu::EntryMatchers() {
    static std::array<Matcher, kEntryCount> matchers{
        IsField(&MenuDirector::featuredChannelsMenu),
        IsField(&MenuDirector::codeMenu),
        IsField(&MenuDirector::myChannelsMenu),
        IsField(&MenuDirector::favoritesMenu),
        IsA<AboutMenu>(),
        IsA<ContactMenu>(),
    };
    return matchers;
}

// Uses the assigned director if there is one and otherwise searches the parents, so a menu placed
// under a director works without being wired to it.
MenuDirector* SideMenu::director() const {
    if (auto* d = menuDirector.get()) return d;
    return gameObject() ? gameObject()->GetComponentInParent<MenuDirector>() : nullptr;
}

// Switches an entry between the bold, larger look and its normal one. An entry without a label is
// skipped, which lets the callers loop over all entries without checking.
void SideMenu::SetEmphasis(Entry entry, bool emphasised) {
    engine::Text* t = entries[entry].get();
    if (!t) return;
    t->SetBold(emphasised);
    t->SetFontSize(emphasised ? kEmphasisFontSize : static_cast<int>(defaultFont));
}

void SideMenu::OnEnable() {
    if (auto* t = versionText.get()) t->SetText(VersionWithBuild());
    MenuDirector* d = director();
    const Menu* current = d ? d->GetCurrentMenu() : nullptr;
    if (current) {
        for (int e = 0; e < kEntryCount; ++e) {
            if (EntryMatchers()[static_cast<size_t>(e)](*current, *d)) {
                SetEmphasis(static_cast<Entry>(e), true);
                // The first match wins, so at most one entry is emphasised even if two matchers
                // accept the same menu.
                break;
            }
        }
    }
    // The plain side menu is built without a brand title, so its reference is empty and this step
    // is skipped.
    if (auto* t = brandTitle.get()) t->SetText(engine::StoredSettings::GetString(keys::brand_name));
}

void SideMenu::OnDisable() {
    // Resets all entries instead of looking up the current one: a tap changes the page before the
    // side menu closes, so the current menu may no longer be the one that was emphasised.
    for (int e = 0; e < kEntryCount; ++e)
        SetEmphasis(static_cast<Entry>(e), false);
}

void SideMenu::RemapReferences(const engine::ReferenceMap& map) {
    Menu::RemapReferences(map);
    engine::RemapRef(versionText, map);
    for (auto& e : entries)
        engine::RemapRef(e, map);
    engine::RemapRef(brandTitle, map);
}

// Opens the page for an entry and then closes the side menu. Without a director neither step
// happens.
void SideMenu::OnButton_Entry(Entry entry) {
    MenuDirector* d = director();
    if (!d) return;
    switch (entry) {
        case allChannels:
            d->OnButton_Home();
            break;
        case code:
            d->OnButton_Code();
            break;
        case myChannels:
            d->OnButton_MyChannels();
            break;
        case favorites:
            d->OnButton_Favorites();
            break;
        case about:
            d->OnButton_About();
            break;
        case contact:
            d->OnButton_Contact();
            break;
        // kEntryCount is the number of entries and not an entry; it returns before the closing
        // call below.
        case kEntryCount:
            return;
    }
    d->OnButton_DisableSideMenu();
}

void SideMenu::OnButton_Close() {
    if (MenuDirector* d = director()) d->OnButton_DisableSideMenu();
}

namespace {

// Builds the menu inactive, so the entries and texts are in place before OnEnable writes to them.
SideMenu& BuildSide(engine::GameObject& parent, const char* name, bool whiteLabel) {
    using screen::Box;
    engine::GameObject* root = engine::CreateUIObject(name, parent.transform());
    root->SetActive(false);
    engine::RectOf(root)->Stretch();
    auto* side = root->AddComponent<SideMenu>();
    engine::Ref<SideMenu> ref(side);
    // Tapping beside the panel closes the menu.
    screen::AddButton(*root, "CloseButton", "", Box{},
                      [ref] {
                          if (auto* s = ref.get()) s->OnButton_Close();
                      },
                      30, {0, 0, 0, 0.5f});
    engine::GameObject& panel = screen::AddPanel(*root, "Panel", Box{0, 0, 480, screen::kHeight});
    panel.AddComponent<engine::Image>()->color = screen::kBackground;
    // Boxes inside the panel are fractions of it: the panel is 480 wide, so x and w are scaled.
    auto inPanel = [](float x, float y, float w, float h) {
        // Place divides by kWidth, so scaling by kWidth / 480 leaves a fraction of the panel: x 30
        // becomes 30 / 480 = 0.0625 and a width of 420 becomes 0.875. The panel has the full
        // height, so y and h need no scaling.
        return Box{x * screen::kWidth / 480, y, w * screen::kWidth / 480, h};
    };
    float y = 120;
    if (whiteLabel) {
        side->brandTitle = &screen::AddText(panel, "BrandTitle", "", inPanel(30, y, 420, 70), 36,
                                            engine::TextAnchor::MiddleLeft);
        side->brandTitle->SetBold(true);
        // The brand title moves the entries down from 120 to 230. With a step of 96, which is 80
        // for the button and 16 for the gap, the sixth entry starts at 600 or 710 and ends at 680
        // or 790, well above the version text at 1050.
        y += 110;
    }
    struct Item {
        SideMenu::Entry entry;
        const char* object;
        const char* label;
    };
    for (const Item& item : {Item{SideMenu::allChannels, "AllChannelsButton", "All channels"},
                             Item{SideMenu::code, "CodeButton", "Enter a code"},
                             Item{SideMenu::myChannels, "MyChannelsButton", "My channels"},
                             Item{SideMenu::favorites, "FavoritesButton", "Favorites"},
                             Item{SideMenu::about, "AboutButton", "About"},
                             Item{SideMenu::contact, "ContactButton", "Contact"}}) {
        engine::Button& b =
            screen::AddButton(panel, item.object, item.label, inPanel(30, y, 420, 80),
                              [ref, e = item.entry] {
                                  if (auto* s = ref.get()) s->OnButton_Entry(e);
                              },
                              static_cast<int>(side->defaultFont), {0, 0, 0, 0});
        engine::Text* label = screen::LabelOf(b);
        if (label) label->alignment = engine::TextAnchor::MiddleLeft;
        // May be null if the button has no label; SetEmphasis accepts that.
        side->entries[item.entry] = label;
        y += 96;
    }
    side->versionText = &screen::AddText(panel, "VersionText", "", inPanel(30, 1050, 420, 50), 22,
                                         engine::TextAnchor::MiddleLeft, screen::kMutedText);
    return *side;
}

}  // namespace

SideMenu& BuildSideMenu(engine::GameObject& parent) {
    return BuildSide(parent, "SideMenu", false);
}

SideMenu& BuildWhiteLabelSideMenu(engine::GameObject& parent) {
    return BuildSide(parent, "WhiteLabelSideMenu", true);
}

}  // namespace velmora
