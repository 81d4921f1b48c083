// Module loading in the viewing scene.
#include "ModuleLoading.h"
#include "core/ExperienceViewer.h"
#include "engine/core/Log.h"
#include "spine/MenuPresenter.h"

namespace velmora {

// The argument doubles as input and scratch space: Order erases the entries it matches from
// `modules`, so a caller has to keep the returned list, which holds the complete set.
std::vector<std::shared_ptr<ExperienceModule>> ExperienceViewer::SetModuleOrder(
    std::vector<std::shared_ptr<ExperienceModule>>& modules) {
    return moduleloading::Order(modules, moduleloading::Loader::viewer);
}

// Scans linearly, so the first entry wins if two share a name. Load treats a null result as a
// reason to skip that module and go on with the next.
const engine::GameObject* ExperienceViewer::GetModuleTemplate(std::string_view moduleName) const {
    for (const auto& entry : moduleTemplates) {
        if (entry.moduleName == moduleName) return entry.moduleTemplate;
    }
    // The build lacks it: the module that asked is skipped rather than half made.
    engine::Log::Error("No module template named: " + std::string(moduleName));
    return nullptr;
}

void ExperienceViewer::LoadExperienceModulesRoutine(engine::GameObject& experienceAnchor) {
    auto info = moduleloading::DescriptorOf(currentLoadedAssetBundle_);
    if (!info) return;
    currentExperienceInfo = info;
    engine::Log::Info("Assets loaded");
    // Assigning the result back matters: by then the call has taken the matched modules out of
    // info->modules, and only the returned list still has them.
    info->modules = SetModuleOrder(info->modules);
    for (const auto& m : info->modules) {
        if (m) engine::Log::Info(moduleloading::TypeName(*m));
    }
    moduleloading::Site site;
    site.who = moduleloading::Loader::viewer;
    site.ownObject = gameObject();
    site.canvas = canvasRectT.get();
    site.viewer = this;
    // These callbacks capture `this` and live in the local `site`, which Load uses only during the
    // call, so they do not outlast this function.
    site.getTemplate = [this](std::string_view name) { return GetModuleTemplate(name); };
    site.find = [this](std::string_view name, engine::Transform* anchor) {
        return FindTransformByName(name, anchor);
    };
    site.beforeUI = [this] {
        if (auto* view = viewMenuObject.get()) view->gameObject()->SetActive(false);
    };
    site.afterUI = [this] {
        if (auto* d = menuDirector.get()) d->ShowMenu(MenuId::loadingMenu, true);
    };
    moduleloading::Load(site, info->modules, experienceAnchor);
    if (auto* a = arAnchor.get()) a->SetActive(false);
    OnExperienceLoaded();
    engine::Log::Info("Finished loading modules");
}

void ExperienceViewer::OnExperienceLoaded() {
    // Finish switches to the view menu first, so listeners of onExperienceFinishedLoading already
    // run with loadedTime set.
    loadedTime = moduleloading::Finish(menuDirector.get(), currentlyLoadedExperienceInfo.get());
    onExperienceFinishedLoading.Invoke();
    awaitingModules_ = false;
    if (engine::GameObject* anchor = pendingImageAnchor_.get()) {
        // Emptied before the call, so an anchor stored again while OnImageAnchor runs would not be
        // wiped afterwards.
        pendingImageAnchor_ = nullptr;
        OnImageAnchor(*anchor);
    }
}

}  // namespace velmora
