/*
 * Takes the staged experience from its asset bundle to a placed object in the AR scene, and back
 * to the menu. Start loads the bundle, and its callback instantiates the anchor, builds a preview
 * copy for SLAM and starts SetupRoutine. That routine loads the side assets, then starts the AR
 * session, then loads the modules. PlaceObject or OnImageAnchor puts the result on show, restores
 * the sound and fires onExperiencePlaced. Modules reach the viewer through Host, which is
 * installed from Awake to OnDestroy.
 */
#include "core/ExperienceViewer.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unordered_set>

#include "ModuleLoading.h"
#include "backend/ArcClient.h"
#include "backend/CatalogueRecords.h"
#include "core/ARManager.h"
#include "core/Velm.h"
#include "engine/assets/AssetBundle.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/media/AudioListener.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/Canvas.h"
#include "modules/ModuleHost.h"
#include "spine/AppManager.h"
#include "spine/MenuPresenter.h"
#include "spine/SceneDirector.h"
#include "spine/SettingsKeys.h"
#include "storage/CacheManager.h"
#include "storage/ExperienceAssetCollection.h"
#include "storage/FileManager.h"
#include "zorv/CameraViewBounded.h"
#include "zorv/NavigationGuidance/NavigationGuide.h"

namespace velmora {

engine::Ref<ExperienceViewer> ExperienceViewer::_instance;
std::shared_ptr<ExperienceMenuObject> ExperienceViewer::currentlyLoadedExperienceInfo;
ExperienceInfo::ARType ExperienceViewer::currentARType = ExperienceInfo::ARType::SLAM;
engine::Event<> ExperienceViewer::onExperiencePlaced;
engine::Event<engine::DeviceOrientation> ExperienceViewer::onOrientationChanged;
engine::Event<> ExperienceViewer::onExperienceFinishedLoading;
engine::Event<> ExperienceViewer::onTrackingFound;
engine::Event<> ExperienceViewer::onTrackingLost;
engine::Ref<PreviewExperience> PreviewExperience::instance;

namespace {

void QueueError(const std::string& text) {
    // Errors go through the app manager, which shows them on the menu. A scene run without one
    // still gets them into the log.
    if (auto* app = AppManager::Instance()) {
        app->SetError(text);
    } else {
        engine::Log::Error(text);
    }
}

void SetActive(const engine::Ref<engine::GameObject>& g, bool on) {
    if (auto* o = g.get()) o->SetActive(on);
}

void ReportMissingTransform(const std::string& name) {
    const std::string text = "Couldn't find transform: " + name;
    engine::Log::Error(text);
    QueueError(text);
}

engine::Transform* MainCameraTransform() {
    // The engine's main camera comes first. The installed module host is asked only when there is
    // none, and its answer may be null too.
    if (auto* cam = engine::Camera::main()) return cam->transform();
    return ModuleHost::Current().MainCamera();
}

}  // namespace

// The modules' view of this viewer: "[UI]" names, the shown record, the viewer itself.
struct ExperienceViewer::Host : ModuleHost {
    // A Ref rather than a raw pointer, so the accessors below return null or an empty value once
    // the viewer is destroyed.
    engine::Ref<velmora::ExperienceViewer> viewer;
    [[nodiscard]] engine::Component* ExperienceViewer() const override { return viewer.get(); }
    [[nodiscard]] engine::Transform* CustomCanvas() const override {
        auto* v = viewer.get();
        return v ? v->customCanvasTransform.get() : nullptr;
    }
    [[nodiscard]] const engine::serialize::Json* CurrentExperienceProperties() const override {
        // The velmora:: prefix is needed: inside Host the plain name ExperienceViewer means the
        // accessor function above, not the class.
        auto& record = velmora::ExperienceViewer::currentlyLoadedExperienceInfo;
        // Points into the shared record, so the result holds only while that record is loaded.
        // Callers should not keep it.
        return record ? &record->properties : nullptr;
    }
    [[nodiscard]] engine::Event<>* ExperiencePlaced() const override {
        return &velmora::ExperienceViewer::onExperiencePlaced;
    }
    // The tracking inputs follow the controller's events and the viewer's own relays, so image
    // tracking in the viewing scene reaches them too (docs/interactions.md).
    [[nodiscard]] std::vector<engine::Event<>*> TrackingFound() const override {
        return {&Velm::onTrackingFound, &velmora::ExperienceViewer::onTrackingFound};
    }
    [[nodiscard]] std::vector<engine::Event<>*> TrackingLost() const override {
        return {&Velm::onTrackingLost, &velmora::ExperienceViewer::onTrackingLost};
    }
    [[nodiscard]] std::string StagedExperienceId() const override {
        // Reads the record chosen for the next viewing, while CurrentExperienceId below reads the
        // one being shown. The two can differ, for example after a failed load has reset the
        // current record.
        auto& staged = SceneDirector::stagedExperienceInfo;
        return staged ? staged->id : std::string();
    }
    void SubmitInExperienceEventTrigger(std::string_view experienceId,
                                        std::string_view analyticsId) const override {
        ArcClient::SubmitInExperienceEventTrigger(experienceId, analyticsId);
    }
    void SubmitExperienceEventWebLinkTrigger(std::string_view url) const override {
        ArcClient::SubmitExperienceEventWebLinkTrigger(url);
    }
    [[nodiscard]] std::string CurrentExperienceId() const override {
        auto& record = velmora::ExperienceViewer::currentlyLoadedExperienceInfo;
        return record ? record->id : std::string();
    }
    [[nodiscard]] std::optional<std::string> CurrentStreamUrl() const override {
        auto& record = velmora::ExperienceViewer::currentlyLoadedExperienceInfo;
        // No stream information gives nullopt, which a caller can tell apart from a stream whose
        // address is an empty string.
        if (!record || !record->streamInfo) return std::nullopt;
        return record->streamInfo->url;
    }
    [[nodiscard]] const engine::GameObject* ModuleTemplate(std::string_view name) const override {
        auto* v = viewer.get();
        return v ? v->GetModuleTemplate(name) : nullptr;
    }
    [[nodiscard]] std::string SaveLocalTempFile(const std::vector<std::uint8_t>& bytes,
                                                const std::string& name) const override {
        auto* v = viewer.get();
        return v ? v->SaveLocalTempFile(bytes, name) : std::string();
    }
    void SubmitExperienceAnswered(const engine::serialize::Json& payload) const override {
        ArcClient::SubmitExperienceAnsweredTrigger(payload);
    }
    void SubmitExperienceCompletedQuiz(const engine::serialize::Json& payload) const override {
        ArcClient::SubmitExerienceCompletedQuizTrigger(payload);
    }
    [[nodiscard]] int SecondsSinceExperienceLoad() const override {
        return ArcClient::GetSecondsSinceExperienceLoad();
    }
};

// ---- PreviewExperience

void PreviewExperience::Initialize(engine::Transform* anchor, engine::Transform* arExperienceAnchor,
                                   std::vector<std::string> blacklist) {
    // Stores the preview's root and the real experience's root side by side. FindTransformByName
    // searches only the first of them, so names resolve to preview parts.
    experienceAnchor = anchor;
    aRExperienceAnchor = arExperienceAnchor;
    previewBlacklist = std::move(blacklist);
}

engine::Transform* PreviewExperience::FindTransformByName(std::string_view nameToFind) const {
    const std::string name(nameToFind);
    auto* root = experienceAnchor.get();
    // The bracketed names are reserved and are tested before the hierarchy search. "[root]" may
    // return null without a report when no anchor is set; other failed lookups are reported.
    if (name == "[root]") return root;
    if (name == "[user]") return MainCameraTransform();
    engine::Transform* found = root ? root->Find(name) : nullptr;
    if (!found) ReportMissingTransform(name);
    return found;
}

// ---- life cycle

void ExperienceViewer::Awake() {
    _instance = this;
    host_ = std::make_shared<Host>();
    host_->viewer = this;
    // ModuleHost gets a plain pointer while host_ keeps the ownership. OnDestroy must therefore
    // uninstall it before host_ goes away with the viewer.
    ModuleHost::Install(host_.get());
    // Silent until placed: nothing of the experience may be heard before it is on show.
    engine::AudioListener::volume = 0;
    if (auto* d = menuDirector.get()) d->ShowMenu(MenuId::loadingMenu);
    SetActive(navigationGuidanceArrowGO, false);
}

void ExperienceViewer::Start() {
    // Nothing staged means the scene was opened without a choice from the menu, so it stays on the
    // loading menu.
    if (!SceneDirector::stagedExperienceInfo) return;
    auto* app = AppManager::Instance();
    // Preview bytes held by the app manager take precedence over the normal load of the staged
    // record.
    if (app && !app->previewExperienceBytes.empty()) {
        LoadPreviewExperience();
    } else {
        LoadExperience();
    }
}

void ExperienceViewer::Update() {
    CheckForOrientationChange();
}

void ExperienceViewer::OnDestroy() {
    // The silence is the viewer's: an experience left before placement must not mute the menus.
    engine::AudioListener::volume = 1;
    // Another viewer may have installed its host or taken the instance before this one is
    // destroyed. Both are released only if they still belong to this viewer.
    if (&ModuleHost::Current() == host_.get()) ModuleHost::Install(nullptr);
    if (_instance.get() == this) _instance = nullptr;
}

// ---- loading

void ExperienceViewer::LoadExperience() {
    currentlyLoadedExperienceInfo = SceneDirector::stagedExperienceInfo;
    if (!currentlyLoadedExperienceInfo) return;
    // The load may finish after the scene has been left. The Ref tells the callback whether the
    // viewer still exists, where a captured this would dangle.
    engine::Ref<ExperienceViewer> self(this);
    engine::Ref<MenuPresenter> menus = menuDirector;
    currentlyLoadedExperienceInfo->experienceAsset.Load(
        [self](std::shared_ptr<engine::AssetBundle> bundle, const std::string& result) {
            if (auto* v = self.get()) {
                v->OnExperienceAssetBundleLoaded(std::move(bundle), result);
            } else if (bundle) {
                bundle->Unload(true);  // the viewer went while the bundle loaded
            }
        },
        [menus](bool downloading, float progress) {
            // Progress goes straight to the menu through its own Ref, so it does not depend on the
            // viewer being there.
            if (auto* m = menus.get()) m->SetLoadingProgress(downloading, progress);
        });
}

void ExperienceViewer::LoadPreviewExperience() {
    engine::Log::Info("Loading preview experience");
    currentlyLoadedExperienceInfo = SceneDirector::stagedExperienceInfo;
    auto* app = AppManager::Instance();
    if (!currentlyLoadedExperienceInfo || !app) return;
    engine::Ref<ExperienceViewer> self(this);
    engine::Ref<MenuPresenter> menus = menuDirector;
    // The bytes are already in memory, so this load takes them from the app manager. Its callbacks
    // follow the same rules as in LoadExperience, including unloading a bundle that arrives too
    // late.
    currentlyLoadedExperienceInfo->experienceAsset.LoadAsPreview(
        app->previewExperienceBytes,
        [self](std::shared_ptr<engine::AssetBundle> bundle, const std::string& result) {
            if (auto* v = self.get()) {
                v->OnExperienceAssetBundleLoaded(std::move(bundle), result);
            } else if (bundle) {
                bundle->Unload(true);
            }
        },
        [menus](bool downloading, float progress) {
            if (auto* m = menus.get()) m->SetLoadingProgress(downloading, progress);
        });
}

void ExperienceViewer::OnExperienceAssetBundleLoaded(std::shared_ptr<engine::AssetBundle> bundle,
                                                     const std::string& result) {
    // Cleared whether the load worked or not. Otherwise the next visit to this scene would open
    // the preview again instead of the chosen experience.
    if (auto* app = AppManager::Instance()) app->previewExperienceBytes.clear();
    if (!bundle) {
        // Dropping the record makes Host report no current experience, rather than one that did
        // not load.
        currentlyLoadedExperienceInfo.reset();
        QueueError("Couldn't load asset bundle: " + result);
        return;
    }
    // Stored before the content is checked, so that UnloadExperience can release the bundle even
    // when it turns out to be invalid.
    currentLoadedAssetBundle_ = bundle;
    // The two asset names are a contract with whatever builds the bundles: the descriptor is
    // "Data" and the object tree is "AnchorForAR".
    auto info = bundle->LoadAsset<ExperienceInfo>("Data");
    auto anchorTemplate = info ? bundle->LoadAsset<engine::GameObject>("AnchorForAR") : nullptr;
    if (!info || !anchorTemplate) {
        QueueError("Invalid zorv file");
        return;
    }
    // The viewer follows the descriptor, so the view menu picks the overlay for its kind.
    currentARType = info->arType;
    // Set before the anchor goes live and the session starts, so a picture found early is kept by
    // OnImageAnchor instead of being placed without its modules.
    awaitingModules_ = true;
    auto* anchor = arAnchor.get();
    if (!anchor) {
        engine::Log::Error("No AR anchor is set on the viewer");
        return;
    }
    anchor->SetActive(true);
    SetOrientation(info->orientation);
    // Instantiated under the AR anchor, so moving that anchor moves the whole experience.
    // PlaceObject and OnImageAnchor rely on this.
    engine::GameObject* instance = engine::Instantiate(*anchorTemplate, anchor->transform());
    currentExperienceAnchorT_ = instance->transform();
    instance->name = "ExperienceAnchor";
    // Done before the preview copy and before setup, so unwanted listeners and canvases are off by
    // the time modules load.
    PurgeUnwantedComponents(*instance);

    // The root is created for every kind, but gets a parent and content only for SLAM, where the
    // user picks the spot. Image tracking places the experience on the picture itself.
    engine::GameObject* previewRoot = engine::GameObject::Create("ExperienceAnchor_preview");
    if (info->arType == ExperienceInfo::ARType::SLAM) {
        engine::Log::Info("Creating preview for placement");
        // The false keeps the local pose, so the preview sits at the rotator's origin and follows
        // it.
        if (auto* rotator = previewAnchorRotator.get())
            previewRoot->transform()->SetParent(rotator->transform(), false);
        try {
            BuildPreviewObject(*instance, *previewRoot, info->previewBlacklist);
            BlacklistPreview(*previewRoot, *instance, info->previewBlacklist);
        } catch (const std::exception& e) {
            // BuildPreviewObject throws when a blacklist entry does not exist. The return skips
            // SetupExperience, so neither side assets nor modules are loaded for such a bundle.
            engine::Log::Error(e.what());
            QueueError("Error creating preview meshes");
            return;
        }
    }
    SetupExperience(*instance);
}

void ExperienceViewer::PurgeUnwantedComponents(engine::GameObject& loadedExperience) {
    // A bundle may bring its own audio listeners and screen canvases. The listeners would compete
    // with the app's, and the canvases would draw over its interface; world-space canvases are
    // part of the scene and stay on.
    engine::Log::Info("Purging");
    for (auto* listener : loadedExperience.GetComponentsInChildren<engine::AudioListener>())
        listener->SetEnabled(false);
    for (auto* canvas : loadedExperience.GetComponentsInChildren<engine::Canvas>()) {
        if (canvas->enabled() && canvas->renderMode != engine::RenderMode::WorldSpace)
            canvas->SetEnabled(false);
    }
}

namespace {

void CollectActive(engine::Transform* t, std::vector<engine::Transform*>& out) {
    // Collects descendants depth first without the start itself. An inactive child is skipped
    // together with everything below it, even children that are active themselves.
    for (int i = 0; i < t->childCount(); ++i) {
        engine::Transform* c = t->GetChild(i);
        if (!c->gameObject()->activeSelf()) continue;
        out.push_back(c);
        CollectActive(c, out);
    }
}

void CopyRendererSettings(const engine::Renderer& from, engine::Renderer& to) {
    to.lightProbeUsage = from.lightProbeUsage;
    to.probeAnchor = from.probeAnchor;
    to.shadowCastingMode = from.shadowCastingMode;
    to.receiveShadows = from.receiveShadows;
    to.motionVectorGenerationMode = from.motionVectorGenerationMode;
}

void PlaceLike(engine::Transform& copy, const engine::Transform& source) {
    copy.SetPositionAndRotation(source.position(), source.rotation());
    // The copies lie flat under the preview root, so the source's world scale becomes the local
    // one: a part scaled 3 inside a parent scaled 2 gets 6. This matches the source as long as the
    // root is not scaled.
    copy.localScale = source.lossyScale();
}

}  // namespace

void ExperienceViewer::BuildPreviewObject(engine::GameObject& loadedExperience,
                                          engine::GameObject& previewRoot,
                                          const std::vector<std::string>& previewBlacklist) {
    if (auto* p = previewAnchor.get()) {
        // Clears any pose left on the preview anchor before the copies are made, since their world
        // positions are set under the preview root.
        p->transform()->localPosition = engine::Vector3::zero();
        p->transform()->localRotation = engine::Quaternion::identity();
        p->transform()->localScale = engine::Vector3::one();
    }
    engine::Transform* root = loadedExperience.transform();
    std::unordered_set<const engine::Transform*> excluded;
    for (const std::string& path : previewBlacklist) {
        // Root->Find is not asked for an empty path, so a blank entry in the list excludes
        // nothing.
        if (path.empty()) continue;
        engine::Transform* part = root->Find(path);
        // A wrong path stops the build rather than showing a part the experience wanted hidden.
        // The caller turns the exception into an error message.
        if (!part) throw std::runtime_error("Preview blacklist entry not found: " + path);
        excluded.insert(part);
        std::vector<engine::Transform*> below;
        // The blacklisted part goes in with its active descendants. Inactive ones need no entry,
        // because the walk below skips them as well.
        CollectActive(part, below);
        excluded.insert(below.begin(), below.end());
    }
    std::vector<engine::Transform*> walk;
    CollectActive(root, walk);
    for (engine::Transform* t : walk) {
        if (excluded.count(t)) continue;
        engine::GameObject* src = t->gameObject();
        auto* renderer = src->GetComponent<engine::Renderer>();
        // Transforms without a renderer get no copy. The hierarchy is not rebuilt, and PlaceLike
        // makes up for that with world poses.
        if (!renderer) continue;
        // The copy keeps the source's name, but as a direct child of the preview root, so a nested
        // path from the source does not lead to it.
        auto* copy = engine::GameObject::Create(src->name, previewRoot.transform());
        if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(renderer)) {
            // The shared mesh of a skinned renderer is its bind pose; the copy shows it unbent.
            auto* filter = copy->AddComponent<engine::MeshFilter>();
            // The mesh is duplicated, so changing the preview's mesh leaves the loaded one alone.
            if (skinned->sharedMesh)
                filter->sharedMesh = std::make_shared<engine::Mesh>(*skinned->sharedMesh);
            auto* r = copy->AddComponent<engine::MeshRenderer>();
            // One slot per material of the source, as many as its sub-meshes at least.
            size_t slots = skinned->sharedMaterials.size();
            // With two materials and three sub-meshes this gives three slots, so the last sub-mesh
            // is drawn too.
            if (skinned->sharedMesh)
                slots = std::max(slots, static_cast<size_t>(skinned->sharedMesh->subMeshCount()));
            // The empty slots only fix the count; the loop at the end fills them with the preview
            // material.
            r->sharedMaterials.assign(slots, nullptr);
            PlaceLike(*copy->transform(), *skinned->transform());
            continue;
        }
        if (auto* meshRenderer = dynamic_cast<engine::MeshRenderer*>(renderer)) {
            auto* r = copy->AddComponent<engine::MeshRenderer>();
            // A mesh renderer without a filter is copied as it is, and has nothing to draw.
            if (auto* filter = src->GetComponent<engine::MeshFilter>()) {
                auto* f = copy->AddComponent<engine::MeshFilter>();
                if (filter->sharedMesh)
                    f->sharedMesh = std::make_shared<engine::Mesh>(*filter->sharedMesh);
            }
            CopyRendererSettings(*meshRenderer, *r);
            r->sharedMaterials.assign(meshRenderer->sharedMaterials.size(), nullptr);
        }
        PlaceLike(*copy->transform(), *t);
    }
    // Runs once all copies exist and replaces every slot, so the preview has one uniform look. The
    // true includes inactive objects.
    for (auto* r : previewRoot.GetComponentsInChildren<engine::Renderer>(true)) {
        for (auto& m : r->sharedMaterials)
            m = previewMaterial;
    }
}

