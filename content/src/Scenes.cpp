#include "content/Scenes.h"

#include <memory>

#include "core/Staging.h"
#include "core/Velm.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "menus/MenuDirector.h"
#include "spine/AppManager.h"
#include "storage/DataKeeper.h"

namespace velmora::content {

namespace {

using engine::GameObject;

// Templates outlive the scenes that instantiate them.
const GameObject& AppManagerTemplate() {
    static std::unique_ptr<GameObject> tmpl = [] {
        auto t = GameObject::CreateTemplate("AppManager");
        t->AddComponent<AppManager>();
        return t;
    }();
    return *tmpl;
}

template <class M = Menu>
M* AddMenu(GameObject* canvas, const char* name) {
    GameObject* g = GameObject::Create(name, canvas->transform());
    M* m = g->AddComponent<M>();
    g->SetActive(false);
    return m;
}

MenuDirector* BuildCanvas(bool viewScene) {
    GameObject* canvas = GameObject::Create("Canvas");
    auto* d = canvas->AddComponent<MenuDirector>();
    d->isViewScene = viewScene;
    if (!viewScene) {
        d->featuredChannelsMenu = AddMenu(canvas, "FeaturedChannelsMenu");
        d->codeMenu = AddMenu(canvas, "CodeMenu");
        d->channelPageMenu = AddMenu(canvas, "ChannelPageMenu");
        d->tutorialMenu = AddMenu(canvas, "TutorialMenu");
        d->scanMenu = AddMenu(canvas, "ScanMenu");
        d->scanErrorMenu = AddMenu(canvas, "ScanErrorMenu");
        d->updateAppMenu = AddMenu(canvas, "UpdateAppMenu");
        d->settingsMenu = AddMenu(canvas, "SettingsMenu");
        d->developerMenu = AddMenu(canvas, "DeveloperMenu");
        d->loginMenu = AddMenu(canvas, "LoginMenu");
        d->homeMenu = AddMenu(canvas, "HomeMenu");
        d->myChannelsMenu = AddMenu(canvas, "MyChannelsMenu");
        d->favoritesMenu = AddMenu(canvas, "FavoritesMenu");
        d->aboutMenu = AddMenu(canvas, "AboutMenu");
        d->velmora360Menu = AddMenu(canvas, "Velmora360Menu");
        d->contactMenu = AddMenu(canvas, "ContactMenu");
        d->helpMenu = AddMenu(canvas, "HelpMenu");
        d->searchMenu = AddMenu(canvas, "SearchMenu");
        d->homeWhiteLabel = AddMenu(canvas, "HomeWhiteLabel");
        d->channelPageWhiteLabel = AddMenu(canvas, "ChannelPageWhiteLabel");
        d->activityMenu = AddMenu(canvas, "ActivityMenu");
        d->accountMenu = AddMenu(canvas, "AccountMenu");
        d->helpWhiteLabel = AddMenu(canvas, "HelpWhiteLabel");
    }
    d->viewMenu = AddMenu(canvas, "ViewMenu");
    d->loadingMenu = AddMenu(canvas, "LoadingMenu");
    d->errorMenu = AddMenu<ErrorMenu>(canvas, "ErrorMenu");
    d->watermarkMenu = AddMenu(canvas, "WatermarkMenu");
    return d;
}

void BuildStaging(engine::Scene&) {
    GameObject::Create("_staging")->AddComponent<Staging>();
}

void BuildMenu(engine::Scene&, const BuildSettings& settings) {
    MenuDirector* director = BuildCanvas(false);
    GameObject* main = GameObject::Create("_main");
    auto* velm = main->AddComponent<Velm>();
    velm->version = settings.version;
    velm->buildNumber = settings.buildNumber;
    velm->devBuild = settings.devBuild;
    velm->minVer_velmora_android = settings.minimumVersionUrl;
    velm->menuDirector = director;
    velm->appManagerTemplate = &AppManagerTemplate();
    velm->arAnchor = GameObject::Create("ARAnchor");
    velm->previewAnchor = GameObject::Create("PreviewAnchor");
    velm->imageRecognitionOverlay = GameObject::Create("ImageRecognitionOverlay");
    velm->customCanvasTransform = GameObject::Create("CustomCanvas")->transform();
    velm->canvasRectT = director->transform();
    director->velm = velm;
    // Survives scene loads; the copy a later menu scene builds removes itself.
    GameObject::Create("DataKeeper")->AddComponent<DataKeeper>();
}

void BuildViewing(engine::Scene&) {
    BuildCanvas(true);
}

void BuildCapture(engine::Scene&) {
    BuildCanvas(true);
}

}  // namespace

void RegisterScenes(engine::Engine& eng, const BuildSettings& settings) {
    eng.RegisterScene(0, "staging", BuildStaging);
    eng.RegisterScene(1, "menu", [settings](engine::Scene& s) { BuildMenu(s, settings); });
    eng.RegisterScene(2, "viewExperience", BuildViewing);
    eng.RegisterScene(3, "captureAR", BuildCapture);
}

}  // namespace velmora::content
