/*
 * Keeps what the running engine's application has been asked and told: opened URLs, the quit
 * request, focus, and the unload and collection counts. The state is a service of the current
 * engine, so a new engine starts afresh. Find() gives null when there is none, and the quit, focus
 * and count queries turn that into false or 0; calls that change the state go through Get(), which
 * needs a running engine.
 */
#include "engine/core/Application.h"

#include <cassert>

#include "CoreServices.h"
#include "World.h"
#include "engine/core/DisplayText.h"
#include "engine/core/Log.h"

namespace engine {

int Application::targetFrameRate = -1;

namespace {

// What one engine's application has been asked and told.
struct ApplicationState {
    std::vector<std::string> openedUrls;
    bool quitRequested = false;
    bool focused = true;
    Event<> lowMemory;
    int unloadCount = 0;
    int gcCount = 0;
};

ApplicationState* Find() {
    return Engine::HasCurrent() ? Engine::Current().services().Find<ApplicationState>() : nullptr;
}

ApplicationState& Get() {
    ApplicationState* s = Find();
    assert(s && "no engine is running");
    return *s;
}

}  // namespace

void detail::AddApplicationState(Services& services) {
    services.Emplace<ApplicationState>();
}

void Application::OpenURL(const std::string& url) {
    // The log gets the URL without its user and password part, while the list keeps the full one.
    Log::Info("Opening URL " + UrlForDisplay(url));
    Get().openedUrls.push_back(url);
}

const std::vector<std::string>& Application::openedUrls() {
    return Get().openedUrls;
}

void Application::Quit() {
    Get().quitRequested = true;
}
bool Application::isQuitting() {
    const ApplicationState* s = Find();
    return s && s->quitRequested;
}

bool Application::isFocused() {
    const ApplicationState* s = Find();
    return s && s->focused;
}
void Application::SimulateFocus(bool focused) {
    ApplicationState& s = Get();
    if (s.focused == focused) return;
    // Set before the hooks run, so a hook that asks isFocused() sees the new value; a repeated
    // value has already returned and runs none.
    s.focused = focused;
    World::Get().lifecycle().RunFocusHooks(focused);
}

const std::string& Application::persistentDataPath() {
    return Engine::Current().options().dataRoot;
}

std::string Application::temporaryCachePath() {
    const std::string& root = Engine::Current().options().dataRoot;
    // A root of /data gives /data/tmp; this only builds the path and creates no folder.
    return root.empty() ? std::string("/tmp") : root + "/tmp";
}

Event<>& Application::lowMemory() {
    return Get().lowMemory;
}

const char* Application::platform() {
    return "linux";
}

std::shared_ptr<Resources::AsyncOperation> Resources::UnloadUnusedAssets() {
    ++Get().unloadCount;
    // Nothing in the engine holds unreferenced assets past their owners yet, so the work is
    // done at once; callers still see it complete asynchronously.
    auto op = std::make_shared<AsyncOperation>();
    op->isDone = true;
    return op;
}

int Resources::unloadCount() {
    const ApplicationState* s = Find();
    return s ? s->unloadCount : 0;
}

void GC::Collect() {
    ++Get().gcCount;
}
int GC::collectCount() {
    const ApplicationState* s = Find();
    return s ? s->gcCount : 0;
}

}  // namespace engine