void ExperienceViewer::BlacklistPreview(engine::GameObject& preAnchor,
                                        engine::GameObject& arExperienceAnchor,
                                        const std::vector<std::string>& blacklist) {
    // Hands both roots to the preview component, whose lookups work on the preview copy from here
    // on.
    if (auto* p = previewExperience.get())
        p->Initialize(preAnchor.transform(), arExperienceAnchor.transform(), blacklist);
}

void ExperienceViewer::SetupExperience(engine::GameObject& loadedExperience) {
    // The instance is passed on as a Ref, because the routine goes on over several frames and the
    // object may be destroyed in between.
    StartRoutine(SetupRoutine(&loadedExperience));
    engine::Log::Info("SETTING UP EXP");
}

engine::Routine ExperienceViewer::SetupRoutine(engine::Ref<engine::GameObject> loadedExperience) {
    // Without a descriptor there is nothing to set up. This also covers a bundle that was unloaded
    // before the routine got to run.
    auto info = moduleloading::DescriptorOf(currentLoadedAssetBundle_);
    if (!info) co_return;
    co_await LoadAssetsRoutine();
    // The error menu is up; loading modules would put the view menu over it.
    if (assetsFailed_) co_return;
    engine::Log::Info("Experience mode: " + std::to_string(static_cast<int>(info->arType)));
    // The picture library is built from the side assets just loaded.
    if (auto* ar = arManager.get()) ar->InitializeARSession(*info);
    // Leaves one frame between starting the AR session and loading the modules. The instance is
    // fetched again afterwards, as it may have gone during the waits.
    co_await engine::NextFrame{};
    auto* instance = loadedExperience.get();
    if (!instance) co_return;
    LoadExperienceModulesRoutine(*instance);
    // The guide object is switched off for image tracking once module loading has been called. An
    // empty name means the experience has no guide, and skipping it avoids a missing-transform
    // error.
    if (info->arType == ExperienceInfo::ARType::imageTracking && !info->imageTargetGuide.empty()) {
        if (auto* guide = FindTransformByName(info->imageTargetGuide, instance->transform()))
            guide->gameObject()->SetActive(false);
    }
}

