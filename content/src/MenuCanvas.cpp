/*
 * Builds a scene's menu interface as one object tree and wires it to a MenuDirector. The shared
 * bars are made first, because each menu then stores pointers to the bars it shows. Tables of
 * entries drive the rest: an entry's builder, or a plain static screen in its place, makes the
 * menu, and a member pointer says which director field receives it. Side menus, the offline
 * display and the padding bars follow. Menus, bars and side menus are left inactive, so nothing of
 * them shows until they are activated through the director's references.
 */
#include "content/MenuCanvas.h"

// Object paths a scenario clicks (the scene root is "MenuCanvas"):
//   MenuCanvas/SafeArea/<MenuName>/...                 every menu, e.g. SettingsMenu; a menu's
//       own builder lists its buttons (TutorialMenu/ContinueButton, ErrorMenu/ConfirmButton,
//       CodeMenu/CodeInput and CodeMenu/LoadButton)
//   MenuCanvas/SafeArea/Components/ActiveComponents/Header/MenuButton       opens the side menu
//   MenuCanvas/SafeArea/Components/ActiveComponents/PageHeader/BackButton   back, on the pages
//   MenuCanvas/SafeArea/Components/ActiveComponents/PageHeader/MenuButton
//   MenuCanvas/SafeArea/Components/ActiveComponents/PublicFooter/HomeButton (Search, Code,
//       Scan, MyChannels)
//   MenuCanvas/SafeArea/Components/ActiveComponents/WhiteLabelFooter/HomeButton (Activity,
//       Scan, Help, Account)
//   MenuCanvas/SafeArea/SideMenu/Panel/SettingsButton (AllChannels, Code, MyChannels,
//       Favorites, About, Contact), MenuCanvas/SafeArea/SideMenu/CloseButton
//   MenuCanvas/SafeArea/WhiteLabelSideMenu/Panel/SettingsButton (the same entries)
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "menus/AboutMenu.h"
#include "menus/AccountMenu.h"
#include "menus/ChannelPageMenu.h"
#include "menus/CodeMenu.h"
#include "menus/ContactMenu.h"
#include "menus/ErrorMenu.h"
#include "menus/FeaturedChannelsMenu.h"
#include "menus/HelpMenu.h"
#include "menus/HelpWhiteLabelMenu.h"
#include "menus/LoadingMenu.h"
#include "menus/LoginMenu.h"
#include "menus/MenuDirector.h"
#include "menus/MenuLayout.h"
#include "menus/MenuTransition.h"
#include "menus/OfflineIcon.h"
#include "menus/ScanMenu.h"
#include "menus/ScreenLayout.h"
#include "menus/SearchMenu.h"
#include "menus/SettingsMenu.h"
#include "menus/SideMenu.h"
#include "menus/StaticMenu.h"
#include "menus/TutorialMenu.h"
#include "menus/UpdateAppMenu.h"
#include "menus/Velmora360Menu.h"
#include "menus/ViewMenu.h"
#include "menus/WatermarkMenu.h"
#include "spine/AppManager.h"

