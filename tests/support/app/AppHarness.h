#pragma once
// A fresh app "process" for a whole-app test: clean class-level state, a temporary data root,
// the app composed as the host composes it, and the engine started in the staging scene.
#include <memory>
#include <string>

#include "backend/BuildSettings.h"
#include "compose/AppNames.h"
#include "compose/Composition.h"
#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "menus/MenuDirector.h"
#include "support/TempDir.h"

namespace testsupport {

class AppHarness {
  public:
    explicit AppHarness(velmora::content::BuildSettings build = {}, bool start = true,
                        int screenWidth = 1080, int screenHeight = 1920)
        : build_(std::move(build)) {
        velmora::compose::ResetProcessState();
        engine_ = std::make_unique<engine::Engine>(
            engine::EngineOptions{.dataRoot = dir_.str(),
                                  .screenWidth = screenWidth,
                                  .screenHeight = screenHeight,
                                  .deviceModel = velmora::compose::kDeviceModel});
        velmora::compose::ComposeApp(*engine_, build_);
        if (start) engine_->Start();
    }
    ~AppHarness() {
        engine_.reset();
        velmora::compose::ResetProcessState();
    }

    engine::Engine& eng() { return *engine_; }
    const std::string dataRoot() const { return dir_.str(); }
    [[nodiscard]] std::string sceneName() const {
        auto* s = engine::SceneManager::GetActiveScene();
        return s ? s->name() : "";
    }
    // Steps until the active scene has this name; false after `maxFrames`.
    bool RunUntilScene(const std::string& name, int maxFrames = 120) {
        return engine_->RunUntil([&] { return sceneName() == name; }, maxFrames);
    }

    // Steps until the scene's menu director runs no menu change (slides take 0.4 s); at most
    // `maxFrames`.
    void SettleMenus(int maxFrames = 120) {
        for (int i = 0; i < maxFrames; ++i) {
            auto* director = engine::FindObjectOfType<velmora::MenuDirector>();
            if (!director || director->runningChanges() == 0) return;
            engine_->Step();
        }
    }

    // Points the app at `api` (both servers), steps it into the menu scene and lets its first
    // menu be chosen and settle; the error when the backend cannot be set or the scene is not
    // reached.
    std::string StartInMenus(const std::string& api) {
        auto configured = velmora::ConfigureBackend({api, api}, nullptr, dataRoot());
        if (!configured) return configured.error();
        if (!RunUntilScene("menu")) return "the app did not reach the menu scene";
        engine_->RunFrames(2);
        SettleMenus();
        return {};
    }

  private:
    TempDir dir_;
    velmora::content::BuildSettings build_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testsupport