engine::Routine ExperienceViewer::LoadAssetsRoutine() {
    engine::Log::Info("Loading experience assets");
    // Reset on each run, so a failure in an earlier experience does not stop SetupRoutine for this
    // one.
    assetsFailed_ = false;
    auto collection = std::make_shared<ExperienceAssetCollection>();
    // Published before the first wait, so a reader in the meantime sees an empty collection rather
    // than the previous experience's assets.
    assetCollection = collection;
    // The local copy keeps the record alive across the waits, even if the static one is reset or
    // replaced meanwhile.
    auto record = currentlyLoadedExperienceInfo;
    if (!record) co_return;
    const std::string bundleId = record->experienceAsset.id;
    engine::Log::Info("Loading assets for: " + bundleId);
    auto& pool = CacheManager::Instance().experiencesCachePool;
    std::string body = "preview";
    // A preview has no entry on the server, so no request is made and no targets are read from an
    // answer. The placeholder body serves the log line only.
    if (record->id == "preview") {
        engine::Log::Info("json is preview");
    } else {
        auto request = ArcClient::GetExperienceWebRequest(record->id);
        engine::Log::Info("Sending request: " + request->url());
        request->Send();
        co_await request;
        engine::Log::Info("Request finished");
        if (request->failed()) {
            engine::Log::Info("Request errored");
            engine::Log::Error(request->error());
            // When the request fails, the locally stored catalogue may still know the side assets,
            // which lets an experience open offline. If it does not, assetsFailed_ makes
            // SetupRoutine stop before the modules.
            if (!collection->LoadFromCatalogue(bundleId)) {
                engine::Log::Info("Failed to load from catalogue");
                QueueError("Error getting experience data for assets: " + request->error());
                assetsFailed_ = true;
                co_return;
            }
            engine::Log::Info("Loaded from catalogue");
            co_await collection->LoadAssetsRoutine();
            // The offline path ends here without CleanUpCacheFolder, so cached files are left in
            // place while the server cannot be reached.
            pool.UpdateExperienceCacheFolderSize(*collection);
            co_return;
        }
        engine::Log::Info("Request didn't error");
        body = request->text();
    }
    engine::Log::Info("Experience json fetched: " + engine::LogExcerpt(body));
    if (record->id != "preview") {
        engine::serialize::Json json;
        // An answer that does not parse is logged but is not a failure: loading goes on with no
        // targets added, and assetsFailed_ stays false.
        if (engine::serialize::ParseJson(body, json)) {
            collection->AddTargetsFromExperienceJson(json);
        } else {
            engine::Log::Error("The experience answer is not JSON; it has no side assets");
        }
    }
    // Runs after the targets are known and before loading, since the collection tells which files
    // belong to this experience.
    pool.CleanUpCacheFolder(*collection, bundleId);
    engine::Log::Info("Asset count: " + std::to_string(collection->assets.size()));
    co_await collection->LoadAssetsRoutine();
    // Updated last, when newly loaded files are in the folder and count towards its size.
    pool.UpdateExperienceCacheFolderSize(*collection);
}

