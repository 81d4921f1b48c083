/*
 * Boot registers two scenes and starts the second, whose builder assembles the object tree, fills
 * the director's fields and then hands the result to the caller's customize. Build leaves its
 * pointers in parts_, which director, current, Settle and Field dereference, so those four need a
 * Boot first. The static state of the core, backend, storage and spine code is reset before the
 * engine is made and again after it is destroyed, which keeps one test's scene from reaching into
 * the next. ProbeMenu and RecordingTransition take the place of plain menus and transitions and
 * record what is done to them.
 */
#pragma once
// A running scene with a menu director and every menu of the menu scene (or of the viewing
// scene): each menu an empty full-screen rectangle with an appear transition unless a test
// chooses another, the shared components, both side menus, the padding bars. Stored settings
// are in memory; set them before Boot.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/BackendState.h"
#include "core/CoreState.h"
#include "core/Velm.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "menus/MenuDirector.h"
#include "menus/MenuTransition.h"
#include "spine/SpineState.h"
#include "storage/StorageState.h"
#include "support/TempDir.h"

namespace menutest {

using engine::GameObject;
using velmora::Menu;
using velmora::MenuDirector;

// Records what the director asks of a menu by name.
class ProbeMenu : public Menu {
  public:
    // Accepted messages only, in the order they arrived; a refused name leaves no trace here.
    std::vector<std::string> messages;
    // Changes only when a message carries a std::string, so after a message without one it still
    // holds the older text.
    std::string lastArg;
    bool showsItselfOnOpen = false;
    bool ReceiveMessage(std::string_view message, const std::any& arg) override {
        if (message != "OpenChannel" && message != "SetError" &&
            message != "OnButton_ConnectToPlugin")
            return false;
        messages.emplace_back(message);
        // The pointer form of any_cast yields null on another type instead of throwing; the match
        // is exact, so a const char pointer is not taken either.
        if (auto* s = std::any_cast<std::string>(&arg)) lastArg = *s;
        // Calls back into the director while the message is still being handled, as a menu does
        // that opens itself on request.
        if (message == "OpenChannel" && showsItselfOnOpen) menuDirector->ChangeMenu(this);
        return true;
    }
};

// An appear transition that remembers the instant flag of its last Show.
class RecordingTransition : public velmora::AppearTransition {
  public:
    // The clone starts with an empty record and takes over nothing from this object, so its shows
    // are counted separately.
    std::shared_ptr<velmora::MenuTransition> Clone() const override {
        return std::make_shared<RecordingTransition>();
    }
    void Show(bool instant) override {
        shows.push_back(instant);
        // The base call keeps the real appear behaviour; without it the flag would be recorded but
        // the menu never shown.
        AppearTransition::Show(instant);
    }
    // One entry for each Show, oldest first; check that it is not empty before reading back().
    std::vector<bool> shows;
};

// Plain pointers into the scene, which owns the objects. They are null until Build has run and are
// already filled when customize gets them.
struct SceneParts {
    GameObject* canvas = nullptr;
    MenuDirector* director = nullptr;
    velmora::MenuComponent *header = nullptr, *publicFooter = nullptr, *whiteLabelFooter = nullptr;
};

class MenuScene {
  public:
    // `customize` runs inside the scene builder, before any Awake: set fields, swap transitions.
    using Customize = std::function<void(SceneParts&)>;

    // The reset happens here and not in Boot, so whatever a test sets between constructing the
    // scene and booting it is kept.
    MenuScene(int width = 640, int height = 1136) {
        Reset();
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{
            .dataRoot = dir_.str(), .screenWidth = width, .screenHeight = height});
    }
    ~MenuScene() {
        // The engine and its scene objects go first, so that anything they still write to static
        // state while being destroyed is cleared by the reset that follows.
        engine_.reset();
        Reset();
    }

