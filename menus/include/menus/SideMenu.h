#pragma once
// The side menu that slides over the current menu: the menu entries, the version, and in
// white-label mode the brand's title. The entry of the menu being shown is emphasised.
#include <array>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "menus/Menu.h"

namespace velmora {

class MenuDirector;

class SideMenu : public Menu {
  public:
    SideMenu() = default;
    SideMenu(const SideMenu&) = default;

    static constexpr int kEmphasisFontSize = 33;

    enum Entry { allChannels, code, myChannels, favorites, about, contact, kEntryCount };

    engine::Ref<engine::Text> versionText;
    // The six entries' texts, by Entry.
    std::array<engine::Ref<engine::Text>, kEntryCount> entries;
    engine::Ref<engine::Text> brandTitle;  // white-label side menu only
    float defaultFont = 30;

    // Whether `current` is the menu of an entry: that menu's class or a subclass of it. The
    // about and contact entries test their classes. The other four test the director's field
    // until those menus have their own classes (then they test the class, IsA<T>).
    using Matcher = std::function<bool(const Menu& current, const MenuDirector& director)>;
    template <class T>
    [[nodiscard]] static Matcher IsA() {
        return [](const Menu& m, const MenuDirector&) { return dynamic_cast<const T*>(&m); };
    }
    [[nodiscard]] static std::array<Matcher, kEntryCount>& EntryMatchers();

    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

    // The entry a button runs: the director's handler, then the side menu closes.
    void OnButton_Entry(Entry entry);
    void OnButton_Close();

    // The director: the field, else the nearest one above this object.
    [[nodiscard]] MenuDirector* director() const;

  private:
    void SetEmphasis(Entry entry, bool emphasised);
};

// The public side menu under `parent` (object "SideMenu"). Main buttons:
//   <parent>/SideMenu/Panel/AllChannelsButton, .../CodeButton, .../MyChannelsButton,
//   .../FavoritesButton, .../AboutButton, .../ContactButton, <parent>/SideMenu/CloseButton
SideMenu& BuildSideMenu(engine::GameObject& parent);
// The white-label side menu (object "WhiteLabelSideMenu"): the same entries and the brand title
// ("<parent>/WhiteLabelSideMenu/Panel/BrandTitle").
SideMenu& BuildWhiteLabelSideMenu(engine::GameObject& parent);

}  // namespace velmora
