#include "engine/core/Application.h"

#include "World.h"
#include "engine/core/DisplayText.h"
#include "engine/core/Log.h"

namespace engine {

int Application::targetFrameRate = -1;

void Application::OpenURL(const std::string& url) {
    Log::Info("Opening URL " + UrlForDisplay(url));
    World::Get().openedUrls.push_back(url);
}

const std::vector<std::string>& Application::openedUrls() {
    return World::Get().openedUrls;
}

void Application::Quit() {
    World::Get().quitRequested = true;
}
bool Application::isQuitting() {
    return World::current && World::current->quitRequested;
}

bool Application::isFocused() {
    return World::current && World::current->focused;
}
void Application::SimulateFocus(bool focused) {
    World& w = World::Get();
    if (w.focused == focused) return;
    w.focused = focused;
    w.RunFocusHooks(focused);
}

const std::string& Application::persistentDataPath() {
    return World::Get().dataRoot;
}

std::string Application::temporaryCachePath() {
    const std::string& root = World::Get().dataRoot;
    return root.empty() ? std::string("/tmp") : root + "/tmp";
}

Event<>& Application::lowMemory() {
    return World::Get().lowMemory;
}

const char* Application::platform() {
    return "linux";
}

std::shared_ptr<Resources::AsyncOperation> Resources::UnloadUnusedAssets() {
    World& w = World::Get();
    ++w.unloadCount;
    // Nothing in the engine holds unreferenced assets past their owners yet, so the work is
    // done at once; callers still see it complete asynchronously.
    auto op = std::make_shared<AsyncOperation>();
    op->isDone = true;
    return op;
}

int Resources::unloadCount() {
    return World::current ? World::current->unloadCount : 0;
}

void GC::Collect() {
    ++World::Get().gcCount;
}
int GC::collectCount() {
    return World::current ? World::current->gcCount : 0;
}

}  // namespace engine
