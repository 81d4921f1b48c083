#pragma once
// Module ordering and the kind table, shared by the viewer and the controller's in-place path,
// which differ in their order list, their rows and where a few actors go.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "modules/ExperienceModule.h"

namespace engine {
class AssetBundle;
}
namespace velmora {
class MenuPresenter;
class ExperienceInfo;
struct ExperienceMenuObject;
}  // namespace velmora

namespace velmora::moduleloading {

using ModuleList = std::vector<std::shared_ptr<ExperienceModule>>;

// The loaded bundle's descriptor ("Data"); null, with "Experience has no info", without one.
std::shared_ptr<ExperienceInfo> DescriptorOf(const std::shared_ptr<engine::AssetBundle>& bundle);

enum class Loader { viewer, velm };

// The loader's order list first (exact types, input order within a type), then the rest in
// input order; ordered entries are removed from `modules`.
ModuleList Order(ModuleList& modules, Loader who);
std::string TypeName(const ExperienceModule& m);

struct Site {
    Loader who = Loader::viewer;
    engine::GameObject* ownObject = nullptr;  // where UI actors go
    engine::Transform* canvas = nullptr;      // where templates are instantiated
    engine::Component* viewer = nullptr;      // given to the actors that need it (viewer only)
    std::function<const engine::GameObject*(std::string_view)> getTemplate;
    std::function<engine::Transform*(std::string_view, engine::Transform*)> find;
    std::function<void()> beforeUI, afterUI;
};

// Logs each module's row, places its actor and initialises it; unknown kinds are skipped.
void Load(const Site& site, const ModuleList& modules, engine::GameObject& experienceAnchor);

// The end of loading both loaders share: the view menu, the open event (a developer preview
// sends none); returns the engine time loading finished at.
float Finish(MenuPresenter* menus, const ExperienceMenuObject* record);

}  // namespace velmora::moduleloading
