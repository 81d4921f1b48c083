#include "menus/MenuDirector.h"

#include <cassert>

#include "core/Velm.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace velmora {

std::vector<std::pair<const char*, Menu*>> MenuDirector::MenuFields() const {
    return {{"viewMenu", viewMenu.get()},
            {"watermarkMenu", watermarkMenu.get()},
            {"loadingMenu", loadingMenu.get()},
            {"errorMenu", errorMenu.get()},
            {"loginMenu", loginMenu.get()},
            {"featuredChannelsMenu", featuredChannelsMenu.get()},
            {"codeMenu", codeMenu.get()},
            {"channelPageMenu", channelPageMenu.get()},
            {"tutorialMenu", tutorialMenu.get()},
            {"scanMenu", scanMenu.get()},
            {"scanErrorMenu", scanErrorMenu.get()},
            {"updateAppMenu", updateAppMenu.get()},
            {"settingsMenu", settingsMenu.get()},
            {"developerMenu", developerMenu.get()},
            {"homeMenu", homeMenu.get()},
            {"myChannelsMenu", myChannelsMenu.get()},
            {"favoritesMenu", favoritesMenu.get()},
            {"aboutMenu", aboutMenu.get()},
            {"velmora360Menu", velmora360Menu.get()},
            {"contactMenu", contactMenu.get()},
            {"helpMenu", helpMenu.get()},
            {"searchMenu", searchMenu.get()},
            {"homeWhiteLabel", homeWhiteLabel.get()},
            {"channelPageWhiteLabel", channelPageWhiteLabel.get()},
            {"activityMenu", activityMenu.get()},
            {"accountMenu", accountMenu.get()},
            {"helpWhiteLabel", helpWhiteLabel.get()}};
}

void MenuDirector::ShowMenu(MenuId menu, bool instant) {
    auto fields = MenuFields();
    assert(fields.size() == kMenuIdCount && "MenuId and MenuFields list the same fields");
    ChangeMenu(fields[static_cast<size_t>(menu)].second, instant);
}

std::string MenuDirector::FieldNameOf(const Menu* menu) const {
    if (!menu) return {};
    for (auto& [name, m] : MenuFields()) {
        if (m == menu) return name;
    }
    return {};
}

void MenuDirector::ChangeMenu(Menu* menuToShow, bool /*instant*/) {
    engine::Log::Info("menuToShow: " +
                      (menuToShow ? menuToShow->gameObject()->name : std::string()));
    if (Menu* cur = currentMenu.get()) engine::Log::Info("currentMenu: " + cur->gameObject()->name);
    if (!menuToShow || menuToShow == currentMenu.get()) return;
    if (Velm::needsUpdate && menuToShow != updateAppMenu.get()) return;

    menuToShow->gameObject()->SetActive(true);
    Menu* old = currentMenu.get();
    if (old) old->gameObject()->SetActive(false);
    previousMenu = old;
    currentMenu = menuToShow;
    if (old && old != viewMenu.get() && old != errorMenu.get() && old != loadingMenu.get()) {
        lastMenu = old;
    }
}

void MenuDirector::ReturnToPreviousMenu() {
    if (Menu* m = lastMenu.get()) ChangeMenu(m);
}

void MenuDirector::OnError(const std::string& newError) {
    if (currentMenu && currentMenu.get() == codeMenu.get()) return;  // the code menu shows its own
    if (currentMenu && currentMenu.get() == scanMenu.get()) {
        ChangeMenu(scanErrorMenu.get());
        return;
    }
    if (auto* e = errorMenu.get()) {
        e->SetErrorText(newError);
        ChangeMenu(e);
    }
}

}  // namespace velmora
