/*
 * Holds app-wide state across scene changes and carries error text to the menu on show. Text left
 * in newErrorString is picked up by the next Update, logged and passed to the MenuPresenter that
 * OnSceneLoaded found last. Network changes go out through a static event, and Awake works out one
 * scale factor from the screen's shape.
 */
#include "spine/AppManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "spine/MenuPresenter.h"
#include "spine/SceneDirector.h"

namespace velmora {

engine::Ref<AppManager> AppManager::_instance;
engine::Event<bool> AppManager::networkChanged;

namespace {
std::string FloatText(float v) {
    // to_string gives six decimals: 0.5625 arrives as "0.562500" and loses two zeros, while 1.0
    // shrinks to "1." and then loses the point.
    std::string s = std::to_string(v);
    // Trim the fixed six decimals to the shortest form a log reader expects ("0.5625").
    while (s.size() > 1 && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}
}  // namespace

void AppManager::Awake() {
    engine::Log::Info("AppManager awake");
    _instance = this;
    gameObject()->DontDestroyOnLoad();
    DetectAspectRatioScale();
}

void AppManager::OnEnable() {
    sceneLoadedListener_ =
        engine::SceneManager::sceneLoaded().Add([this](engine::Scene& s) { OnSceneLoaded(s); });
}

void AppManager::OnDisable() {
    engine::SceneManager::sceneLoaded().Remove(sceneLoadedListener_);
}

void AppManager::Update() {
    if (newErrorString.empty()) return;
    std::string text = std::move(newErrorString);
    // A moved-from string has no guaranteed content, so it is cleared by hand. Clearing before
    // OnError also keeps an error raised during the call for the next frame.
    newErrorString.clear();
    OnError(text);
}

void AppManager::OnSceneLoaded(engine::Scene& scene) {
    // The staging scene is only passed through, so the presenter search waits for the scene after
    // it.
    if (scene.buildIndex() == SceneDirector::kStagingBuildIndex) return;
    auto directors = engine::FindObjectsOfType<MenuPresenter>();
    if (directors.size() > 1) {
        engine::Log::Info("TOO MANY MENUDIRECTORS IN SCENE!");
    } else if (directors.empty()) {
        engine::Log::Info("NO MENUDIRECTORS IN SCENE!");
    } else {
        menuDirector_ = directors.front();
    }
}

void AppManager::OnError(const std::string& errorString) {
    engine::Log::Error(errorString);
    if (auto* d = menuDirector_.get()) d->OnError(errorString);
}

void AppManager::OnButton_ConfirmError() {
    switch (SceneDirector::currentScene) {
        case SceneDirector::Scenes::viewExperience:
            SceneDirector::ChangeScene(SceneDirector::Scenes::menu);
            break;
        case SceneDirector::Scenes::menu:
            if (auto* d = menuDirector_.get()) d->ReturnToPreviousMenu();
            break;
        case SceneDirector::Scenes::captureAR:
            break;
    }
}

void AppManager::_OnNetworkChange(bool nowOffline) {
    if (nowOffline == isOffline) return;
    isOffline = nowOffline;
    networkChanged.Invoke(nowOffline);
}

void AppManager::DestroyThing(engine::Object* obj) {
    engine::Destroy(obj);
}

void AppManager::DetectAspectRatioScale() {
    const float aspect =
        static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    engine::Log::Info("Aspect: " + FloatText(aspect));
    // Width over height: 1536x2048 gives 0.75 and factor 0.5, 1080x1920 gives 0.5625 and 0.85,
    // 1080x2340 gives about 0.46 and 1.0.
    if (aspect > 0.74f) {
        aspectScaleFactor = 0.5f;
    } else if (aspect > 0.55f) {
        aspectScaleFactor = 0.85f;
    } else {
        aspectScaleFactor = 1.0f;
    }
}

}  // namespace velmora