engine::Transform* ExperienceViewer::FindTransformByName(std::string_view nameToFind,
                                                         engine::Transform* experienceAnchor) {
    const std::string name(nameToFind);
    engine::Log::Info("Looking for " + name);
    if (!experienceAnchor) {
        engine::Log::Error("experienceAnchor not set");
        return nullptr;
    }
    // The reserved names are compared as a whole, before any path search. "[UI]" can return null
    // without a report when no custom canvas is set.
    if (name == "[root]") return experienceAnchor;
    if (name == "[user]") return MainCameraTransform();
    if (name == "[UI]") return customCanvasTransform.get();
    engine::Transform* found = nullptr;
    if (name.find("[UI]/") != std::string::npos) {
        std::string path = name;
        // Removes the marker, five characters long: "[UI]/Panel/Title" becomes "Panel/Title" and
        // is searched under the custom canvas instead of the experience.
        for (size_t at; (at = path.find("[UI]/")) != std::string::npos;)
            path.erase(at, 5);
        if (auto* canvas = customCanvasTransform.get()) found = canvas->Find(path);
    } else {
        found = experienceAnchor->Find(name);
    }
    if (!found) ReportMissingTransform(name);
    return found;
}

std::string ExperienceViewer::SaveLocalTempFile(const std::vector<uint8_t>& fileBytes,
                                                const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(engine::Application::persistentDataPath()) / "cache" / "temp";
    // A module names the file; it must stay a plain name inside the temporary folder.
    const fs::path file(name);
    // A name such as "a/b.png" has a parent path and is refused, as are the dot names. Callers get
    // an empty string for this and for a failed write, so they must test the result before using
    // it as a path.
    if (name.empty() || file.has_parent_path() || file.is_absolute() || name == "." ||
        name == "..") {
        engine::Log::Error("Not a file name for a temporary file: " + name);
        return {};
    }
    std::error_code ec;
    // The error code overload does not throw; a failure is remembered in ec and checked after the
    // write. A folder that already exists is not an error.
    fs::create_directories(folder, ec);
    const fs::path path = folder / file;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(fileBytes.data()),
              static_cast<std::streamsize>(fileBytes.size()));
    // Closing flushes the buffer, so a full disk shows up in the stream state tested next. An
    // earlier test could miss it.
    out.close();
    if (ec || !out) {
        engine::Log::Error("Could not write file: " + path.string());
        return {};
    }
    return path.string();
}

