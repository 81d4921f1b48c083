/*
 * Common base of the module actors: it keeps the source module, the anchor and the viewer, and
 * turns stored object names into transforms. Initialize has to run before any lookup, since
 * FindTransformByName needs the anchor it stores. A name that matches nothing goes through
 * ReportMissing to ReportError, which logs it and also hands it to the AppManager when there is
 * one.
 */
#include "modules/ModuleActor.h"

#include "engine/core/Log.h"
#include "modules/ModuleHost.h"
#include "spine/AppManager.h"

namespace velmora {

void ModuleActor::Initialize(std::shared_ptr<ExperienceModule> sourceModule,
                             engine::GameObject* anchor) {
    experienceAnchor = anchor ? anchor->transform() : nullptr;
    srcModule = std::move(sourceModule);
    _experienceViewer = ModuleHost::Current().ExperienceViewer();
}

void ModuleActor::ReportError(const std::string& text) {
    engine::Log::Error(text);
    if (AppManager* app = AppManager::Instance()) app->SetError(text);
}

void ModuleActor::ReportMissing(const std::string& name) {
    ReportError("Couldn't find transform: " + name);
}

engine::Transform* ModuleActor::FindTransformByName(std::string_view nameToFind) {
    engine::Transform* anchor = experienceAnchor.get();
    // Checked ahead of the names, so without an anchor even [user] and [UI] give null.
    if (!anchor) {
        engine::Log::Error("experienceAnchor not set");
        return nullptr;
    }
    const ModuleHost& host = ModuleHost::Current();
    std::string name(nameToFind);
    engine::Transform* found = nullptr;
    if (name == "[root]") return anchor;
    if (name == "[user]") {
        found = host.MainCamera();
    } else if (name == "[UI]") {
        found = host.CustomCanvas();
    } else {
        engine::Transform* base = anchor;
        // [UI]/Panel/Title becomes Panel/Title, searched under the custom canvas. The marker is
        // cut wherever it occurs, so A/[UI]/B becomes A/B.
        static constexpr std::string_view kUi = "[UI]/";
        if (name.find(kUi) != std::string::npos) {
            base = host.CustomCanvas();
            for (auto at = name.find(kUi); at != std::string::npos; at = name.find(kUi, at))
                name.erase(at, kUi.size());
        }
        // An empty path would name the base itself; no stored name means that.
        if (base && !name.empty()) found = base->Find(name);
    }
    // The markers are gone from name by now: a miss on [UI]/Panel is reported as Panel.
    if (!found) ReportMissing(name);
    return found;
}

std::optional<std::string> ModuleActor::GetStringProperty(std::string_view key) const {
    const engine::serialize::Json* props = ModuleHost::Current().CurrentExperienceProperties();
    if (!props || !props->is_object()) return std::nullopt;
    auto it = props->find(std::string(key));
    if (it == props->end()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    // Other values come back as JSON text, the number 5 as "5". Strings are handled above because
    // dump would keep their quotes.
    return it->dump();
}

}  // namespace velmora
