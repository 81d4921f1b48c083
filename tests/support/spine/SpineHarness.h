#pragma once
// A fresh app "process" for tests of the layers below the controller: clean class-level state
// of the spine, a temporary data root with its stored settings, and a running "menu" scene that
// holds the surviving app manager (the error queue) so routines and queued errors work as in the
// app. Scene changes need the controller's staging scene: tests that change scenes are whole-app
// tests.
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/settings/StoredSettings.h"
#include "spine/AppManager.h"
#include "spine/SpineState.h"
#include "support/AppNames.h"
#include "support/TempDir.h"

namespace testsupport {

class SpineHarness {
  public:
    explicit SpineHarness(void (*resetLayer)() = nullptr) : resetLayer_(resetLayer) {
        Reset();
        engine_ = std::make_unique<engine::Engine>(
            engine::EngineOptions{.dataRoot = dir_.str(), .deviceModel = kDeviceModel});
        engine::InstallSettingsStore(*engine_);
        engine_->RegisterScene(1, "menu", [](engine::Scene&) {
            if (!velmora::AppManager::Instance())
                engine::GameObject::Create("AppManager")->AddComponent<velmora::AppManager>();
        });
        engine_->Start(1);
    }
    ~SpineHarness() {
        engine_.reset();
        Reset();
    }

    engine::Engine& eng() { return *engine_; }
    [[nodiscard]] std::string dataRoot() const { return dir_.str(); }
    [[nodiscard]] std::string sceneName() const {
        auto* s = engine::SceneManager::GetActiveScene();
        return s ? s->name() : "";
    }

  private:
    void Reset() {
        if (resetLayer_) resetLayer_();
        velmora::ResetSpineState();
    }

    void (*resetLayer_)();
    TempDir dir_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testsupport
