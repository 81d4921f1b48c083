#pragma once
// The application controller of the menu scene: starts the backend client and the surviving
// app manager, checks the minimum app version, watches the device orientation, turns queued
// error texts into the error menu, switches servers, shares a screenshot, and holds the
// class-level events through which experience modules learn about placement and tracking.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/LegacyRecords.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Screen.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class AssetBundle;
class AudioSource;
class Texture2D;
}  // namespace engine

namespace velmora {

class MenuPresenter;
class PanelPresenter;
class PreviewExperience;
struct ExperienceMenuObject;
class ExperienceInfo;
class ExperienceModule;
class ExperienceAssetCollection;
struct ModuleTemplateEntry;

class Velm : public engine::Component {
  public:
    // ---- class-level state (lives for the whole process)
    [[nodiscard]] static Velm* Instance() { return _instance.get(); }
    static void SetInstance(Velm* v) { _instance = v; }
    static engine::Ref<Velm> _instance;
    static bool isFirstBoot;
    static bool needsUpdate;
    static bool didGetLowMemory;
    static std::string newErrorString;
    static std::shared_ptr<ExperienceMenuObject> currentlyLoadedExperienceInfo;
    static std::string currentChannelJson;

    static engine::Event<> onExperiencePlaced;
    static engine::Event<engine::DeviceOrientation> onOrientationChanged;
    static engine::Event<> onExperienceFinishedLoading;
    static engine::Event<> onTrackingFound;
    static engine::Event<> onTrackingLost;

    // ---- per instance (fields marked "scene" are set by the scene's author)
    bool devBuild = false;                                    // scene
    std::string version = "0.5.1";                            // scene may override
    int buildNumber = -1;                                     // scene may override
    engine::Ref<MenuPresenter> menuDirector;                  // scene
    engine::Ref<PanelPresenter> menuMgr;                      // scene: the legacy panel menu
    engine::Ref<engine::GameObject> arAnchor;                 // scene
    engine::Ref<engine::GameObject> previewAnchor;            // scene
    engine::Ref<PreviewExperience> previewExperience;         // scene
    engine::Ref<engine::GameObject> imageRecognitionOverlay;  // scene
    engine::Ref<engine::Transform> customCanvasTransform;     // scene
    engine::Ref<engine::Transform> canvasRectT;               // scene
    bool hasPlaced = false;
    std::vector<engine::Ref<engine::GameObject>> objectsToClearOnLoad;  // scene
    std::vector<engine::Ref<engine::Transform>> blacklistedChildren;
    std::vector<engine::Ref<engine::Component>> spawnedSkinMeshes;
    engine::Ref<engine::Object> previewMaterial;                        // scene
    engine::Ref<engine::AudioSource> debugAudioSrc;                     // scene
    std::vector<std::shared_ptr<ModuleTemplateEntry>> moduleTemplates;  // scene
    bool returnToPreview = false;
    std::string minVer_velmora_ios;                                  // scene
    std::string minVer_velmora_android;                              // scene
    std::string minVer_halden_ios;                                   // scene
    std::string minVer_halden_android;                               // scene
    const engine::GameObject* appManagerTemplate = nullptr;          // scene (template)
    const engine::GameObject* statsOverlayTemplate = nullptr;        // scene (template)
    std::shared_ptr<ChannelGalleryChannelData> currentChannelItems;  // set by the legacy gallery
    float loadedTime = 0;
    std::shared_ptr<ExperienceAssetCollection> assetCollection;
    std::shared_ptr<ExperienceInfo> currentExperienceInfo;
    std::shared_ptr<engine::AssetBundle> currentLoadedAssetBundle;  // the in-place path's bundle