namespace velmora::content {

namespace {

using engine::GameObject;
using engine::Vector2;
namespace L = layout;

// Both heights are in canvas units, on a canvas 640 wide. Other positions derive from them: tab
// and page titles sit at 100 + 50 = 150, below the header, and the offline notice at 110 + 40 =
// 150 from the bottom, above the footer. Change them here and those follow.
constexpr float kHeaderHeight = 100;
constexpr float kFooterHeight = 110;

// What a menu shows of the shared components, and how it comes on screen.
enum class Frame {
    tab,   // header and footer; appears in place (switching tabs)
    page,  // its own top bar with a back button; slides in from the right
    full,  // nothing shared; appears
    alert  // nothing shared; slides in from below
};

// A menu's own builder (it lays out and wires its screen under the parent and gives the menu
// its transition); a menu without one is a static menu with its title.
using Builder = Menu* (*)(GameObject& parent);

// Adapts a builder that returns its own menu type to the common Builder signature. The builder is
// a template argument, so each instantiation is a plain function without state and fits a function
// pointer in the tables. M must derive from Menu for the returned pointer to convert.
template <class M, M& (*Build)(GameObject&)>
Menu* Use(GameObject& parent) {
    return &Build(parent);
}

struct MenuEntry {
    // A pointer to member rather than to an object, so that the static tables can be filled before
    // a director exists; BuildMenus applies it to the director at hand.
    engine::Ref<Menu> MenuDirector::*field;  // null: the error menu
    // Name and title are used only for entries without a builder. A built menu gets neither from
    // here, so changing its text in the table has no effect on the screen; of its entry, only the
    // field, the frame and the builder count.
    const char* name;
    const char* title;
    Frame frame;
    Builder build = nullptr;
};

// The menu scene's menus in the director's order, then those both scenes have.
const std::vector<MenuEntry>& MenuSceneMenus() {
    // Filled at the first call and shared by later ones. BuildMenus walks it in order, so the
    // order here is also the order in which the menus are created under the safe area. An entry
    // that ends at its frame has no builder and becomes a StaticMenu.
    static const std::vector<MenuEntry> entries = {
        {&MenuDirector::featuredChannelsMenu, "FeaturedChannelsMenu", "Featured", Frame::tab,
         Use<FeaturedChannelsMenu, BuildFeaturedChannelsMenu>},
        {&MenuDirector::codeMenu, "CodeMenu", "Enter a code", Frame::tab,
         Use<CodeMenu, BuildCodeMenu>},
        {&MenuDirector::channelPageMenu, "ChannelPageMenu", "Channel", Frame::page,
         Use<ChannelPageMenu, BuildChannelPageMenu>},
        {&MenuDirector::tutorialMenu, "TutorialMenu", "Welcome", Frame::full,
         Use<TutorialMenu, BuildTutorialMenu>},
        {&MenuDirector::scanMenu, "ScanMenu", "Scan a code", Frame::tab,
         Use<ScanMenu, BuildScanMenu>},
        {&MenuDirector::scanErrorMenu, "ScanErrorMenu", "Nothing found", Frame::page},
        {&MenuDirector::updateAppMenu, "UpdateAppMenu", "Update required", Frame::alert,
         Use<UpdateAppMenu, BuildUpdateAppMenu>},
        {&MenuDirector::settingsMenu, "SettingsMenu", "Settings", Frame::page,
         Use<SettingsMenu, BuildSettingsMenu>},
        {&MenuDirector::developerMenu, "DeveloperMenu", "Developer", Frame::page},
        {&MenuDirector::loginMenu, "LoginMenu", "Sign in", Frame::page,
         Use<LoginMenu, BuildLoginMenu>},
        {&MenuDirector::homeMenu, "HomeMenu", "Home", Frame::tab},
        {&MenuDirector::myChannelsMenu, "MyChannelsMenu", "My channels", Frame::tab},
        {&MenuDirector::favoritesMenu, "FavoritesMenu", "Favorites", Frame::tab},
        {&MenuDirector::aboutMenu, "AboutMenu", "About", Frame::page,
         Use<AboutMenu, BuildAboutMenu>},
        {&MenuDirector::velmora360Menu, "Velmora360Menu", "Velmora 360", Frame::page,
         Use<Velmora360Menu, BuildVelmora360Menu>},
        {&MenuDirector::contactMenu, "ContactMenu", "Contact", Frame::page,
         Use<ContactMenu, BuildContactMenu>},
        {&MenuDirector::helpMenu, "HelpMenu", "Help", Frame::page, Use<HelpMenu, BuildHelpMenu>},
        {&MenuDirector::searchMenu, "SearchMenu", "Search", Frame::tab,
         Use<SearchMenu, BuildSearchMenu>},
        {&MenuDirector::homeWhiteLabel, "HomeWhiteLabel", "Home", Frame::tab},
        {&MenuDirector::channelPageWhiteLabel, "ChannelPageWhiteLabel", "Channel", Frame::page},
        {&MenuDirector::activityMenu, "ActivityMenu", "Activity", Frame::tab},
        {&MenuDirector::accountMenu, "AccountMenu", "Account", Frame::page,
         Use<AccountMenu, BuildAccountMenu>},
        {&MenuDirector::helpWhiteLabel, "HelpWhiteLabel", "Help", Frame::page,
         Use<HelpWhiteLabelMenu, BuildHelpWhiteLabelMenu>},
    };
    return entries;
}

const std::vector<MenuEntry>& SharedMenus() {
    // These entries are full or alert, frames for which ComponentsOf returns an empty list. That
    // is what lets the viewing scene build them with no bars at all; a tab or page entry here
    // would put null components into its menu there.
    static const std::vector<MenuEntry> entries = {
        {&MenuDirector::viewMenu, "ViewMenu", "", Frame::full, Use<ViewMenu, BuildViewMenu>},
        {&MenuDirector::loadingMenu, "LoadingMenu", "Loading", Frame::full,
         Use<LoadingMenu, BuildLoadingMenu>},
        {nullptr, "ErrorMenu", "Error", Frame::alert, Use<ErrorMenu, BuildErrorMenu>},
        {&MenuDirector::watermarkMenu, "WatermarkMenu", "", Frame::full,
         Use<StaticMenu, BuildWatermarkMenu>},
    };
    return entries;
}

// The bars made by BuildComponents, handed on to the menus. All four stay null in the viewing
// scene, which builds no bars.
struct Shared {
    MenuComponent *header = nullptr, *pageHeader = nullptr, *publicFooter = nullptr,
                  *whiteLabelFooter = nullptr;
};

// Makes a new transition at each call, so no two menus share one object.
std::shared_ptr<MenuTransition> TransitionFor(Frame frame) {
    if (frame == Frame::page || frame == Frame::alert) {
        auto slide = std::make_shared<SlideTransition>();
        slide->originDirection = frame == Frame::page ? SlideTransition::Direction::right
                                                      : SlideTransition::Direction::down;
        return slide;
    }
    return std::make_shared<AppearTransition>();
}

// Tabs list the public footer, including the white-label tabs. The white-label footer is in no
// menu's list: the director gets it as a registered component and in its whiteLabelFooter field.
std::vector<engine::Ref<MenuComponent>> ComponentsOf(Frame frame, const Shared& shared) {
    if (frame == Frame::tab) return {shared.header, shared.publicFooter};
    if (frame == Frame::page) return {shared.pageHeader};
    return {};
}

// The parts of a menu screen that come with its frame: the background, the title, the back
// button of a page.
void LayOutFrame(Menu* menu, const MenuEntry& e, const Shared& shared) {
    // Used only for menus without a builder. The back button is not made here: a page gets it with
    // the shared PageHeader named in its component list. The background is created before the
    // title so that the title is drawn over it.
    GameObject* g = menu->gameObject();
    menu->transition = TransitionFor(e.frame);
    menu->activeMenuComponents = ComponentsOf(e.frame, shared);
    L::Panel("Background", g, L::kBackground);
    switch (e.frame) {
        case Frame::tab:
            L::Label("Title", g, e.title, {0, kHeaderHeight + 50}, {560, 60}, 36, true);
            break;
        case Frame::page:
            L::Label("Title", g, e.title, {0, kHeaderHeight + 50}, {560, 60}, 36, true);
            break;
        case Frame::full:
        case Frame::alert:
            if (*e.title) L::Label("Title", g, e.title, {0, 200}, {560, 80}, 40, true);
            break;
    }
}

// The handlers of the built menus a scenario may invoke by name.
void NameOperations(Menu& m) {
// The handler's own identifier becomes the operation's name, so renaming a method also changes
// what a scenario must invoke. The cast lets a line act only on a menu of its type: a CodeMenu
// passes just one of them and gets "OnButton_LoadCode", while a menu that matches none is left as
// it is. A new handler needs its own line to be reachable by name.
#define VELMORA_OPERATION(Type, handler) \
    if (dynamic_cast<Type*>(&m)) m.AddOperation<Type>(#handler, &Type::handler)
    VELMORA_OPERATION(TutorialMenu, OnButton_ContinueTutorial);
    VELMORA_OPERATION(CodeMenu, OnButton_LoadCode);
    VELMORA_OPERATION(ErrorMenu, OnButton_Confirm);
    VELMORA_OPERATION(LoadingMenu, OnButton_Cancel);
    VELMORA_OPERATION(ViewMenu, OnButton_Back);
    VELMORA_OPERATION(ViewMenu, OnButton_Share);
    VELMORA_OPERATION(SettingsMenu, OnButton_TogglePushSub);
    VELMORA_OPERATION(SettingsMenu, OnButton_OpenSettings);
    VELMORA_OPERATION(SettingsMenu, OnButton_ClearCache);
    VELMORA_OPERATION(SettingsMenu, OnButton_Dev);
    VELMORA_OPERATION(SettingsMenu, OnButton_LogIn);
    VELMORA_OPERATION(LoginMenu, OnButton_ResetPassword);
    VELMORA_OPERATION(AboutMenu, OnButton_LearnMore);
    VELMORA_OPERATION(Velmora360Menu, OnButton_LearnMore);
    VELMORA_OPERATION(ContactMenu, OnButton_ContactUs);
    VELMORA_OPERATION(HelpMenu, OnButton_ContactUs);
    VELMORA_OPERATION(HelpWhiteLabelMenu, OnButton_ContactUs);
    VELMORA_OPERATION(AccountMenu, OnButton_ResetPassword);
    VELMORA_OPERATION(AccountMenu, OnButton_LogOut);
    VELMORA_OPERATION(FeaturedChannelsMenu, OnButton_NextFeature);
    VELMORA_OPERATION(FeaturedChannelsMenu, OnButton_PrevFeature);
    VELMORA_OPERATION(FeaturedChannelsMenu, FetchMoreChannels);
    VELMORA_OPERATION(FeaturedChannelsMenu, SortNewestChannelsFirst);
    VELMORA_OPERATION(FeaturedChannelsMenu, SortOldestChannelsFirst);
    VELMORA_OPERATION(FeaturedChannelsMenu, SortChannelsByName);
    VELMORA_OPERATION(ChannelPageMenu, SortNewestExperiencesFirst);
    VELMORA_OPERATION(ChannelPageMenu, SortOldestExperiencesFirst);
    VELMORA_OPERATION(ChannelPageMenu, SortExperiencesByName);
    VELMORA_OPERATION(SearchMenu, ClearSearch);
#undef VELMORA_OPERATION
}

Menu* AddMenu(GameObject* safeArea, const MenuEntry& e, const Shared& shared) {
    if (e.build) {
        // The builder comes first, since the steps after it work on the menu it returns.
        Menu* m = e.build(*safeArea);
        NameOperations(*m);
        // Overwrites whatever component list the builder may have set: the frame in the table
        // decides which bars the menu shows.
        m->activeMenuComponents = ComponentsOf(e.frame, shared);
        // Here the builder has precedence, unlike with the components: the frame's transition is
        // only a fallback for a menu that came without one.
        if (!m->transition) m->transition = TransitionFor(e.frame);
        m->gameObject()->SetActive(false);
        return m;
    }
    GameObject* g = L::Stretched(e.name, safeArea);
    Menu* m = nullptr;
    if (e.field) {
        auto* s = g->AddComponent<StaticMenu>();
        s->title = e.title;
        m = s;
    } else {
        m = g->AddComponent<ErrorMenu>();
    }
    LayOutFrame(m, e, shared);
    g->SetActive(false);
    return m;
}

void BuildMenus(GameObject* safeArea, const std::vector<MenuEntry>& entries, const Shared& shared,
                MenuDirector* d) {
    // Each menu goes into the director field its entry names. The error menu has no such pointer
    // in the table and is stored by a cast to its concrete type, so the entry with a null field
    // must really build an ErrorMenu; for another type the cast would give null.
    for (const MenuEntry& e : entries) {
        Menu* m = AddMenu(safeArea, e, shared);
        if (e.field) {
            (d->*e.field) = m;
        } else {
            d->errorMenu = dynamic_cast<ErrorMenu*>(m);
        }
    }
}

// A layer above the menus (which bring themselves to the front of their own siblings).
GameObject* Layer(const std::string& name, GameObject* parent, int order) {
    // A nested canvas with its own sorting order is drawn by that order and not by its place in
    // the hierarchy. The orders used are 1 for the shared bars, 2 for the side menus and 3 for the
    // offline status, so a menu that moves to the front of its siblings still cannot cover them.
    GameObject* g = L::Stretched(name, parent);
    auto* c = g->AddComponent<engine::Canvas>();
    c->overrideSorting = true;
    c->sortingOrder = order;
    return g;
}

// Turns a bar into a component and registers it with the director. A bar that skipped this would
// be missing from menuComponents even if a menu listed it.
MenuComponent* Component(GameObject* object, MenuDirector* d) {
    auto* mc = object->AddComponent<MenuComponent>();
    d->menuComponents.emplace_back(mc);
    return mc;
}

struct BarButton {
    const char* name;
    const char* text;
    MenuDirector::Handler handler;
};

void FooterButtons(GameObject* footer, const std::vector<BarButton>& buttons, MenuDirector* d) {
    // Divides the 640 units of canvas width evenly. Five buttons give slots of 128 with centres
    // from -256 to 256, each button 120 wide, which leaves gaps of 8; in height, 90 of the
    // footer's 110 are used, centred at 55.
    const float slot = 640.0f / static_cast<float>(buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        const float x = -320 + slot * (static_cast<float>(i) + 0.5f);
        GameObject* b = L::FromBottom(buttons[i].name, footer, {x, kFooterHeight / 2},
                                      {slot - 8, kFooterHeight - 20});
        // Copied out because the list is a temporary of the caller and is gone when a button is
        // pressed. The lambda therefore captures the handler and the director pointer by value.
        auto handler = buttons[i].handler;
        L::ButtonOn(
            b, buttons[i].text, [d, handler] { (d->*handler)(); }, L::kBar);
    }
}

Shared BuildComponents(GameObject* safeArea, MenuDirector* d) {
    GameObject* layer = Layer("Components", safeArea, 1);
    // The bars are created under the inactive parent, while the paths at the top name
    // ActiveComponents. A scenario thus finds a bar at its listed path only while the bar has been
    // moved under the active parent; both parents are given to the director for that.
    GameObject* inactive = L::Stretched("InactiveComponents", layer);
    GameObject* active = L::Stretched("ActiveComponents", layer);
    d->inactiveMenuComponentsParent = inactive->transform();
    d->activeMenuComponentsParent = active->transform();

    Shared s;
    GameObject* header = L::TopBar("Header", inactive, kHeaderHeight);
    header->AddComponent<engine::Image>()->color = L::kBar;
    L::Label("Logo", header, "Velmora", {0, kHeaderHeight / 2}, {300, 60}, 34, true,
             engine::TextAnchor::MiddleCenter, L::kLightInk);
    L::Button(
        "MenuButton", header, "Menu", {-250, kHeaderHeight / 2}, {110, 64},
        [d] { d->OnButton_EnableSideMenu(); }, L::kBar);
    s.header = Component(header, d);

    // The pages' header: back to the menu before, and the side menu.
    GameObject* page = L::TopBar("PageHeader", inactive, kHeaderHeight);
    page->AddComponent<engine::Image>()->color = L::kBar;
    L::Label("Logo", page, "Velmora", {0, kHeaderHeight / 2}, {300, 60}, 34, true,
             engine::TextAnchor::MiddleCenter, L::kLightInk);
    L::Button(
        "BackButton", page, "Back", {-250, kHeaderHeight / 2}, {110, 64},
        [d] { d->ReturnToPreviousMenu(); }, L::kBar);
    // The back button takes the left place that the menu button has in the plain header, so here
    // the menu button moves to the right, at 250 instead of -250. With a width of 110 it ends at
    // 305, inside the half width of 320.
    L::Button(
        "MenuButton", page, "Menu", {250, kHeaderHeight / 2}, {110, 64},
        [d] { d->OnButton_EnableSideMenu(); }, L::kBar);
    s.pageHeader = Component(page, d);

    GameObject* pub = L::BottomBar("PublicFooter", inactive, kFooterHeight);
    pub->AddComponent<engine::Image>()->color = L::kBar;
    FooterButtons(pub,
                  {{"HomeButton", "Home", &MenuDirector::OnButton_Home},
                   {"SearchButton", "Search", &MenuDirector::OnButton_Search},
                   {"CodeButton", "Code", &MenuDirector::OnButton_Code},
                   {"ScanButton", "Scan", &MenuDirector::OnButton_Scan},
                   {"MyChannelsButton", "Mine", &MenuDirector::OnButton_MyChannels}},
                  d);
    s.publicFooter = Component(pub, d);
    // Each footer is also kept in a field of its own, since menuComponents alone does not tell the
    // director which entry is which.
    d->publicFooter = s.publicFooter;

    GameObject* wl = L::BottomBar("WhiteLabelFooter", inactive, kFooterHeight);
    wl->AddComponent<engine::Image>()->color = L::kBar;
    FooterButtons(wl,
                  {{"HomeButton", "Home", &MenuDirector::OnButton_HomeWhiteLabel},
                   {"ActivityButton", "Activity", &MenuDirector::OnButton_Activity},
                   {"ScanButton", "Scan", &MenuDirector::OnButton_Scan},
                   {"HelpButton", "Help", &MenuDirector::OnButton_HelpWhiteLabel},
                   {"AccountButton", "Account", &MenuDirector::OnButton_Account}},
                  d);
    s.whiteLabelFooter = Component(wl, d);
    d->whiteLabelFooter = s.whiteLabelFooter;

    for (GameObject* g : {header, page, pub, wl})
        g->SetActive(false);
    return s;
}

// The side menu drawn above the menus and components, with a settings entry below the
// menu's own entries.
GameObject* PlaceSideMenu(SideMenu& side, bool whiteLabel, MenuDirector* d) {
    // Takes a side menu that its own builder has already laid out and adds what belongs to this
    // canvas: the director, the drawing order and the settings entry. Order 2 puts it above the
    // bars and below the status layer.
    GameObject* g = side.gameObject();
    side.menuDirector = d;
    auto* c = g->AddComponent<engine::Canvas>();
    c->overrideSorting = true;
    c->sortingOrder = 2;
    // Without a child named "Panel" the side menu is still placed, only without a settings button.
    if (engine::Transform* panel = g->transform()->Find("Panel")) {
        // Below the six entries (and the brand title), in the panel's own boxes.
        const float y = 120 + (whiteLabel ? 110 : 0) + 6 * 96;
        // x and width are given for a panel 480 wide and scaled to screen::kWidth, which leaves a
        // margin of 30 in 480 on both sides. y is not scaled: 120 + 6 * 96 = 696, or 806 with the
        // 110 of the brand title. Another entry in the panel means raising the 6.
        const float scale = screen::kWidth / 480;
        engine::Button& b = screen::AddButton(*panel->gameObject(), "SettingsButton", "Settings",
                                              screen::Box{30 * scale, y, 420 * scale, 80},
                                              [d] {
                                                  // The side menu is closed as well as the settings
                                                  // opened, since its canvas draws above the menus.
                                                  d->OnButton_DisableSideMenu();
                                                  d->OnButton_SettingsMenu();
                                              },
                                              static_cast<int>(side.defaultFont), {0, 0, 0, 0});
        if (engine::Text* label = screen::LabelOf(b))
            label->alignment = engine::TextAnchor::MiddleLeft;
    }
    g->SetActive(false);
    return g;
}

void BuildOverlays(GameObject* safeArea, MenuDirector* d) {
    d->publicSideMenu = PlaceSideMenu(BuildSideMenu(*safeArea), false, d);
    d->whiteLabelSideMenu = PlaceSideMenu(BuildWhiteLabelSideMenu(*safeArea), true, d);

    // Order 3, the highest here, keeps the offline icon and notice visible over an open side menu.
    GameObject* status = Layer("Status", safeArea, 3);
    d->offlineIcon = BuildOfflineIcon(*status).gameObject();
    // Centred 150 above the bottom and 64 high, so it spans 118 to 182 and clears the footer's
    // 110.
    GameObject* notice = L::FromBottom("OfflineNotice", status, {0, kFooterHeight + 40}, {600, 64});
    notice->AddComponent<engine::Image>()->color = {0.9f, 0.3f, 0.2f, 1};
    L::Label("Label", notice, "You are offline", {0, 32}, {580, 56}, 26, false,
             engine::TextAnchor::MiddleCenter, L::kLightInk);
    d->offlineNotice = notice;
}

// The padding bars hang on the canvas itself, not in the safe area, since they fill the space
// outside it. They start with height 0; the scaler gets their rectangles and the canvas to size
// them by.
void BuildPadding(GameObject* canvas, MenuDirector* d) {
    auto* scaler = canvas->AddComponent<SafeAreaPaddingScaler>();
    GameObject* top = L::TopBar("TopPadding", canvas, 0);
    GameObject* bottom = L::BottomBar("BottomPadding", canvas, 0);
    for (GameObject* g : {top, bottom}) {
        auto* image = g->AddComponent<engine::Image>();
        image->color = L::kBar;
        // The bars are only colour and must not take touches.
        image->raycastTarget = false;
    }
    scaler->topPaddingRT = engine::RectOf(top);
    scaler->bottomPaddingRT = engine::RectOf(bottom);
    scaler->uiCanvas = canvas->GetComponent<engine::Canvas>();
    d->safeAreaPaddingScaler = scaler;
}

}  // namespace

MenuDirector* BuildMenuCanvas(bool viewScene) {
    GameObject* canvas = engine::CreateUIObject("MenuCanvas");
    canvas->AddComponent<engine::Canvas>();
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    // With the width matched, a screen of 1080 x 1920 is scaled by 1080 / 640 = 1.6875 and the
    // canvas is about 1138 units high. The fixed 640 in FooterButtons relies on this width.
    scaler->referenceResolution = {640, 1136};
    scaler->matchWidthOrHeight = 0;  // the width is kept; taller phones show more
    auto* d = canvas->AddComponent<MenuDirector>();
    d->isViewScene = viewScene;

    GameObject* safeArea = L::Stretched("SafeArea", canvas);
    d->uiParent = engine::RectOf(safeArea);
    // Stays empty in the viewing scene, whose menus list no bars. In the menu scene it must be
    // filled before BuildMenus runs, because the menus copy its pointers.
    Shared shared;
    if (!viewScene) {
        shared = BuildComponents(safeArea, d);
        // The menus go below the component layer in the hierarchy; it draws above them anyway.
        BuildMenus(safeArea, MenuSceneMenus(), shared, d);
    }
    BuildMenus(safeArea, SharedMenus(), shared, d);
    // Only the menu scene gets side menus and the offline display, so in the viewing scene the
    // director's fields for them are not set here, nor are those for the bars and their parents.
    // Director code that runs in both scenes has to allow for that.
    if (!viewScene) BuildOverlays(safeArea, d);
    BuildPadding(canvas, d);
    // The director is a component of the canvas object, so the returned pointer is valid only as
    // long as that object exists.
    return d;
}

}  // namespace velmora::content
