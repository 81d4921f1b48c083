/*
 * Runs the controller through a scene: Awake prepares the backend, the app manager and the screen,
 * Start picks up what an earlier scene left behind, and Update polls the orientation and the error
 * text every frame. The statics defined here outlive a single controller, which is how the
 * low-memory flag reaches the next one. An error text waits in newErrorString until Update takes
 * it; OnError then unloads the experience before the menu presenter is told.
 */
#include "core/Velm.h"

#include "backend/ArcClient.h"
#include "engine/assets/AssetBundle.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/media/AudioSource.h"
#include "engine/settings/StoredSettings.h"
#include "spine/AppManager.h"
#include "spine/MenuPresenter.h"
#include "spine/SceneDirector.h"
#include "spine/SettingsKeys.h"

namespace velmora {

engine::Ref<Velm> Velm::_instance;
bool Velm::isFirstBoot = true;
bool Velm::needsUpdate = false;
bool Velm::didGetLowMemory = false;
std::string Velm::newErrorString;
std::shared_ptr<ExperienceMenuObject> Velm::currentlyLoadedExperienceInfo;
std::string Velm::currentChannelJson;
engine::Event<> Velm::onExperiencePlaced;
engine::Event<engine::DeviceOrientation> Velm::onOrientationChanged;
engine::Event<> Velm::onExperienceFinishedLoading;
engine::Event<> Velm::onTrackingFound;
engine::Event<> Velm::onTrackingLost;

void Velm::Awake() {
    _instance = this;
    ArcClient::Initialize();
    CheckForUpdate();
    CreateAppManager();
    if (devBuild && statsOverlayTemplate) engine::Instantiate(*statsOverlayTemplate);
    engine::Application::targetFrameRate = 60;
    engine::Screen::sleepTimeout = engine::SleepTimeout::NeverSleep;
    if (auto* a = arAnchor.get()) a->SetActive(false);
    if (auto* o = imageRecognitionOverlay.get()) o->SetActive(false);
    // The flag is static, so a controller woken by a later scene load does not send the trigger
    // again.
    if (isFirstBoot) {
        ArcClient::SubmitOpenAppTrigger();
        isFirstBoot = false;
    }
}

void Velm::OnEnable() {
    // The handle is kept because OnDisable needs it to remove this listener, whose lambda holds a
    // pointer to this controller.
    lowMemoryListener_ = engine::Application::lowMemory().Add([this] { OnLowMemory(); });
}

void Velm::OnDisable() {
    engine::Application::lowMemory().Remove(lowMemoryListener_);
}

void Velm::Start() {
    CheckForNextAction();
    // Stored settings log a delete they cannot make; the start goes on.
    (void)engine::StoredSettings::DeleteKey(keys::LastMenuJSON);
}

void Velm::Update() {
    CheckForOrientationChange();
    CheckForErrors();
}

void Velm::OnDestroy() {}

void Velm::CreateAppManager() {
    // A manager that already exists is reused, so waking another controller does not create a
    // second one.
    if (AppManager::Instance()) return;
    if (!appManagerTemplate) {
        engine::Log::Error("No app manager template is set on the controller");
        return;
    }
    engine::Instantiate(*appManagerTemplate);
}

void Velm::CheckForErrors() {
    if (newErrorString.empty()) return;
    // Cleared before it is handled, so a text queued while handling it is kept for next frame.
    std::string text = std::move(newErrorString);
    newErrorString.clear();
    OnError(text);
}

void Velm::OnError(const std::string& errorString) {
    engine::Log::Error(errorString);
    UnloadExperience();
    if (auto* d = menuDirector.get()) d->OnError(errorString);
}

void Velm::UnloadExperience() {
    currentExperienceInfo.reset();
    // The bundle is moved to a local first and the member reset afterwards, so a second call finds
    // nothing left to unload.
    if (auto bundle = std::move(currentLoadedAssetBundle)) bundle->Unload(true);
    currentLoadedAssetBundle.reset();
}

void Velm::CheckForNextAction() {
    // Low memory takes precedence: the early return leaves a stored next action in the settings,
    // where a later Start can still read it.
    if (didGetLowMemory) {
        SetError("Not enough device memory to load experience");
        didGetLowMemory = false;
        return;
    }
    if (engine::StoredSettings::HasKey(keys::NextAction)) {
        const std::string action = engine::StoredSettings::GetString(keys::NextAction);
        // Stored settings log a delete they cannot make; the action read here is taken either way.
        (void)engine::StoredSettings::DeleteKey(keys::NextAction);
        if (action == "previewMenu") returnToPreview = true;
    }
}

void Velm::CheckForOrientationChange() {
    using engine::DeviceOrientation;
    const DeviceOrientation now = engine::Device::orientation();
    // Two changes count: Portrait to LandscapeLeft, and anything else back to Portrait. Other
    // readings leave currentOrientation alone, so Portrait, an ignored reading and then
    // LandscapeLeft still fires the event once.
    const bool toLandscape = currentOrientation == DeviceOrientation::Portrait &&
                             now == DeviceOrientation::LandscapeLeft;
    const bool toPortrait =
        currentOrientation != DeviceOrientation::Portrait && now == DeviceOrientation::Portrait;
    if (!toLandscape && !toPortrait) return;
    // Stored before the event goes out; the same reading in the next frame then matches neither
    // case.
    currentOrientation = now;
    onOrientationChanged.Invoke(now);
}

void Velm::ToggleProductionServer() {
    // Stored settings log a change they cannot make; the switch holds for this run either way.
    (void)engine::StoredSettings::DeleteKey(keys::LastChannel);
    (void)engine::StoredSettings::DeleteKey(keys::NextAction);
    const bool production = !ArcClient::production;
    ArcClient::production = production;
    (void)engine::StoredSettings::SetInt(keys::LastServer, production ? 1 : 0);
    // Placement and the loaded experience are dropped before the staging scene loads, so neither
    // carries over to the other server.
    hasPlaced = false;
    UnloadExperience();
    engine::SceneManager::LoadScene(SceneDirector::kStagingBuildIndex);
}

void Velm::OnScanButton() {
    engine::SceneManager::LoadScene(1);
}

void Velm::PlayDebugSound() {
    auto* source = debugAudioSrc.get();
    if (!source) {
        engine::Log::Warning("No debug sound is set on the controller");
        return;
    }
    source->Play();
}

void Velm::_OnTrackingFound() {
    engine::Log::Info("Tracking Found Input in Velm");
    onTrackingFound.Invoke();
}

void Velm::_OnTrackingLost() {
    engine::Log::Info("Tracking Lost Input in Velm");
    onTrackingLost.Invoke();
}

void Velm::PlaceObject(const engine::Vector3& position, const engine::Quaternion& rotation) {
    // Only the first placement counts, until LeaveExperience or ToggleProductionServer clears the
    // flag.
    if (hasPlaced) return;
    if (auto* a = arAnchor.get()) {
        // Moved before it is activated, so the anchor does not appear at its old pose.
        a->transform()->SetPositionAndRotation(position, rotation);
        a->SetActive(true);
    }
    // Set before the event, so a listener that calls PlaceObject again returns at once.
    hasPlaced = true;
    if (auto* p = previewAnchor.get()) p->SetActive(false);
    onExperiencePlaced.Invoke();
}

void Velm::OnLowMemory() {
    // The next controller tells the user why the experience went away.
    engine::Log::Warning("Low memory reported by the device");
    didGetLowMemory = true;
}

}  // namespace velmora