    // ---- life cycle
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- operations
    [[nodiscard]] std::string GetAppString() const { return "Velmora_" + version; }
    void CreateAppManager();
    static void SetError(std::string newError) { newErrorString = std::move(newError); }
    void CheckForErrors();
    void OnError(const std::string& errorString);
    // Clears the current experience and unloads what was loaded for it.
    void UnloadExperience();
    // ---- the loading pipeline of the menu scene
    // Shows the loading menu, stages the record for the viewing scene and has its bundle
    // downloaded into the cache; the viewing scene follows when the bundle is on disk.
    void LoadExperience(std::shared_ptr<ExperienceMenuObject> experienceToLoad);
    // "cached" or "downloaded": either way the bundle is on disk.
    void OnExperienceAssetBundleDownloaded(const std::string& result);
    void CancelExperienceDownload();
    // Stages bytes from the developer live link as the "preview" record.
    void LoadPreviewZORV(const std::vector<uint8_t>& zorvBytes);
    // Unloads and goes back to the menu scene through staging.
    void LeaveExperience();
    void ClearMenuFromMemory();
    // ---- module loading of the in-place path (the viewer's is the live one)
    std::vector<std::shared_ptr<ExperienceModule>> SetModuleOrder(
        std::vector<std::shared_ptr<ExperienceModule>>& modules);
    // Loads the modules of the bundle in currentLoadedAssetBundle.
    void LoadExperienceModulesRoutine(engine::GameObject& experienceAnchor);
    [[nodiscard]] const engine::GameObject* GetModuleTemplate(std::string_view moduleName) const;
    void OnExperienceLoaded();
    void CheckForUpdate();
    engine::Routine CheckForUpdateRoutine();
    void CheckMinimumVersion(const std::string& minimumVersionString);
    void CheckForNextAction();
    void CheckForOrientationChange();
    void ToggleProductionServer();
    void OnScanButton();
    void OnShareButton();
    engine::Routine ShareScreenshotRoutine();
    void ShareCallback(bool completed, const std::string& activityType, const std::string& error);
    void ShareCallback(bool success, const std::string& message);
    void PlayDebugSound();
    // ---- image tracking of the in-place path: it tracks nothing; these keep the timing the
    // path's callers expect (the viewer's AR manager does the real set-up)
    // One frame.
    engine::Routine SetupImageTrackingRoutine(std::string slug);
    // One second.
    engine::Routine AddARcoreTrackingImage(std::string name,
                                           std::shared_ptr<engine::Texture2D> image, float size);
    void _OnTrackingFound();
    void _OnTrackingLost();
    void PlaceObject(const engine::Vector3& position, const engine::Quaternion& rotation);
    void OnLowMemory();

    // ---- the legacy panel menu's in-place path (errors on its error panel, else the queue)
    // The item of that id in currentChannelItems; "Couldn't find channel item with id: {id}"
    // when there is none.
    void LoadExperience(const std::string& experienceId, bool isCustom);
    // "brand.experience": looked up by keywords, then loaded as a custom item.
    void LoadExperienceByCode(const std::string& inputCode);
    engine::Routine LoadExperienceByCodeRoutine(std::string inputCode);
    engine::Routine LoadExperienceRoutine(ChannelGalleryChannelData::Experience experienceToLoad,
                                          bool isCustom);
    void ShowPanelError(const std::string& text);

    // ---- codes, keywords and links (docs/codes.md)
    using Arguments = std::map<std::string, std::string>;
    using IdCallback = std::function<void(const std::string& id)>;
    static constexpr const char* kServerSwitchCode = "#ssujbe";
    // Every code source ends here: typed, scanned, linked or pushed.
    void ProcessCode(const std::string& codeToProcess);
    void ProcessArguments(const std::string& argumentStr);
    // No arguments: the stored return URL goes (it only lives for the load that carried it).
    void HandleArguments(const Arguments* args = nullptr);
    void GetObjectFromCode(const std::string& fullCode);
    engine::Routine GetObjectFromCodeRoutine(std::string fullCode);
    void ParseCodePayload(const std::string& jsonPayload);
    void LoadExperienceFromJson(const std::string& json);
    void LoadExperienceFromId(const std::string& experienceId);
    engine::Routine LoadExperienceFromIdRoutine(std::string experienceId);
    engine::Routine CheckForEpisodicRoutine(std::string channelId);
    engine::Routine GetLatestEpisodeRoutine(std::string channelId, IdCallback callback);
    void GetChannelIdFromKeyword(const std::string& channelKeyword, IdCallback callback);
    engine::Routine GetChannelIdFromKeywordRoutine(std::string channelKeyword, IdCallback callback);
    void OnReceiveChannelIdFromKeyword(const std::string& channelId);
    void GetExperienceFromKeyword(const std::string& code, IdCallback callback = {});
    engine::Routine GetExperienceFromKeywordRoutine(std::string code);

    [[nodiscard]] engine::DeviceOrientation currentOrientationForTests() const {
        return currentOrientation;
    }

  private:
    engine::DeviceOrientation currentOrientation = engine::DeviceOrientation::Portrait;
    engine::ListenerId lowMemoryListener_ = 0;
};

// Dotted version of two to four non-negative integer components; nullopt for anything else.
struct DottedVersion {
    std::vector<long long> parts;
    static std::optional<DottedVersion> Parse(const std::string& text);
    // A missing component ranks below any present one: 1.2 < 1.2.0.
    [[nodiscard]] int Compare(const DottedVersion& other) const;
};

// Where the minimum-version file comes from; it is fetched with a plain GET through the
// engine's web layer (http or https).
struct MinimumVersionSource {
    static std::string overrideUrl;  // set by the host's --min-version-url
};

}  // namespace velmora