    void Boot(bool viewScene = false, Customize customize = {}) {
        // An empty scene at index 0 gives code that leaves the menus somewhere to go; tests
        // recognise the departure by that build index.
        engine_->RegisterScene(0, "staging", [](engine::Scene&) {});
        // customize is captured by value because the builder is kept by the engine beyond this
        // call.
        engine_->RegisterScene(1, "menu", [this, viewScene, customize](engine::Scene&) {
            Build(viewScene);
            if (customize) customize(parts_);
        });
        engine_->Start(1);
    }

    engine::Engine& eng() { return *engine_; }
    MenuDirector& director() { return *parts_.director; }
    SceneParts& parts() { return parts_; }
    [[nodiscard]] std::string dataRoot() const { return dir_.str(); }
    [[nodiscard]] std::string current() const {
        return parts_.director->FieldNameOf(parts_.director->GetCurrentMenu());
    }
    // Frames until no change runs (at most `max`).
    void Settle(int max = 200) {
        // One frame always runs, so Settle(200) takes between 1 and 201 frames. Reaching the limit
        // ends the loop quietly and does not fail the test.
        engine_->RunFrames(1);
        for (int i = 0; i < max && parts_.director->runningChanges() > 0; ++i)
            engine_->RunFrames(1);
    }
    // Null means either an unknown name or a field Build left empty, as it does for homeMenu in
    // the viewing scene.
    Menu* Field(const std::string& name) {
        for (auto& [n, m] : parts_.director->MenuFields())
            if (n == name) return m;
        return nullptr;
    }

  private:
    static void Reset() {
        velmora::ResetCoreState();
        velmora::ResetBackendState();
        velmora::ResetStorageState();
        velmora::ResetSpineState();
        MenuDirector::runningInEditor = false;
    }

    // M must derive from Menu, since the field holds a Ref<Menu>; the typed pointer is returned
    // for further setup. safeArea_ has to exist before the first call.
    template <class M = Menu>
    M* AddMenu(engine::Ref<Menu>& field, const char* name) {
        GameObject* g = engine::CreateUIObject(name, safeArea_->transform());
        engine::RectOf(g)->Stretch();
        M* m = g->AddComponent<M>();
        m->transition = std::make_shared<RecordingTransition>();
        field = m;
        return m;
    }

