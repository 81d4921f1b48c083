/*
 * Owns one engine's services and world and drives its frames. The constructor makes this engine
 * the current one, adds the core services, builds the world and resets the process-wide flags;
 * Step() then applies due input and runs one world frame. Shutdown() takes effect once, by call or
 * from the destructor, and ends stepping for good. Only one engine may exist at a time, because
 * g_current and World::current_ are shared by the whole process.
 */
#include "engine/core/Engine.h"

#include <sys/stat.h>

#include <cassert>
#include <filesystem>

#include "CoreServices.h"
#include "World.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/ScreenKeyboard.h"
#include "engine/core/ShareSheet.h"

namespace engine {

namespace {
Engine* g_current = nullptr;

// Missing parent folders are made too, but the owner-only mode is set on the last folder alone,
// also when it already existed. A failed creation is logged and does not stop the engine.
void MakeOwnerOnlyFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) Log::Error("Data folder " + path + " cannot be created: " + ec.message());
    ::chmod(path.c_str(), 0700);
}
}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
    assert(!g_current && "only one engine may run at a time");
    g_current = this;
    // The device and application state of this engine, services of their own.
    detail::AddScreenState(services_, options_);
    detail::AddApplicationState(services_);
    detail::AddInputState(services_);
    world_ = std::make_unique<World>(options_.frameDelta);
    World::current_ = world_.get();

    // Process-wide device flags start from their device defaults with every engine.
    Screen::autorotateToPortrait = Screen::autorotateToPortraitUpsideDown = true;
    Screen::autorotateToLandscapeLeft = Screen::autorotateToLandscapeRight = true;
    Screen::sleepTimeout = SleepTimeout::SystemSetting;
    Application::targetFrameRate = -1;
    ShareSheet::SetCurrent(nullptr);
    ScreenKeyboard::SetCurrent(nullptr);

    if (!options_.dataRoot.empty()) MakeOwnerOnlyFolder(options_.dataRoot);
}

Engine::~Engine() {
    Shutdown();
    // The world goes before the services, so whatever is destroyed with it can still reach them.
    world_.reset();
    World::current_ = nullptr;
    services_.Clear();
    g_current = nullptr;
}

Engine& Engine::Current() {
    assert(g_current && "no engine is running");
    return *g_current;
}

bool Engine::HasCurrent() {
    return g_current != nullptr;
}

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
    world_->scenes().AddBuilder(buildIndex, std::move(name), std::move(builder));
}

void Engine::Start(int buildIndex) {
    world_->scenes().Load(buildIndex, world_->lifecycle());
}

void Engine::Step() {
    if (shutDown_) return;
    detail::BeginInputFrame(services_);
    world_->Step();
}

void Engine::RunFrames(int frames) {
    for (int i = 0; i < frames && !shutDown_; ++i)
        Step();
}

bool Engine::RunUntil(const std::function<bool()>& pred, int maxFrames) {
    // The condition is tested before each frame and once after the last: with maxFrames 3 it is
    // asked up to four times, and with 0 once, with no frame run.
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        Step();
    }
    return pred();
}

void Engine::Shutdown() {
    if (shutDown_) return;
    // Set before the quit hooks, so a hook that calls Shutdown() returns at once and does not run
    // them again.
    shutDown_ = true;
    world_->lifecycle().RunQuitHooks();
    // The frame loop ends here: whatever a service still has in flight (a quit hook's request
    // too) is lost; the web requests name theirs.
    services_.NotifyShutdown();
    world_->DestroyAll();
}

int Engine::AddFramePump(std::function<void()> pump) {
    return world_->pumps().Add(std::move(pump));
}

void Engine::RemoveFramePump(int id) {
    world_->pumps().Remove(id);
}

int Engine::AddFixedStepPump(std::function<void()> pump) {
    return world_->fixedPumps().Add(std::move(pump));
}

void Engine::RemoveFixedStepPump(int id) {
    world_->fixedPumps().Remove(id);
}

void Engine::SetFrameRenderHook(std::function<void()> hook) {
    world_->SetRenderHook(std::move(hook));
}

void Engine::SetFrameDelta(double seconds) {
    world_->clock().SetFrameDelta(seconds);
}

}  // namespace engine