void ExperienceViewer::UnloadExperience() {
    // A waiting picture anchor and the wait itself are dropped with the experience, so that the
    // next one does not inherit them.
    awaitingModules_ = false;
    pendingImageAnchor_ = nullptr;
    currentExperienceInfo.reset();
    // The bundle is moved out of the field first, so nothing reading the field during Unload finds
    // a bundle that is being torn down. An empty field makes the call harmless to repeat.
    if (auto bundle = std::move(currentLoadedAssetBundle_)) bundle->Unload(true);
    currentLoadedAssetBundle_.reset();
}

// ---- viewing

void ExperienceViewer::SetOrientation(ExperienceInfo::Orientation newOrientation) {
    using engine::Screen;
    using O = ExperienceInfo::Orientation;
    bool portrait = false, landscape = false;
    engine::ScreenOrientation set{};
    switch (newOrientation) {
        case O::auto_:
            engine::Log::Info("Auto orientation");
            portrait = landscape = true;
            set = engine::ScreenOrientation::AutoRotation;
            break;
        case O::portrait:
            engine::Log::Info("portrait orientation");
            portrait = true;
            set = engine::ScreenOrientation::Portrait;
            break;
        case O::landscape:
            engine::Log::Info("landscape orientation");
            landscape = true;
            set = engine::ScreenOrientation::LandscapeLeft;
            break;
        // An unknown value leaves the screen settings untouched.
        default:
            return;
    }
    // The allowed directions are set before the orientation itself, because AutoRotation picks
    // among them. Upside-down portrait and right landscape stay off in every mode.
    Screen::autorotateToPortrait = portrait;
    Screen::autorotateToLandscapeLeft = landscape;
    Screen::autorotateToPortraitUpsideDown = false;
    Screen::autorotateToLandscapeRight = false;
    Screen::SetOrientation(set);
}

