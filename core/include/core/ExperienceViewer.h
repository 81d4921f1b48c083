#pragma once
// The controller of the viewing scene, on the scene object "_main": loads the staged
// experience's bundle, builds its content and the placement preview, fetches its side assets,
// orders and loads its modules, keeps the app silent until the experience is placed, places it
// (on a surface or on a tracked image) and leaves back to the menu scene.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Screen.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "modules/ExperienceInfo.h"

namespace engine {
class AssetBundle;
class Material;
}  // namespace engine

namespace ZORV::NavigationGuidance {
class NavigationGuide;
}

namespace velmora {

class ARManager;
class MenuPresenter;
struct ExperienceMenuObject;
class ExperienceAssetCollection;
class ExperienceModule;

// A ready-made object tree asked for by name (module templates are build content).
struct ModuleTemplateEntry {
    std::string moduleName;
    const engine::GameObject* moduleTemplate = nullptr;  // not owned; outlives the scenes
};

// Holds the preview's roots and the blacklist; the last one created is `instance`.
class PreviewExperience : public engine::Component {
  public:
    static engine::Ref<PreviewExperience> instance;
    engine::Ref<engine::Transform> previewAnchor, experienceAnchor, aRExperienceAnchor;
    std::vector<std::string> previewBlacklist;
    float rotationSpeed = 0;
    bool rotateInPreview = false;
    float rotationValue = 0;
    bool scaleInPreview = true;
    float scaleValue = 0, scaleSpeed = 0;
    float scaleRange[2] = {0, 0};

    void Awake() override { instance = this; }
    void Initialize(engine::Transform* anchor, engine::Transform* arExperienceAnchor,
                    std::vector<std::string> blacklist);
    // "[root]", "[user]" or a path below the preview root; a miss is reported to the user.
    engine::Transform* FindTransformByName(std::string_view nameToFind) const;
};

class ExperienceViewer;

// Turns the placement preview to face the user; one finger spins it about the vertical axis.
// The placed experience takes the rotator's final pose.
class PreviewRotator : public engine::Component {
  public:
    engine::Ref<ExperienceViewer> experienceViewer;
    float rotationSpeed = 10;
    engine::Ref<engine::Transform> cameraT;

    void Update() override;
    [[nodiscard]] float rotationValue() const { return rotationValue_; }

  private:
    float rotationValue_ = 0;  // accumulated spin, degrees
};

class ExperienceViewer : public engine::Component {
  public:
    // ---- class-level state
    static engine::Ref<ExperienceViewer> _instance;
    [[nodiscard]] static ExperienceViewer* Instance() { return _instance.get(); }
    static std::shared_ptr<ExperienceMenuObject> currentlyLoadedExperienceInfo;
    static ExperienceInfo::ARType currentARType;
    static engine::Event<> onExperiencePlaced;
    static engine::Event<engine::DeviceOrientation> onOrientationChanged;
    static engine::Event<> onExperienceFinishedLoading;
    static engine::Event<> onTrackingFound;
    static engine::Event<> onTrackingLost;

    // ---- scene fields
    engine::Ref<MenuPresenter> menuDirector;
    engine::Ref<engine::GameObject> arAnchor, previewAnchor, previewAnchorRotator;
    engine::Ref<PreviewExperience> previewExperience;
    std::shared_ptr<engine::Material> previewMaterial;
    engine::Ref<engine::Transform> customCanvasTransform, canvasRectT;
    engine::Ref<engine::GameObject> navigationGuidanceArrowGO;
    engine::Ref<ZORV::NavigationGuidance::NavigationGuide> navigationGuidance;
    engine::Ref<engine::Component> viewMenuObject;  // the view menu, hidden by a UI module
    // Prepares the AR session for the descriptor once the side assets are in; null: no AR.
    engine::Ref<ARManager> arManager;
    std::vector<ModuleTemplateEntry> moduleTemplates;

    // ---- state
    bool hasPlaced = false;
    float loadedTime = 0;
    std::shared_ptr<ExperienceInfo> currentExperienceInfo;
    std::shared_ptr<ExperienceAssetCollection> assetCollection;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- loading (started before the first frame)
    void LoadExperience();
    void LoadPreviewExperience();
    void OnExperienceAssetBundleLoaded(std::shared_ptr<engine::AssetBundle> bundle,
                                       const std::string& result);
    void PurgeUnwantedComponents(engine::GameObject& loadedExperience);
    // Throws std::runtime_error on a blacklist path that does not resolve.
    void BuildPreviewObject(engine::GameObject& loadedExperience, engine::GameObject& previewRoot,
                            const std::vector<std::string>& previewBlacklist);
    void BlacklistPreview(engine::GameObject& preAnchor, engine::GameObject& arExperienceAnchor,
                          const std::vector<std::string>& blacklist);
    void SetupExperience(engine::GameObject& loadedExperience);
    engine::Routine SetupRoutine(engine::Ref<engine::GameObject> loadedExperience);
    engine::Routine LoadAssetsRoutine();
    virtual engine::Transform* FindTransformByName(std::string_view nameToFind,
                                                   engine::Transform* experienceAnchor);
    // data root + "/cache/temp/" + name; empty after an error line when it cannot be written
    // or the name would leave the folder.
    std::string SaveLocalTempFile(const std::vector<uint8_t>& fileBytes, const std::string& name);
    void UnloadExperience();

    // ---- modules
    // The fixed order first (exact types), then the rest in their order; ordered entries are
    // removed from `modules`.
    std::vector<std::shared_ptr<ExperienceModule>> SetModuleOrder(
        std::vector<std::shared_ptr<ExperienceModule>>& modules);
    void LoadExperienceModulesRoutine(engine::GameObject& experienceAnchor);
    // The template of that name, or null (logged) when the build has none.
    [[nodiscard]] const engine::GameObject* GetModuleTemplate(std::string_view moduleName) const;
    void OnExperienceLoaded();

    // ---- viewing
    void SetOrientation(ExperienceInfo::Orientation newOrientation);
    void PlaceObject(const engine::Vector3& position, const engine::Quaternion& rotation);
    void PlaceObject();
    void OnImageAnchor(engine::GameObject& imageAnchor);
    void _OnTrackingFound();
    void _OnTrackingLost();
    void CheckForOrientationChange();
    void LeaveExperience();
    // The screenshot share of the menu scene, with empty subject and text.
    void OnShareButton();
    engine::Routine ShareScreenshotRoutine();
    void ShareCallback(bool success, const std::string& message);
    void PrintObjInfo();
    void ResetShaders();

    [[nodiscard]] engine::Transform* currentExperienceAnchorT() const {
        return currentExperienceAnchorT_.get();
    }
    [[nodiscard]] const std::shared_ptr<engine::AssetBundle>& currentLoadedAssetBundle() const {
        return currentLoadedAssetBundle_;
    }

  private:
    std::shared_ptr<engine::AssetBundle> currentLoadedAssetBundle_;
    engine::Ref<engine::Transform> currentExperienceAnchorT_;
    engine::DeviceOrientation currentOrientation_ = engine::DeviceOrientation::Portrait;
    bool assetsFailed_ = false;  // the side assets could not be had: loading stops there
    // From a good bundle until its modules are loaded: a picture found meanwhile waits in
    // pendingImageAnchor_, since module loading hides the experience and the place event
    // needs the opened experience.
    bool awaitingModules_ = false;
    engine::Ref<engine::GameObject> pendingImageAnchor_;
    struct Host;
    std::shared_ptr<Host> host_;
};

}  // namespace velmora
