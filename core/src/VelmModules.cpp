// The controller's module loading, for the in-place path of the panel menus: a shorter order
// list and table, UI actors on the controller's object.
#include "ModuleLoading.h"
#include "core/ExperienceViewer.h"
#include "core/Velm.h"
#include "engine/core/Log.h"
#include "modules/ExperienceInfo.h"
#include "spine/MenuPresenter.h"

namespace velmora {

// Order does the sorting; the type names logged before and after it let the two sequences be
// compared. Null entries are left out of the log only.
std::vector<std::shared_ptr<ExperienceModule>> Velm::SetModuleOrder(
    std::vector<std::shared_ptr<ExperienceModule>>& modules) {
    engine::Log::Info("Before sorting");
    for (const auto& m : modules) {
        if (m) engine::Log::Info(moduleloading::TypeName(*m));
    }
    auto ordered = moduleloading::Order(modules, moduleloading::Loader::velm);
    engine::Log::Info("After sorting");
    for (const auto& m : ordered) {
        if (m) engine::Log::Info(moduleloading::TypeName(*m));
    }
    return ordered;
}

const engine::GameObject* Velm::GetModuleTemplate(std::string_view moduleName) const {
    // The first entry with the name wins. Null comes back when no entry matches, which is logged,
    // or when the matching entry has no template.
    for (const auto& entry : moduleTemplates) {
        if (entry && entry->moduleName == moduleName) return entry->moduleTemplate;
    }
    engine::Log::Error("No module template named: " + std::string(moduleName));
    return nullptr;
}

void Velm::LoadExperienceModulesRoutine(engine::GameObject& experienceAnchor) {
    auto info = moduleloading::DescriptorOf(currentLoadedAssetBundle);
    // Without a descriptor nothing changes: the previous info stays, and the finished event is not
    // raised.
    if (!info) return;
    currentExperienceInfo = info;
    engine::Log::Info("Assets loaded");
    // Sorted before Load, which receives this same list.
    info->modules = SetModuleOrder(info->modules);
    moduleloading::Site site;
    site.who = moduleloading::Loader::velm;
    site.ownObject = gameObject();
    site.canvas = canvasRectT.get();
    site.getTemplate = [this](std::string_view name) { return GetModuleTemplate(name); };
    site.afterUI = [this] {
        if (auto* d = menuDirector.get()) d->ShowMenu(MenuId::loadingMenu, true);
    };
    moduleloading::Load(site, info->modules, experienceAnchor);
    // Hidden once the modules are loaded; PlaceObject positions the anchor and shows it again.
    if (auto* a = arAnchor.get()) a->SetActive(false);
    OnExperienceLoaded();
    engine::Log::Info("Finished loading modules");
}

void Velm::OnExperienceLoaded() {
    // Set before the event, so listeners already see the new load time.
    loadedTime = moduleloading::Finish(menuDirector.get(), currentlyLoadedExperienceInfo.get());
    onExperienceFinishedLoading.Invoke();
}

}  // namespace velmora