void ExperienceViewer::PlaceObject() {
    // The rotator carries the preview, so its pose is where the user saw the experience. Without
    // one it goes to the world origin.
    if (auto* r = previewAnchorRotator.get()) {
        PlaceObject(r->transform()->position(), r->transform()->rotation());
    } else {
        PlaceObject(engine::Vector3::zero(), engine::Quaternion::identity());
    }
}

void ExperienceViewer::PlaceObject(const engine::Vector3& position,
                                   const engine::Quaternion& rotation) {
    // A second call does nothing until LeaveExperience resets the flag, so the event and the
    // analytics trigger are sent once per placement here.
    if (hasPlaced) return;
    if (auto* a = arAnchor.get()) {
        a->transform()->SetPositionAndRotation(position, rotation);
        a->SetActive(true);
    }
    hasPlaced = true;
    auto info = currentExperienceInfo;
    if (info && info->arType == ExperienceInfo::ARType::SLAM) {
        const std::string& target = info->navigationGuidanceTarget;
        // No target is a normal case and just hides the arrow. A named target without a renderer
        // is an error, because the guide needs the renderer's bounds.
        if (target.empty()) {
            SetActive(navigationGuidanceArrowGO, false);
        } else {
            engine::Transform* t = FindTransformByName(target, currentExperienceAnchorT_.get());
            auto* renderer = t ? t->gameObject()->GetComponent<engine::Renderer>() : nullptr;
            if (renderer) {
                if (auto* guide = navigationGuidance.get()) {
                    // The guide gets its target before its object is switched on, so it does not
                    // run a frame without one.
                    guide->SetTarget(std::make_shared<ZORV::CameraViewBounded>(renderer));
                    guide->gameObject()->SetActive(true);
                }
                SetActive(navigationGuidanceArrowGO, true);
            } else {
                QueueError("No Renderer found on " + target +
                           " to use as Navigation Guidance Target");
            }
        }
    }
    // The preview is hidden before the event goes out, so listeners see the real experience on its
    // own. The sound comes back after them, so what they start is heard from then on.
    SetActive(previewAnchor, false);
    onExperiencePlaced.Invoke();
    engine::AudioListener::volume = 1;
    ArcClient::SubmitPlaceExperienceTrigger();
}

