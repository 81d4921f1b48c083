#pragma once
// The one object that survives every scene change: the error queue shown by the current
// scene's menu director, the network state, the developer-preview bytes, the aspect factor.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Scene;
}

namespace velmora {

class MenuPresenter;

class AppManager : public engine::Component {
  public:
    [[nodiscard]] static AppManager* Instance() { return _instance.get(); }

    std::vector<uint8_t> previewExperienceBytes;
    bool isOffline = false;
    float aspectScaleFactor = 1.0f;
    std::string newErrorString;

    // Raised with the new state when isOffline changes.
    static engine::Event<bool> networkChanged;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void SetError(std::string newError) { newErrorString = std::move(newError); }
    void OnError(const std::string& errorString);
    void OnButton_ConfirmError();
    void _OnNetworkChange(bool nowOffline);
    void DestroyThing(engine::Object* obj);
    void DetectAspectRatioScale();

    [[nodiscard]] MenuPresenter* menuDirector() const { return menuDirector_.get(); }

    static engine::Ref<AppManager> _instance;

  private:
    void OnSceneLoaded(engine::Scene& scene);
    engine::Ref<MenuPresenter> menuDirector_;
    engine::ListenerId sceneLoadedListener_ = 0;
};

}  // namespace velmora
