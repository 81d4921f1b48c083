#pragma once
// The menu navigation controller of one application scene: owns the scene's full-screen menus,
// shows one at a time through their transitions, moves the shared menu components in and out,
// remembers where to go back to, keeps the interface inside the safe area, chooses the first
// menu, and routes error texts. The viewing scene's director (isViewScene) manages only the
// in-experience menus.
//
// The controller and the app manager reach it through MenuPresenter; scenarios and buttons
// reach the OnButton_ handlers by name (ReceiveMessage).
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/math/Rect.h"
#include "engine/ui/RectTransform.h"
#include "menus/ErrorMenu.h"
#include "menus/Menu.h"
#include "menus/SafeAreaPaddingScaler.h"
#include "spine/MenuPresenter.h"

namespace velmora {

class Velm;

class MenuDirector : public MenuPresenter {
  public:
    MenuDirector() = default;
    MenuDirector(const MenuDirector&) = default;

    // The simulated safe areas of the notched reference phone (fractions of the screen), used
    // only inside the editor on a 1125 x 2436 screen: portrait, landscape.
    static constexpr int kNotchedWidth = 1125, kNotchedHeight = 2436;
    static constexpr std::array<engine::Rect, 2> kDefaultNotchedSafeAreas{
        engine::Rect{0, 0.04187192f, 1, 0.9039409f},
        engine::Rect{0.054187194f, 0.056f, 0.89162564f, 0.944f}};

    // True only in an editor build; decides the simulated safe area and the tutorial override.
    static bool runningInEditor;

    bool isViewScene = false;

    // Menu references, set on the scene.
    engine::Ref<Menu> viewMenu, watermarkMenu, loadingMenu;
    engine::Ref<ErrorMenu> errorMenu;
    engine::Ref<Menu> loginMenu, featuredChannelsMenu, codeMenu, channelPageMenu, tutorialMenu,
        scanMenu, scanErrorMenu, updateAppMenu, settingsMenu, developerMenu, homeMenu,
        myChannelsMenu, favoritesMenu, aboutMenu, velmora360Menu, contactMenu, helpMenu, searchMenu,
        homeWhiteLabel, channelPageWhiteLabel, activityMenu, accountMenu, helpWhiteLabel;

    // Shared components: parents for hidden and shown ones, the two footers (menus list
    // publicFooter; the director shows the one of the mode), every component.
    engine::Ref<engine::Transform> inactiveMenuComponentsParent, activeMenuComponentsParent;
    engine::Ref<MenuComponent> publicFooter, whiteLabelFooter;
    std::vector<engine::Ref<MenuComponent>> menuComponents;
    engine::Ref<engine::GameObject> publicSideMenu, whiteLabelSideMenu;
    engine::Ref<engine::GameObject> offlineIcon, offlineNotice;

    std::array<engine::Rect, 2> NSA_iPhoneX = kDefaultNotchedSafeAreas;

    std::vector<engine::Ref<Menu>> menus;  // built by InitializeMenus
    engine::Ref<Menu> currentMenu, previousMenu, lastMenu;
    engine::Ref<Velm> velm;
    engine::Ref<engine::Component> experienceViewer;
    engine::Ref<engine::RectTransform> uiParent;  // fitted to the safe area
    engine::Ref<SafeAreaPaddingScaler> safeAreaPaddingScaler;
    bool whiteLabelMode = false;
    bool editorTutorialOverride = false;

    // ---- life cycle
    void Awake() override;   // the creation steps
    void Start() override;   // the first menu
    void Update() override;  // follows the canvas size
    void RemapReferences(const engine::ReferenceMap& map) override;
    bool ReceiveMessage(std::string_view message, const std::any& arg) override;

    // ---- menus
    // Requests a menu. Nothing happens for an empty menu, the current menu, or (while the app
    // needs an update) any menu but the update menu; otherwise a change routine runs.
    void ChangeMenu(Menu* menuToShow, bool instant = false);
    void ReturnToPreviousMenu() override;
    [[nodiscard]] Menu* GetCurrentMenu() const { return currentMenu.get(); }
    void OnError(const std::string& newError) override;
    void ShowMenu(MenuId menu, bool instant = false) override;
    void SetLoadingProgress(bool downloading, float progress) override;
    void OpenChannelPage(const std::string& channelId) override;
    // Whether every listed menu was initialised (no "Menu missing!" or "Transition missing").
    bool InitializeMenus();
    // The menus of this scene in their initialisation order (field name, reference).
    [[nodiscard]] std::vector<std::pair<const char*, Menu*>> MenuOrder() const;

    // ---- screen
    void ApplySafeArea();
    [[nodiscard]] engine::Rect GetSafeArea() const;
    void ForcePortrait();

    // ---- button handlers
    void OnButton_Code();
    void OnButton_Scan();
    void OnButton_BackFromCode();
    void OnButton_Home();
    void OnButton_MyChannels();
    void OnButton_Favorites();
    void OnButton_About();
    void OnButton_Velmora360();
    void OnButton_Contact();
    void OnButton_Help();
    void OnButton_Search();
    void OnButton_Login();
    void OnButton_HomeWhiteLabel();
    void OnButton_HelpWhiteLabel();
    void OnButton_Account();
    void OnButton_Activity();
    void OnButton_SettingsMenu();
    void OnButton_EnableSideMenu();
    void OnButton_DisableSideMenu();
    void OnButton_DeleteCache();
    void Testing();

    // ---- names
    // The field name under which `menu` is referenced ("featuredChannelsMenu"), or empty.
    [[nodiscard]] std::string FieldNameOf(const Menu* menu) const;
    // Every menu field with its name, in declaration order (the order of MenuId).
    using MenuFieldList = std::array<std::pair<const char*, Menu*>, kMenuIdCount>;
    [[nodiscard]] MenuFieldList MenuFields() const;
    // The handlers a button or a scenario may call by name, in declaration order.
    using Handler = void (MenuDirector::*)();
    [[nodiscard]] static const std::vector<std::pair<std::string_view, Handler>>& Handlers();

    // Change routines still running (two requests may run side by side).
    [[nodiscard]] int runningChanges() const { return runningChanges_; }

  private:
    engine::Routine ChangeMenuRoutine(engine::Ref<Menu> menuToShow, bool instant);
    void ShowFirstMenu();
    void PlaceComponents(Menu* menuToShow);
    // Whether `c` is shown with `menu` (the footer of the mode for the public footer).
    [[nodiscard]] bool Shows(const Menu* menu, const MenuComponent* c) const;
    void AllowPortraitOnly();
    int runningChanges_ = 0;
    // Side by side, each change hides only the menu current when it began, so a menu shown by
    // a change that another one overtook would stay active under the winner. A change that
    // makes its menu current puts away the menus changes showed that no running change shows.
    std::vector<engine::Ref<Menu>> shownByChanges_;
    std::vector<Menu*> changeTargets_;
    engine::Vector2 appliedCanvasSize_{-1, -1};
};

}  // namespace velmora
