#include "content/Scenes.h"

#include <memory>

#include "content/MenuCanvas.h"
#include "core/DeepLinkHandler.h"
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

void BuildStaging(engine::Scene&) {
    GameObject::Create("_staging")->AddComponent<Staging>();
}

void BuildMenu(engine::Scene&, const BuildSettings& settings) {
    // The controller first: its start reads the next action (returnToPreview) before the
    // director's start chooses the first menu.
    GameObject* main = GameObject::Create("_main");
    auto* velm = main->AddComponent<Velm>();
    MenuDirector* director = BuildMenuCanvas(false);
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
    main->AddComponent<DeepLinkHandler>()->velm = velm;
    // Survives scene loads; the copy a later menu scene builds removes itself.
    GameObject::Create("DataKeeper")->AddComponent<DataKeeper>();
}

void BuildViewing(engine::Scene&) {
    BuildMenuCanvas(true);
}

void BuildCapture(engine::Scene&) {
    BuildMenuCanvas(true);
}

}  // namespace

void RegisterScenes(engine::Engine& eng, const BuildSettings& settings) {
    eng.RegisterScene(0, "staging", BuildStaging);
    eng.RegisterScene(1, "menu", [settings](engine::Scene& s) { BuildMenu(s, settings); });
    eng.RegisterScene(2, "viewExperience", BuildViewing);
    eng.RegisterScene(3, "captureAR", BuildCapture);
}

}  // namespace velmora::content
