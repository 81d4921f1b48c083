#pragma once
// Base of every module's behaviour: keeps the experience root, the module it was made for and
// the viewer, and resolves the object names modules carry (FindTransformByName).
//
// Name rule: "[root]" is the experience root, "[user]" the main camera, "[UI]" the viewer's
// canvas; a name holding "[UI]/" is a path below that canvas with every "[UI]/" removed; any
// other name is a path ("a/b") of direct children below the root, inactive objects included.
// A name that resolves to nothing logs "Couldn't find transform: " + name as an error and
// queues the same text on the app's error queue.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "modules/ExperienceModule.h"

namespace velmora {

class ModuleActor : public engine::Component {
  public:
    engine::Ref<engine::Transform> experienceAnchor;
    std::shared_ptr<ExperienceModule> srcModule;
    engine::Ref<engine::Component> _experienceViewer;

    // Slot order: Initialize, FindTransformByName, CleanUp.
    virtual void Initialize(std::shared_ptr<ExperienceModule> sourceModule,
                            engine::GameObject* anchor);
    virtual engine::Transform* FindTransformByName(std::string_view nameToFind);
    virtual void CleanUp() {}

    // The string value under `key` in the shown experience record's properties; values of
    // other JSON types come back as their JSON text; none when absent.
    [[nodiscard]] std::optional<std::string> GetStringProperty(std::string_view key) const;

    // Logs the fault as an error and queues it for the user (the app's error menu).
    static void ReportError(const std::string& text);

  protected:
    // Logs the lookup failure and queues it for the user.
    static void ReportMissing(const std::string& name);
};

}  // namespace velmora
