#pragma once
// One running engine: the world of scenes and objects, the clock, the services. Exactly one
// exists at a time; static engine calls (Time, SceneManager, StoredSettings, ...) reach it.
//
//   engine::Engine eng({.dataRoot = dir});
//   engine::InstallSettingsStore(eng);  // engine/settings: the settings file under the data root
//   eng.RegisterScene(0, "staging", BuildStaging);
//   eng.Start();            // builds scene 0
//   eng.RunFrames(10);
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Services.h"

namespace engine {

class World;

struct EngineOptions {
    std::string dataRoot;  // created owner-only when missing; empty: no files
    int screenWidth = 1080;
    int screenHeight = 1920;
    double frameDelta = 1.0 / 60.0;  // simulated seconds per frame
    std::string deviceModel = {};    // the host names its device (Device::model)
};

class Engine {
  public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    [[nodiscard]] static Engine& Current();
    [[nodiscard]] static bool HasCurrent();

    void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
    // Builds the scene with build index 0 (or `buildIndex`) before the first frame.
    void Start(int buildIndex = 0);
    void Step();
    void RunFrames(int frames);
    // Steps until `pred` is true or `maxFrames` ran; returns whether it became true.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames);
    // Runs quit hooks, tells the services (Services::NotifyShutdown), then destroys every
    // object. Idempotent; the destructor calls it. The services live until the destructor.
    void Shutdown();

    // Called once per frame before the updates (web requests, bundle loads). Returns an id.
    int AddFramePump(std::function<void()> pump);
    void RemoveFramePump(int id);
    // Called after the fixed updates of every fixed step (the physics contacts). Returns an id.
    int AddFixedStepPump(std::function<void()> pump);
    void RemoveFixedStepPump(int id);
    // Called once per frame after the late updates, before the end-of-frame waits: the render
    // layer builds and draws the frame here (engine/render/RenderDevice.h). One hook; null
    // removes it.
    void SetFrameRenderHook(std::function<void()> hook);

    void SetFrameDelta(double seconds);
    [[nodiscard]] const EngineOptions& options() const { return options_; }
    [[nodiscard]] Services& services() { return services_; }
    [[nodiscard]] World& world() { return *world_; }

  private:
    EngineOptions options_;
    Services services_;  // outlives the world: objects' last hooks may still use a service
    std::unique_ptr<World> world_;
    bool shutDown_ = false;
};

}  // namespace engine
