/*
 * Decides which menu is on screen and carries out the change from one to the next. Awake restores
 * the login and prepares the menus, Start picks the first one, and later requests from buttons,
 * errors or other menus go through ChangeMenu, which starts ChangeMenuRoutine. That routine waits
 * for the old menu to leave and the new one to appear, and only then updates currentMenu,
 * previousMenu and lastMenu. Changes can overlap, so the routine also tracks which menus are still
 * coming in. whiteLabelMode selects the brand's home, footer and side menu over the public ones.
 */
#include "menus/MenuDirector.h"

#include "menus/LoadingMenu.h"

#include <algorithm>

#include "backend/ArcClient.h"
#include "core/Velm.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/settings/StoredSettings.h"
#include "menus/MenuTransition.h"
#include "spine/SceneDirector.h"
#include "spine/SettingsKeys.h"
#include "storage/CacheManager.h"

namespace velmora {

using engine::StoredSettings;

// Off unless set from outside; it enables the tutorial override and the simulated notch.
bool MenuDirector::runningInEditor = false;

namespace {

std::string NameOf(const Menu* menu) {
    return menu && menu->gameObject() ? menu->gameObject()->name : std::string();
}

void SetActive(const engine::Ref<engine::GameObject>& g, bool active) {
    if (auto* o = g.get()) o->SetActive(active);
}

}  // namespace

// ---- names

MenuDirector::MenuFieldList MenuDirector::MenuFields() const {
    // The position in this list is the MenuId: ShowMenu and MenuOrder use the id as an index. A
    // new menu must take the same place in both, or other menus open in its stead.
    return {{{"viewMenu", viewMenu.get()},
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
             {"helpWhiteLabel", helpWhiteLabel.get()}}};
}

// Lists the menus this scene must have, for InitializeMenus. In the view scene these are just the
// four that both scenes share, so the others may stay unset there.
std::vector<std::pair<const char*, Menu*>> MenuDirector::MenuOrder() const {
    // The menu scene's menus first, then those both scenes have.
    static constexpr MenuId kMenuScene[] = {MenuId::featuredChannelsMenu,
                                            MenuId::codeMenu,
                                            MenuId::channelPageMenu,
                                            MenuId::tutorialMenu,
                                            MenuId::scanMenu,
                                            MenuId::scanErrorMenu,
                                            MenuId::updateAppMenu,
                                            MenuId::settingsMenu,
                                            MenuId::developerMenu,
                                            MenuId::loginMenu,
                                            MenuId::homeMenu,
                                            MenuId::myChannelsMenu,
                                            MenuId::favoritesMenu,
                                            MenuId::aboutMenu,
                                            MenuId::velmora360Menu,
                                            MenuId::contactMenu,
                                            MenuId::helpMenu,
                                            MenuId::searchMenu,
                                            MenuId::homeWhiteLabel,
                                            MenuId::channelPageWhiteLabel,
                                            MenuId::activityMenu,
                                            MenuId::accountMenu,
                                            MenuId::helpWhiteLabel};
    static constexpr MenuId kBothScenes[] = {MenuId::viewMenu, MenuId::loadingMenu,
                                             MenuId::errorMenu, MenuId::watermarkMenu};
    const auto fields = MenuFields();
    std::vector<std::pair<const char*, Menu*>> order;
    if (!isViewScene) {
        for (MenuId id : kMenuScene)
            order.push_back(fields[static_cast<size_t>(id)]);
    }
    for (MenuId id : kBothScenes)
        order.push_back(fields[static_cast<size_t>(id)]);
    return order;
}

std::string MenuDirector::FieldNameOf(const Menu* menu) const {
    // Unset fields hold null too, so a null menu would otherwise get the name of the first unset
    // field.
    if (!menu) return {};
    for (auto& [name, m] : MenuFields()) {
        if (m == menu) return name;
    }
    return {};
}

// Maps message names to methods, so a button can name its action as text. A method that is not
// listed cannot be reached by message, and renaming an entry cuts off whoever sends the old name.
const std::vector<std::pair<std::string_view, MenuDirector::Handler>>& MenuDirector::Handlers() {
    static const std::vector<std::pair<std::string_view, Handler>> handlers = {
        {"OnButton_Code", &MenuDirector::OnButton_Code},
        {"OnButton_Scan", &MenuDirector::OnButton_Scan},
        {"OnButton_BackFromCode", &MenuDirector::OnButton_BackFromCode},
        {"OnButton_Home", &MenuDirector::OnButton_Home},
        {"OnButton_MyChannels", &MenuDirector::OnButton_MyChannels},
        {"OnButton_Favorites", &MenuDirector::OnButton_Favorites},
        {"OnButton_About", &MenuDirector::OnButton_About},
        {"OnButton_Velmora360", &MenuDirector::OnButton_Velmora360},
        {"OnButton_Contact", &MenuDirector::OnButton_Contact},
        {"OnButton_Help", &MenuDirector::OnButton_Help},
        {"OnButton_Search", &MenuDirector::OnButton_Search},
        {"OnButton_Login", &MenuDirector::OnButton_Login},
        {"OnButton_HomeWhiteLabel", &MenuDirector::OnButton_HomeWhiteLabel},
        {"OnButton_HelpWhiteLabel", &MenuDirector::OnButton_HelpWhiteLabel},
        {"OnButton_Account", &MenuDirector::OnButton_Account},
        {"OnButton_Activity", &MenuDirector::OnButton_Activity},
        {"OnButton_SettingsMenu", &MenuDirector::OnButton_SettingsMenu},
        {"OnButton_EnableSideMenu", &MenuDirector::OnButton_EnableSideMenu},
        {"OnButton_DisableSideMenu", &MenuDirector::OnButton_DisableSideMenu},
        {"OnButton_DeleteCache", &MenuDirector::OnButton_DeleteCache},
        {"ReturnToPreviousMenu", &MenuDirector::ReturnToPreviousMenu},
        {"Testing", &MenuDirector::Testing},
    };
    return handlers;
}

// The argument is ignored, as no handler takes one. The result tells the sender whether the name
// was known.
bool MenuDirector::ReceiveMessage(std::string_view message, const std::any& /*arg*/) {
    for (auto& [name, handler] : Handlers()) {
        if (name == message) {
            (this->*handler)();
            return true;
        }
    }
    return false;
}

// A new reference member needs a line here, or it keeps its old target while the others move to
// theirs.
void MenuDirector::RemapReferences(const engine::ReferenceMap& map) {
    using engine::RemapRef;
    RemapRef(viewMenu, map);
    RemapRef(watermarkMenu, map);
    RemapRef(loadingMenu, map);
    RemapRef(errorMenu, map);
    for (auto* m : {&loginMenu,      &featuredChannelsMenu,
                    &codeMenu,       &channelPageMenu,
                    &tutorialMenu,   &scanMenu,
                    &scanErrorMenu,  &updateAppMenu,
                    &settingsMenu,   &developerMenu,
                    &homeMenu,       &myChannelsMenu,
                    &favoritesMenu,  &aboutMenu,
                    &velmora360Menu, &contactMenu,
                    &helpMenu,       &searchMenu,
                    &homeWhiteLabel, &channelPageWhiteLabel,
                    &activityMenu,   &accountMenu,
                    &helpWhiteLabel, &currentMenu,
                    &previousMenu,   &lastMenu}) {
        RemapRef(*m, map);
    }
    RemapRef(inactiveMenuComponentsParent, map);
    RemapRef(activeMenuComponentsParent, map);
    RemapRef(publicFooter, map);
    RemapRef(whiteLabelFooter, map);
    for (auto& c : menuComponents)
        RemapRef(c, map);
    for (auto& m : menus)
        RemapRef(m, map);
    RemapRef(publicSideMenu, map);
    RemapRef(whiteLabelSideMenu, map);
    RemapRef(offlineIcon, map);
    RemapRef(offlineNotice, map);
    RemapRef(velm, map);
    RemapRef(experienceViewer, map);
    RemapRef(uiParent, map);
    RemapRef(safeAreaPaddingScaler, map);
}

// ---- life cycle

void MenuDirector::Awake() {
    SetActive(offlineNotice, false);
    const std::string token = StoredSettings::GetString(keys::auth_token);
    // A key with an empty value counts as logged out. White-label mode needs a brand id as well:
    // with a token alone the user is signed in but sees the public menus.
    if (StoredSettings::HasKey(keys::auth_token) && !token.empty()) {
        ArcClient::authToken = token;
        if (StoredSettings::HasKey(keys::brand_id) &&
            !StoredSettings::GetString(keys::brand_id).empty()) {
            whiteLabelMode = true;
        }
    }
    SetActive(publicSideMenu, false);
    SetActive(whiteLabelSideMenu, false);
    // Done in Awake so that every menu has its transition and director before Start shows the
    // first one.
    InitializeMenus();
}

// Stops at the first menu that is missing or has no transition. Those after it in the order are
// then neither hidden nor linked to the director, and the list of menus ends before the failing
// one.
bool MenuDirector::InitializeMenus() {
    menus.clear();
    for (auto& [name, menu] : MenuOrder()) {
        if (!menu) {
            engine::Log::Error("Menu missing!");
            return false;
        }
        menu->gameObject()->SetActive(false);
        if (!menu->transition) {
            engine::Log::Error("Transition missing on menu!");
            return false;
        }
        menu->menuDirector = this;
        // Each menu gets a copy, because a transition holds state such as isDone and the object it
        // works on. Two menus sharing one would disturb each other. The copy must come before
        // Initialize, which ties it to this menu's object.
        menu->transition = menu->transition->Clone();
        menu->transition->Initialize(menu->gameObject());
        menus.emplace_back(menu);
    }
    return true;
}

void MenuDirector::Start() {
    ApplySafeArea();
    ForcePortrait();
    // The view scene gets only the layout and orientation here; no first menu is chosen for it.
    if (isViewScene) return;
    ShowFirstMenu();
}

// The first case that applies wins: a return to the preview, then the tutorial, then the channel
// or favourites left last time, and otherwise the home of the current mode.
void MenuDirector::ShowFirstMenu() {
    if (velm && velm->returnToPreview) {
        ChangeMenu(developerMenu.get());
        if (auto* dev = developerMenu.get()) {
            if (!dev->gameObject()->SendMessage("OnButton_ConnectToPlugin")) {
                engine::Log::Warning("The developer menu cannot connect to the plugin yet");
            }
        }
        return;
    }
    if (runningInEditor && editorTutorialOverride) {
        // The tutorial shows again; a failed delete only means it does not.
        (void)StoredSettings::DeleteKey(keys::HasSeenTutorial1);
    }
    // The presence of the key is what counts; its value is not read.
    if (!StoredSettings::HasKey(keys::HasSeenTutorial1)) {
        ChangeMenu(tutorialMenu.get(), true);
        return;
    }
    if (StoredSettings::HasKey(keys::LastChannelId)) {
        const std::string channel = StoredSettings::GetString(keys::LastChannelId);
        // Deleted first: the channel opens once, even if opening it fails.
        (void)StoredSettings::DeleteKey(keys::LastChannelId);
        // The page stands in for the home it was reached from: back leads there.
        lastMenu = whiteLabelMode ? homeWhiteLabel : featuredChannelsMenu;
        // lastMenu keeps the value just set: no menu is shown yet, so the coming change has no old
        // menu to store over it.
        if (channel == "favorites") {
            ChangeMenu(whiteLabelMode ? activityMenu.get() : favoritesMenu.get());
        } else if (auto* page = channelPageMenu.get()) {
            // When the page handles the message, bringing it up is left to the page. It is shown
            // from here only if nothing took the message.
            if (!page->gameObject()->SendMessage("OpenChannel", channel)) ChangeMenu(page);
        }
        return;
    }
    ChangeMenu(whiteLabelMode ? homeWhiteLabel.get() : featuredChannelsMenu.get(), true);
}

void MenuDirector::Update() {
    const engine::Vector2 size{static_cast<float>(engine::Screen::width()),
                               static_cast<float>(engine::Screen::height())};
    // Compares with the size ApplySafeArea last worked with, so the layout is redone on a resize
    // or a rotation between portrait and landscape, not every frame.
    if (size.x != appliedCanvasSize_.x || size.y != appliedCanvasSize_.y) ApplySafeArea();
}

// ---- menus

void MenuDirector::ShowMenu(MenuId menu, bool instant) {
    // A menu that is not set in this scene comes out as null, which ChangeMenu ignores.
    ChangeMenu(MenuFields()[static_cast<size_t>(menu)].second, instant);
}

void MenuDirector::SetLoadingProgress(bool downloading, float progress) {
    if (auto* loading = dynamic_cast<LoadingMenu*>(loadingMenu.get()))
        loading->SetLoadingBarProgress(downloading, progress);
}

void MenuDirector::ChangeMenu(Menu* menuToShow, bool instant) {
    // Happens even when the request is dropped below, so any attempt to change menus dismisses the
    // notice.
    SetActive(offlineNotice, false);
    engine::Log::Info("menuToShow: " + NameOf(menuToShow));
    if (Menu* cur = currentMenu.get()) engine::Log::Info("currentMenu: " + NameOf(cur));
    // currentMenu is updated only at the end of a change. A request made during one is therefore
    // compared with the menu that is leaving, not with the one coming in.
    if (!menuToShow || menuToShow == currentMenu.get()) return;
    // While an update is required, the update menu is the only one that can be opened, whatever
    // asks for another.
    if (Velm::needsUpdate && menuToShow != updateAppMenu.get()) return;
    StartRoutine(ChangeMenuRoutine(menuToShow, instant));
}

// The component must not be null, since null would match a footer that is not set; both callers
// skip such entries.
bool MenuDirector::Shows(const Menu* menu, const MenuComponent* c) const {
    // A menu lists the public footer; the footer of the current mode stands in for it.
    if (c == publicFooter.get() || c == whiteLabelFooter.get()) {
        const MenuComponent* modeFooter =
            whiteLabelMode ? whiteLabelFooter.get() : publicFooter.get();
        // In white-label mode, a menu that lists the public footer gets false for that one and
        // true for the white-label footer. A menu that lists only the white-label footer shows
        // neither.
        return publicFooter && menu->Lists(publicFooter.get()) && c == modeFooter;
    }
    return menu->Lists(c);
}

// Moves each component under the parent for its new state but only ever switches components on.
// Those no longer needed are switched off at the end of ChangeMenuRoutine, when the old menu has
// left.
void MenuDirector::PlaceComponents(Menu* menuToShow) {
    if (publicFooter && menuToShow->Lists(publicFooter.get()))
        engine::Log::Info(whiteLabelMode ? "white label ver" : "public ver");
    for (auto& ref : menuComponents) {
        MenuComponent* c = ref.get();
        if (!c) continue;
        const bool shown = Shows(menuToShow, c);
        auto* parent =
            shown ? activeMenuComponentsParent.get() : inactiveMenuComponentsParent.get();
        if (parent) c->transform()->SetParent(parent, false);
        if (shown) c->gameObject()->SetActive(true);
    }
}

// ChangeMenu has ruled out a null menu at the start. The parameter is a Ref because the menu can
// be destroyed during any wait, so it is tested again after each one.
engine::Routine MenuDirector::ChangeMenuRoutine(engine::Ref<Menu> menuToShow, bool instant) {
    ++runningChanges_;
    // Counts down in a destructor, so the number is right after an early co_return too, or when
    // the routine is destroyed while it waits.
    struct Count {
        int& n;
        ~Count() { --n; }
    } count{runningChanges_};

    if (!isViewScene) AllowPortraitOnly();
    // The shared pointer keeps the transition alive during the waits, even if its menu is
    // destroyed meanwhile.
    std::shared_ptr<MenuTransition> next = menuToShow->transition;
    if (next) {
        next->Prepare();
    } else {
        menuToShow->gameObject()->SetActive(true);
    }
    PlaceComponents(menuToShow.get());
    // shownByChanges_ remembers menus that may need hiding later; changeTargets_ holds those whose
    // change is still under way. The clean-up near the end needs both.
    shownByChanges_.push_back(menuToShow);
    changeTargets_.push_back(menuToShow.get());
    // Takes this change's entry out again on every way out. It removes one entry only, so a second
    // change to the same menu keeps its own. The pointer is compared but never followed, so the
    // menu may already be gone.
    struct Target {
        std::vector<Menu*>& targets;
        Menu* menu;
        void Drop() {
            if (!menu) return;
            auto it = std::find(targets.begin(), targets.end(), menu);
            if (it != targets.end()) targets.erase(it);
            menu = nullptr;
        }
        ~Target() { Drop(); }
    } target{changeTargets_, menuToShow.get()};

    // Remembered now, because another change may finish during the waits and set currentMenu to
    // something else.
    engine::Ref<Menu> old = currentMenu;
    std::shared_ptr<MenuTransition> oldTransition = old ? old->transition : nullptr;
    if (oldTransition) {
        oldTransition->Hide(instant);
        // Polls once per frame; a transition that is already done, as an instant one may be, costs
        // no frame. The new menu starts to appear only after this loop.
        while (!oldTransition->isDone)
            co_await engine::NextFrame{};
    }
    if (next) {
        if (!menuToShow) co_return;  // destroyed while the old menu left
        next->Show(instant);
        while (!next->isDone)
            co_await engine::NextFrame{};
    }
    // Ends without touching currentMenu, as there is no new menu to make current.
    if (!menuToShow) co_return;

    if (old) {
        if (oldTransition) {
            oldTransition->OnTransitionDone();
        } else {
            old->gameObject()->SetActive(false);
        }
    }
    // Left until now so that the old menu's components do not vanish before it has gone. A
    // component that both menus use stays on throughout.
    for (auto& ref : menuComponents) {
        MenuComponent* c = ref.get();
        if (c && !Shows(menuToShow.get(), c)) c->gameObject()->SetActive(false);
    }

    previousMenu = old;
    currentMenu = menuToShow;
    // Not left to the destructor, which runs only after the last wait below. Another change that
    // ends during that wait may then hide this menu instead of taking it for one still coming in.
    target.Drop();
    // Hides menus that overlapping changes left behind. Say A is shown and changes to B and C both
    // start: each has A as its old menu. B ends first and stays; when C ends, it finishes A above
    // and finds B here, no longer a target, so B is hidden and only C remains. Without this step B
    // would stay on screen with C.
    std::erase_if(shownByChanges_, [&](const engine::Ref<Menu>& shown) {
        Menu* m = shown.get();
        if (!m) return true;
        if (m == menuToShow.get()) return false;
        if (std::find(changeTargets_.begin(), changeTargets_.end(), m) != changeTargets_.end())
            return false;  // another change is still bringing it in
        if (m->transition) {
            m->transition->OnTransitionDone();
        } else {
            m->gameObject()->SetActive(false);
        }
        return true;
    });
    Menu* o = old.get();
    // lastMenu is where "back" leads, so passing menus are left out: going from home to loading to
    // error keeps home. previousMenu above takes any menu.
    if (o && o != viewMenu.get() && o != errorMenu.get() && o != loadingMenu.get()) lastMenu = old;

    // Applied on every change, so a menu that keeps the screen awake does not leave that setting
    // to the next one.
    if (menuToShow->shouldSleep) {
        engine::Log::Info("Should sleep");
        engine::Screen::sleepTimeout = engine::SleepTimeout::SystemSetting;
    } else {
        engine::Screen::sleepTimeout = engine::SleepTimeout::NeverSleep;
    }

    ApplySafeArea();
    if (auto* s = safeAreaPaddingScaler.get()) s->SetVisibility(menuToShow->showSafeAreaPadding);
    // Keeps the change counted in runningChanges_ for one more frame after the new menu is
    // current.
    co_await engine::NextFrame{};
}

void MenuDirector::ReturnToPreviousMenu() {
    // Does nothing while no menu has been stored yet.
    if (Menu* m = lastMenu.get()) ChangeMenu(m);
}

void MenuDirector::OpenChannelPage(const std::string& channelId) {
    Menu* page = channelPageMenu.get();
    if (!page) return;
    engine::Log::Info("Open channel: " + channelId);
    // The page loads its channel when it can; it is shown either way.
    (void)page->gameObject()->SendMessage("OpenChannel", channelId);
    ChangeMenu(page);
}

void MenuDirector::OnError(const std::string& newError) {
    Menu* current = currentMenu.get();
    // The null test matters: with no current menu and no code menu set, the two would compare
    // equal. The same holds for the scan menu below.
    if (current && current == codeMenu.get()) {
        // The code menu shows its own error state; the text is not shown.
        current->gameObject()->SendMessage("SetError", newError);
        return;
    }
    // The scan menu has an error page of its own, which does not receive the text.
    if (current && current == scanMenu.get()) {
        ChangeMenu(scanErrorMenu.get());
        return;
    }
    if (auto* e = errorMenu.get()) {
        e->SetErrorText(newError);
        ChangeMenu(e);
    }
}

// ---- screen

engine::Rect MenuDirector::GetSafeArea() const {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    const bool notched =
        (w == kNotchedWidth && h == kNotchedHeight) || (w == kNotchedHeight && h == kNotchedWidth);
    if (runningInEditor && notched) {
        // The first entry is for portrait, the second for landscape. They hold fractions of the
        // screen, so they are scaled to pixels: 0.05 of a height of 800 is 40.
        const engine::Rect& f = w < h ? NSA_iPhoneX[0] : NSA_iPhoneX[1];
        const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
        return {f.x * fw, f.y * fh, f.width * fw, f.height * fh};
    }
    return engine::Screen::safeArea();
}

void MenuDirector::ApplySafeArea() {
    const auto w = static_cast<float>(engine::Screen::width());
    const auto h = static_cast<float>(engine::Screen::height());
    // Stored before the size test, so Update does not call this again each frame while the screen
    // reports no size.
    appliedCanvasSize_ = {w, h};
    // A zero size would be divided by below.
    if (w <= 0 || h <= 0) return;
    const engine::Rect safe = GetSafeArea();
    if (auto* r = uiParent.get()) {
        // Turns pixels into fractions of the screen. On a height of 2000, a safe area that starts
        // at 100 and is 1800 high gives anchors 0.05 and 0.95.
        r->SetAnchors({safe.x / w, safe.y / h},
                      {(safe.x + safe.width) / w, (safe.y + safe.height) / h});
    }
    if (auto* s = safeAreaPaddingScaler.get()) s->SetPadding(safe);
}

// Limits where auto-rotation may turn but does not turn the screen itself; ForcePortrait does
// both. Outside the view scene, each change of menu sets these limits again.
void MenuDirector::AllowPortraitOnly() {
    engine::Screen::autorotateToPortrait = true;
    engine::Screen::autorotateToPortraitUpsideDown = false;
    engine::Screen::autorotateToLandscapeLeft = false;
    engine::Screen::autorotateToLandscapeRight = false;
}

void MenuDirector::ForcePortrait() {
    AllowPortraitOnly();
    engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
}

// ---- button handlers

void MenuDirector::OnButton_Code() {
    // As in the handlers below, a menu that is not set is null and the tap changes nothing.
    ChangeMenu(codeMenu.get());
}
void MenuDirector::OnButton_Scan() {
    ChangeMenu(scanMenu.get());
}
void MenuDirector::OnButton_BackFromCode() {
    // Uses previousMenu, not lastMenu, so this can also lead back to a view, error or loading
    // menu.
    ChangeMenu(previousMenu.get());
}
void MenuDirector::OnButton_Home() {
    ChangeMenu(featuredChannelsMenu.get());
}
void MenuDirector::OnButton_MyChannels() {
    ChangeMenu(myChannelsMenu.get());
}
void MenuDirector::OnButton_Favorites() {
    ChangeMenu(favoritesMenu.get());
}
void MenuDirector::OnButton_About() {
    ChangeMenu(aboutMenu.get());
}
void MenuDirector::OnButton_Velmora360() {
    ChangeMenu(velmora360Menu.get());
}
void MenuDirector::OnButton_Contact() {
    ChangeMenu(contactMenu.get());
}
void MenuDirector::OnButton_Help() {
    ChangeMenu(helpMenu.get());
}
void MenuDirector::OnButton_Search() {
    ChangeMenu(searchMenu.get());
}
void MenuDirector::OnButton_Login() {
    ChangeMenu(loginMenu.get());
}
void MenuDirector::OnButton_HomeWhiteLabel() {
    ChangeMenu(homeWhiteLabel.get());
}
void MenuDirector::OnButton_HelpWhiteLabel() {
    ChangeMenu(helpWhiteLabel.get());
}
void MenuDirector::OnButton_Account() {
    ChangeMenu(accountMenu.get());
}
void MenuDirector::OnButton_Activity() {
    ChangeMenu(activityMenu.get());
}
void MenuDirector::OnButton_SettingsMenu() {
    ChangeMenu(settingsMenu.get());
}

void MenuDirector::OnButton_EnableSideMenu() {
    // Only the side menu of the current mode opens.
    SetActive(whiteLabelMode ? whiteLabelSideMenu : publicSideMenu, true);
}

void MenuDirector::OnButton_DisableSideMenu() {
    // Both are closed whatever the mode, so one opened before the mode changed does not stay
    // behind.
    SetActive(publicSideMenu, false);
    SetActive(whiteLabelSideMenu, false);
}

void MenuDirector::OnButton_DeleteCache() {
    // The cache manager deletes data root + "/cache" and reloads the menu scene as the button
    // asks, and also forgets its pools' entries: pools that still listed the deleted files
    // would count their sizes against new ones.
    CacheManager::Instance().ClearCache();
}

void MenuDirector::Testing() {
    auto* featured = featuredChannelsMenu.get();
    // A missing menu is passed over silently; the warning is for a menu that is there but does not
    // handle the message.
    if (featured && !featured->gameObject()->SendMessage("Build")) {
        engine::Log::Warning("The featured-channels menu cannot build itself yet");
    }
}

}  // namespace velmora