void ExperienceViewer::OnImageAnchor(engine::GameObject& imageAnchor) {
    if (awaitingModules_) {
        engine::Log::Info("Picture found while loading; placing once loaded");
        // Keeps the anchor object itself for placing later. A further picture found during the
        // wait replaces it.
        pendingImageAnchor_ = &imageAnchor;
        return;
    }
    engine::Log::Info("Placing image AR");
    if (auto* a = arAnchor.get()) {
        engine::Transform* t = a->transform();
        // The anchor becomes a child of the picture, so the experience follows it as tracking
        // updates its pose. The rotation is set in world space after parenting; set before, it
        // would be taken relative to the picture.
        t->SetParent(imageAnchor.transform(), false);
        t->localPosition = engine::Vector3::zero();
        // Upright in the world whatever the picture's tilt.
        t->SetRotation(engine::Quaternion::identity());
        a->SetActive(true);
    }
    // Unlike PlaceObject this does not test hasPlaced, so a new image anchor moves the experience
    // over and fires the event again.
    hasPlaced = true;
    onExperiencePlaced.Invoke();
    engine::AudioListener::volume = 1;
    ArcClient::SubmitPlaceExperienceTrigger();
}

void ExperienceViewer::_OnTrackingFound() {
    engine::Log::Info("Tracking Found Input in Velm");
    // Passes the input on to the event that Host lists in TrackingFound, which is how it reaches
    // the modules.
    onTrackingFound.Invoke();
}

