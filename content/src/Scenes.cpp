/*
 * Builds the app's four scenes in code and registers each with the engine under an index and a
 * name. The menu and viewing builders create the main component first, then the menu canvas, and
 * then fill in the references between them; the viewing scene passes its AR part on to
 * BuildViewingRig. Templates, module entries and the beep are function-local statics, made on
 * first use and shared by later scene loads. The callbacks set on the menu classes are
 * class-level, so they can outlast the scene that set them and look up the current state on each
 * call.
 */
#include "content/Scenes.h"

#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

#include "ViewingRig.h"
#include "content/MenuCanvas.h"
#include "core/DeepLinkHandler.h"
#include "core/ExperienceViewer.h"
#include "core/Staging.h"
#include "core/Velm.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/media/AudioSource.h"
#include "engine/media/MediaPlayer.h"
#include "engine/render/StatsOverlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "menus/LoadingMenu.h"
#include "menus/MenuDirector.h"
#include "menus/ViewMenu.h"
#include "modules/interaction/InputOutput.h"
#include "modules/video/VideoActor.h"
#include "spine/AppManager.h"
#include "spine/SceneDirector.h"
#include "storage/DataKeeper.h"

namespace velmora::content {

namespace {

using engine::GameObject;

// Templates outlive the scenes that instantiate them.
const GameObject& AppManagerTemplate() {
    // The lambda runs on the first call only; later calls return the same object, so callers may
    // keep its address, as BuildMenu does.
    static std::unique_ptr<GameObject> tmpl = [] {
        auto t = GameObject::CreateTemplate("AppManager");
        t->AddComponent<AppManager>();
        return t;
    }();
    return *tmpl;
}

// The development build's statistics overlay; the controller instantiates it when devBuild.
const GameObject& StatsOverlayTemplate() {
    static std::unique_ptr<GameObject> tmpl = engine::render::CreateStatsOverlayTemplate();
    return *tmpl;
}

// A short beep for the developer's sound check.
std::shared_ptr<engine::AudioClip> DebugBeep() {
    static const auto clip = [] {
        constexpr int kRate = 22050;
        // 22050 / 5 = 4410 samples, a fifth of a second at this rate.
        std::vector<float> samples(kRate / 5);
        // An 880 Hz sine at 0.3 of full scale. 0.2 s holds exactly 176 cycles, so the wave ends
        // close to zero and does not click when it stops.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.3f * std::sin(6.2831853f * 880.0f * float(i) / kRate);
        return std::make_shared<engine::AudioClip>(1, kRate, std::move(samples));
    }();
    return clip;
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
    // These fields are filled after AddComponent has returned, so nothing that runs inside that
    // call can rely on them.
    velm->version = settings.version;
    velm->buildNumber = settings.buildNumber;
    velm->devBuild = settings.devBuild;
    velm->minVer_velmora_android = settings.minimumVersionUrl;
    velm->menuDirector = director;
    velm->appManagerTemplate = &AppManagerTemplate();
    velm->statsOverlayTemplate = &StatsOverlayTemplate();
    velm->arAnchor = GameObject::Create("ARAnchor");
    velm->previewAnchor = GameObject::Create("PreviewAnchor");
    velm->imageRecognitionOverlay = GameObject::Create("ImageRecognitionOverlay");
    velm->customCanvasTransform = GameObject::Create("CustomCanvas")->transform();
    velm->canvasRectT = director->transform();
    auto* debugSound =
        GameObject::Create("DebugSound", main->transform())->AddComponent<engine::AudioSource>();
    // Keeps the beep from sounding by itself when the scene opens.
    debugSound->playOnAwake = false;
    debugSound->clip = DebugBeep();
    velm->debugAudioSrc = debugSound;
    director->velm = velm;
    // Captures nothing and asks for the controller at call time, so a call made after the menu
    // scene has gone finds no instance and does nothing instead of using a stale pointer.
    LoadingMenu::cancelExperienceDownload = [] {
        if (auto* v = Velm::Instance()) v->CancelExperienceDownload();
    };
    main->AddComponent<DeepLinkHandler>()->velm = velm;
    // Survives scene loads; the copy a later menu scene builds removes itself.
    GameObject::Create("DataKeeper")->AddComponent<DataKeeper>();
}

// The interaction module's screen: a column of buttons above the view menu's bottom bar, one
// per button input, hidden (with its root) until the experience is placed. The button template
// stays inactive; the copies are switched on as they are made.
void BuildInputOutputTemplate(GameObject& root) {
    root.AddComponent<engine::RectTransform>()->Stretch();
    GameObject* ui = root.CreateChild("UI");
    ui->AddComponent<engine::RectTransform>()->Stretch();
    GameObject* holder = ui->CreateChild("ButtonHolder");
    auto* holderRect = holder->AddComponent<engine::RectTransform>();
    // Both anchors sit at the bottom centre, so the size below is absolute: the column is 440 wide
    // and spans heights 140 to 660 above the parent's bottom edge.
    holderRect->SetAnchors({0.5f, 0}, {0.5f, 0});
    holderRect->SetPivot({0.5f, 0});
    holderRect->SetSizeDelta({440, 520});
    holderRect->SetAnchoredPosition({0, 140});
    auto* column = holder->AddComponent<engine::VerticalLayoutGroup>();
    column->childAlignment = engine::TextAnchor::LowerCenter;
    // With buttons 72 high, n of them need 84n - 12: six take 492 and fit in the 520, while seven
    // take 576 and run past the top, since the column is aligned to its lower edge.
    column->spacing = 12;
    // With control and expansion off, the group only positions the buttons and each keeps its own
    // 400 by 72.
    column->childControlWidth = false;
    column->childControlHeight = false;
    column->childForceExpandWidth = false;
    column->childForceExpandHeight = false;

    // A child of the root, not of the holder, so the column never lays it out among the real
    // buttons.
    GameObject* button = root.CreateChild("ButtonTemplate");
    button->SetActive(false);
    button->AddComponent<engine::RectTransform>()->SetSizeDelta({400, 72});
    auto* background = button->AddComponent<engine::Image>();
    background->color = {0.15f, 0.45f, 0.95f, 1};
    auto* select = button->AddComponent<engine::Button>();
    select->targetGraphic = background;
    GameObject* label = button->CreateChild("Text");
    label->AddComponent<engine::RectTransform>()->Stretch();
    auto* text = label->AddComponent<engine::Text>();
    text->SetFontSize(28);
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->color = {1, 1, 1, 1};
    // The label covers the whole button; leaving it out of hit tests lets touches reach the
    // background graphic.
    text->raycastTarget = false;
    auto* ub = button->AddComponent<UIButton>();
    ub->selectButton = select;
    ub->buttonText = text;

    auto* actor = root.AddComponent<InputOutput>();
    actor->uiParent = ui;
    actor->buttonHolder = holder->transform();
    actor->buttonTemplate = button;
}

}  // namespace

const std::vector<ModuleTemplateEntry>& ModuleTemplates() {
    // Owns the templates that the entries point to. It is declared first because the initializer
    // below fills it, and when it grows only the owning pointers move, so the addresses already
    // handed out stay valid.
    static std::vector<std::unique_ptr<GameObject>> roots;
    static const std::vector<ModuleTemplateEntry> entries = [] {
        std::vector<ModuleTemplateEntry> out;
        for (const char* name : {"LearningSteps", "InputOutput", "Video", "Vitrix_Carousel",
                                 "Vitrix_CarouselSphere", "Vitrix_Button", "Vitrix_ButtonPanel"}) {
            roots.push_back(GameObject::CreateTemplate(name));
            out.push_back({name, roots.back().get()});
            // Compared as string_view because comparing the raw pointers would test addresses, not
            // text. Names other than InputOutput and Video get a template with nothing added here.
            if (std::string_view(name) == "InputOutput") BuildInputOutputTemplate(*roots.back());
            if (std::string_view(name) != "Video") continue;
            // The video module's copy: the player it opens and the material it shows it with.
            roots.back()->AddComponent<engine::MediaPlayer>();
            auto* holder = roots.back()->AddComponent<MaterialHolder>();
            holder->androidMat = std::make_shared<engine::Material>("Video");
            // Both platforms share one material object, so a change made through either field
            // shows in the other.
            holder->iosMat = holder->androidMat;
        }
        return out;
    }();
    return entries;
}

namespace {

void BuildViewing(engine::Scene&) {
    GameObject* main = GameObject::Create("_main");
    auto* viewer = main->AddComponent<ExperienceViewer>();
    MenuDirector* director = BuildMenuCanvas(true);
    viewer->menuDirector = director;
    viewer->viewMenuObject = director->viewMenu.get();
    viewer->arAnchor = GameObject::Create("ARAnchor");
    viewer->previewAnchor = GameObject::Create("PreviewAnchor");
    // As a child of the preview anchor it moves along with it, yet can turn without changing the
    // anchor's own rotation.
    viewer->previewAnchorRotator =
        GameObject::Create("PreviewAnchorRotator", viewer->previewAnchor->transform());
    viewer->previewExperience = viewer->previewAnchor->AddComponent<PreviewExperience>();
    viewer->previewMaterial = std::make_shared<engine::Material>("Preview");
    viewer->customCanvasTransform = GameObject::Create("CustomCanvas")->transform();
    viewer->canvasRectT = director->transform();
    viewer->navigationGuidanceArrowGO = GameObject::Create("NavigationArrow");
    viewer->moduleTemplates = ModuleTemplates();
    main->AddComponent<PreviewRotator>()->experienceViewer = viewer;
    // The room's light for the lit material (one directional light over the ambient): from
    // above and behind the phone, so the faces a user looks at are lit and the others shaded.
    GameObject* light = GameObject::Create("RoomLight");
    // Only the rotation is set, because a directional light shines the same way wherever it
    // stands.
    light->transform()->SetEulerAngles({50, -30, 0});
    auto* lamp = light->AddComponent<engine::Light>();
    lamp->type = engine::LightType::Directional;
    lamp->intensity = 1;
    // Must come after the anchors and the arrow object are set: the rig skips the preview's
    // follower or the arrow when its object is null. If the director's menu is missing or is not a
    // ViewMenu, no rig is built at all.
    if (auto* view = dynamic_cast<ViewMenu*>(director->viewMenu.get()))
        BuildViewingRig(*viewer, *view);
    // Leaves through the viewer while one exists; otherwise it changes straight to the menu scene,
    // so the user is not stuck.
    ViewMenu::leaveExperience = [] {
        if (auto* v = ExperienceViewer::Instance()) {
            v->LeaveExperience();
        } else {
            SceneDirector::ChangeScene(SceneDirector::Scenes::menu);
        }
    };
    // Reads the type on each call, not while the scene is built, so the answer follows the
    // experience currently in use.
    ViewMenu::placesOnSurfaces = [] {
        return ExperienceViewer::currentARType == ExperienceInfo::ARType::SLAM;
    };
}

void BuildCapture(engine::Scene&) {
    BuildMenuCanvas(true);
}

}  // namespace

void RegisterScenes(engine::Engine& eng, const BuildSettings& settings) {
    eng.RegisterScene(0, "staging", BuildStaging);
    // Copies the settings into the builder, which may run again on later menu loads, long after
    // the caller's object is gone.
    eng.RegisterScene(1, "menu", [settings](engine::Scene& s) { BuildMenu(s, settings); });
    eng.RegisterScene(2, "viewExperience", BuildViewing);
    eng.RegisterScene(3, "captureAR", BuildCapture);
}

}  // namespace velmora::content