    void Build(bool viewScene) {
        GameObject* canvas = engine::CreateUIObject("MenuCanvas");
        auto* c = canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
        // The director is added before its fields are filled, which works because no Awake runs
        // until the builder has finished.
        MenuDirector* d = canvas->AddComponent<MenuDirector>();
        d->isViewScene = viewScene;
        safeArea_ = engine::CreateUIObject("SafeArea", canvas->transform());
        engine::RectOf(safeArea_)->Stretch();
        d->uiParent = engine::RectOf(safeArea_);
        // The viewing scene skips this block and gets only the view, loading, error and watermark
        // menus.
        if (!viewScene) {
            AddMenu(d->featuredChannelsMenu, "FeaturedChannelsMenu");
            AddMenu<ProbeMenu>(d->codeMenu, "CodeMenu");
            AddMenu<ProbeMenu>(d->channelPageMenu, "ChannelPageMenu");
            // The pairs hold addresses of the director's own fields, so AddMenu fills those and
            // not copies of them.
            for (auto [field, name] : std::vector<std::pair<engine::Ref<Menu>*, const char*>>{
                     {&d->tutorialMenu, "TutorialMenu"},
                     {&d->scanMenu, "ScanMenu"},
                     {&d->scanErrorMenu, "ScanErrorMenu"},
                     {&d->updateAppMenu, "UpdateAppMenu"},
                     {&d->settingsMenu, "SettingsMenu"}})
                AddMenu(*field, name);
            AddMenu<ProbeMenu>(d->developerMenu, "DeveloperMenu");
            for (auto [field, name] : std::vector<std::pair<engine::Ref<Menu>*, const char*>>{
                     {&d->loginMenu, "LoginMenu"},
                     {&d->homeMenu, "HomeMenu"},
                     {&d->myChannelsMenu, "MyChannelsMenu"},
                     {&d->favoritesMenu, "FavoritesMenu"},
                     {&d->aboutMenu, "AboutMenu"},
                     {&d->velmora360Menu, "Velmora360Menu"},
                     {&d->contactMenu, "ContactMenu"},
                     {&d->helpMenu, "HelpMenu"},
                     {&d->searchMenu, "SearchMenu"},
                     {&d->homeWhiteLabel, "HomeWhiteLabel"},
                     {&d->channelPageWhiteLabel, "ChannelPageWhiteLabel"},
                     {&d->activityMenu, "ActivityMenu"},
                     {&d->accountMenu, "AccountMenu"},
                     {&d->helpWhiteLabel, "HelpWhiteLabel"}})
                AddMenu(*field, name);
        }
        AddMenu(d->viewMenu, "ViewMenu");
        AddMenu(d->loadingMenu, "LoadingMenu");
        // errorMenu is a Ref<ErrorMenu> and cannot bind to AddMenu's Ref<Menu> parameter, so the
        // menu passes through a local and is cast back.
        engine::Ref<Menu> error;
        AddMenu<velmora::ErrorMenu>(error, "ErrorMenu");
        d->errorMenu = error.As<velmora::ErrorMenu>();
        AddMenu(d->watermarkMenu, "WatermarkMenu");

        GameObject* active = engine::CreateUIObject("ActiveComponents", safeArea_->transform());
        GameObject* inactive = engine::CreateUIObject("InactiveComponents", safeArea_->transform());
        d->activeMenuComponentsParent = active->transform();
        d->inactiveMenuComponentsParent = inactive->transform();
        // Shared components start switched off under the inactive parent, and the director's list
        // keeps them in the order of these calls.
        auto component = [&](const char* name) {
            GameObject* g = engine::CreateUIObject(name, inactive->transform());
            g->SetActive(false);
            auto* mc = g->AddComponent<velmora::MenuComponent>();
            d->menuComponents.emplace_back(mc);
            return mc;
        };
        parts_.header = component("Header");
        parts_.publicFooter = component("PublicFooter");
        parts_.whiteLabelFooter = component("WhiteLabelFooter");
        d->publicFooter = parts_.publicFooter;
        d->whiteLabelFooter = parts_.whiteLabelFooter;
        d->publicSideMenu = engine::CreateUIObject("PublicSideMenu", canvas->transform());
        d->whiteLabelSideMenu = engine::CreateUIObject("WhiteLabelSideMenu", canvas->transform());
        d->offlineNotice = engine::CreateUIObject("OfflineNotice", canvas->transform());

        auto* scaler = canvas->AddComponent<velmora::SafeAreaPaddingScaler>();
        auto bar = [&](const char* name, float anchorY) {
            GameObject* g = engine::CreateUIObject(name, canvas->transform());
            auto* r = engine::RectOf(g);
            // Equal y anchors with x from 0 to 1 give a bar of full width and height 10. The pivot
            // at the same y makes it grow inwards: with anchorY 1 it hangs from the top edge, with
            // 0 it stands on the bottom edge.
            r->SetAnchors({0, anchorY}, {1, anchorY});
            r->SetPivot({0.5f, anchorY});
            r->SetSizeDelta({0, 10});
            return r;
        };
        scaler->topPaddingRT = bar("TopPadding", 1);
        scaler->bottomPaddingRT = bar("BottomPadding", 0);
        scaler->uiCanvas = c;
        d->safeAreaPaddingScaler = scaler;

        parts_.canvas = canvas;
        parts_.director = d;
    }

    // Declared before engine_, so the directory exists when the engine is given its path and is
    // removed only after the engine is gone.
    testsupport::TempDir dir_;
    std::unique_ptr<engine::Engine> engine_;
    GameObject* safeArea_ = nullptr;
    SceneParts parts_;
};

// Null when a test has replaced the transition with another kind; m itself must not be null.
inline RecordingTransition* Recorder(Menu* m) {
    return dynamic_cast<RecordingTransition*>(m->transition.get());
}

}  // namespace menutest