void ExperienceViewer::_OnTrackingLost() {
    engine::Log::Info("Tracking Lost Input in Velm");
    onTrackingLost.Invoke();
}

void ExperienceViewer::CheckForOrientationChange() {
    using engine::DeviceOrientation;
    const DeviceOrientation now = engine::Device::orientation();
    // Two changes count: portrait to left landscape, and anything else back to portrait. Other
    // readings return early and leave currentOrientation_ alone, so going from portrait through an
    // unlisted position back to portrait reports nothing.
    const bool toLandscape = currentOrientation_ == DeviceOrientation::Portrait &&
                             now == DeviceOrientation::LandscapeLeft;
    const bool toPortrait =
        currentOrientation_ != DeviceOrientation::Portrait && now == DeviceOrientation::Portrait;
    if (!toLandscape && !toPortrait) return;
    currentOrientation_ = now;
    onOrientationChanged.Invoke(now);
}

void ExperienceViewer::LeaveExperience() {
    hasPlaced = false;
    // Unloaded before the return address is opened, as that may send the app to the background
    // before the scene change has taken effect.
    UnloadExperience();
    // Kept: the next code entry or channel-page choice deletes it, so a second visit opens it too.
    if (engine::StoredSettings::HasKey(keys::return_url))
        engine::Application::OpenURL(engine::StoredSettings::GetString(keys::return_url));
    SceneDirector::ChangeScene(SceneDirector::Scenes::menu);
}

void ExperienceViewer::PrintObjInfo() {
    auto* a = arAnchor.get();
    if (!a) return;
    // The true includes inactive renderers, so hidden parts of the experience are listed too.
    for (auto* r : a->GetComponentsInChildren<engine::Renderer>(true)) {
        auto m = r->sharedMaterial();
        std::string line = "Experience renderer: " + r->gameObject()->name;
        line += "\n Material: " + (m ? m->name : std::string("none"));
        line += "\n Shader: " + (m ? m->shader : std::string("none"));
        line += "\n Supported: " + std::string(m ? "true" : "false");
        line += "\n renderQueue: -1";
        line += "\n hideFlags: 0";
        line += "\n maximumLOD: 0";
        engine::Log::Info(line);
    }
    for (auto* f : a->GetComponentsInChildren<engine::MeshFilter>(true)) {
        const auto& mesh = f->sharedMesh;
        // A filter without a mesh is listed as "none" with 0 vertices, which makes an asset that
        // did not load stand out in the log.
        engine::Log::Info("Experience MeshFilter: " + (mesh ? mesh->name : std::string("none")) +
                          " - " + std::to_string(mesh ? mesh->vertices.size() : 0));
    }
}

void ExperienceViewer::ResetShaders() {
    auto* a = arAnchor.get();
    if (!a) return;
    for (auto* r : a->GetComponentsInChildren<engine::Renderer>(true)) {
        // Writes to the shared material, so other renderers using the same one change with it.
        // Renderers without a material are skipped.
        if (auto m = r->sharedMaterial()) m->shader = "Standard";
    }
}

}  // namespace velmora
