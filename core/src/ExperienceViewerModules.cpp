// Module ordering and loading in the viewing scene.
#include <typeindex>

#include "backend/ArcClient.h"
#include "backend/CatalogueRecords.h"
#include "core/ExperienceViewer.h"
#include "engine/assets/AssetBundle.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/serialize/ClassInfo.h"
#include "modules/ModuleActor.h"
#include "modules/camera_settings/CameraSettingsModule.h"
#include "modules/carousel/VitrixCarouselModule.h"
#include "modules/environment_lighting/EnvironmentLightingModule.h"
#include "modules/follow_target/FollowTargetModule.h"
#include "modules/hologram/HologramModule.h"
#include "modules/interaction/InputOutputModule.h"
#include "modules/learning_steps/LearningStepsModule.h"
#include "modules/live_stream/LiveStreamModule.h"
#include "modules/look_at/LookAtModule.h"
#include "modules/pinch_to_zoom/PinchToZoomModule.h"
#include "modules/portal/PortalModule.h"
#include "modules/post_processor/PostProcessorModule.h"
#include "modules/quality_settings/QualitySettingsARModule.h"
#include "modules/quiz/QuizModule.h"
#include "modules/rotator/RotatorModule.h"
#include "modules/transform_manipulator/TransformManipulatorModule.h"
#include "modules/ui/UIModule.h"
#include "modules/video/VideoModule.h"
#include "spine/MenuPresenter.h"

namespace velmora {

namespace {

std::string TypeName(const ExperienceModule& m) {
    if (const auto* ci = engine::serialize::FindClass(std::type_index(typeid(m))))
        return ci->displayName();
    return typeid(m).name();
}

// Where a kind's actor goes.
enum class Place { Root, Viewer, Template, VideoRenderer, RootWithViewer };

struct KindRow {
    std::type_index type;
    const char* line;
    Place place;
    const char* templateName = nullptr;
    // Adds the kind's actor to `host`; null while the kind's behaviour has not landed.
    ModuleActor* (*create)(engine::GameObject& host) = nullptr;
};

template <class T>
std::type_index T_() {
    return std::type_index(typeid(T));
}

const std::vector<KindRow>& KindTable() {
    static const std::vector<KindRow> rows = {
        {T_<CameraSettingsModule>(), "Found Camera Settings module", Place::Root},
        {T_<QualitySettingsARModule>(), "Found QualitySettingsAR module", Place::Root},
        {T_<PostProcessorModule>(), "Found PostProcessorModule module", Place::Root},
        {T_<UIModule>(), "Found UIModule", Place::Viewer},
        {T_<TransformManipulatorModule>(), "Found TransformManipulator module", Place::Root},
        {T_<EnvironmentLightingModule>(), "Found Environment Lighting module", Place::Root},
        {T_<LookAtModule>(), "Found LookAt module", Place::Root},
        {T_<PinchToZoomModule>(), "Found PinchToZoom module", Place::Root},
        {T_<LiveStreamModule>(), "Found LiveStream module", Place::Root},
        {T_<RotatorModule>(), "Found Rotator module", Place::Root},
        {T_<LearningStepsModule>(), "Found LearningSteps module", Place::Template, "LearningSteps"},
        {T_<InputOutputModule>(), "Found InputOutput module", Place::Template, "InputOutput"},
        {T_<PortalModule>(), "Found Portal module", Place::Root},
        {T_<QuizModule>(), "Found Quiz module", Place::Root},
        {T_<HologramModule>(), "Found Hologram module", Place::Root},
        {T_<FollowTargetModule>(), "Found Follow Target module", Place::Root},
        {T_<VideoModule>(), "Found Video module", Place::VideoRenderer},
        {T_<VitrixCarouselModule>(), "Found VitrixCarouselModule", Place::RootWithViewer},
    };
    return rows;
}

}  // namespace

std::vector<std::shared_ptr<ExperienceModule>> ExperienceViewer::SetModuleOrder(
    std::vector<std::shared_ptr<ExperienceModule>>& modules) {
    const std::type_index order[] = {T_<UIModule>(),
                                     T_<VideoModule>(),
                                     T_<InputOutputModule>(),
                                     T_<CameraSettingsModule>(),
                                     T_<PostProcessorModule>(),
                                     T_<PortalModule>()};
    engine::Log::Info("moduleOrder.Count: " + std::to_string(std::size(order)));
    std::vector<std::shared_ptr<ExperienceModule>> ordered;
    for (const auto& type : order) {
        for (auto it = modules.begin(); it != modules.end();) {
            if (*it && std::type_index(typeid(**it)) == type) {
                ordered.push_back(*it);
                it = modules.erase(it);
            } else {
                ++it;
            }
        }
    }
    ordered.insert(ordered.end(), modules.begin(), modules.end());
    engine::Log::Info("orderedList count: " + std::to_string(ordered.size()));
    return ordered;
}

const engine::GameObject* ExperienceViewer::GetModuleTemplate(std::string_view moduleName) const {
    for (const auto& entry : moduleTemplates) {
        if (entry.moduleName == moduleName) return entry.moduleTemplate;
    }
    // The build lacks it: the module that asked is skipped rather than half made.
    engine::Log::Error("No module template named: " + std::string(moduleName));
    return nullptr;
}

void ExperienceViewer::LoadExperienceModulesRoutine(engine::GameObject& experienceAnchor) {
    auto bundle = currentLoadedAssetBundle_;
    auto info = bundle ? bundle->LoadAsset<ExperienceInfo>("Data") : nullptr;
    if (!info) {
        engine::Log::Warning("Experience has no info");
        return;
    }
    currentExperienceInfo = info;
    engine::Log::Info("Assets loaded");
    info->modules = SetModuleOrder(info->modules);
    for (const auto& m : info->modules) {
        if (m) engine::Log::Info(TypeName(*m));
    }
    for (const auto& module : info->modules) {
        if (!module) continue;
        const std::type_index type(typeid(*module));
        const KindRow* row = nullptr;
        for (const auto& r : KindTable()) {
            if (r.type == type) {
                row = &r;
                break;
            }
        }
        if (!row) {
            engine::Log::Error("Found unknown module: " + TypeName(*module));
            continue;
        }
        engine::Log::Info(row->line);
        engine::GameObject* host = &experienceAnchor;
        ModuleActor* actor = nullptr;
        switch (row->place) {
            case Place::Root:
            case Place::RootWithViewer:
                break;
            case Place::Viewer:
                host = gameObject();
                if (auto* view = viewMenuObject.get()) view->gameObject()->SetActive(false);
                break;
            case Place::Template: {
                const engine::GameObject* tmpl = GetModuleTemplate(row->templateName);
                if (!tmpl) continue;
                host = engine::Instantiate(*tmpl, canvasRectT.get());
                actor = host->GetComponentInChildren<ModuleActor>(true);
                break;
            }
            case Place::VideoRenderer: {
                const auto& video = static_cast<const VideoModule&>(*module);
                engine::Transform* t =
                    FindTransformByName(video.videoRenderer, experienceAnchor.transform());
                if (!t) continue;
                host = t->gameObject();
                break;
            }
        }
        if (!actor && row->create) actor = row->create(*host);
        if (actor) {
            if (row->place != Place::Root) actor->_experienceViewer = this;
            actor->Initialize(module, &experienceAnchor);
        }
        if (row->place == Place::Viewer) {
            if (auto* d = menuDirector.get()) d->ShowMenu(MenuId::loadingMenu, true);
        }
    }
    if (auto* a = arAnchor.get()) a->SetActive(false);
    OnExperienceLoaded();
    engine::Log::Info("Finished loading modules");
}

void ExperienceViewer::OnExperienceLoaded() {
    if (auto* d = menuDirector.get()) d->ShowMenu(MenuId::viewMenu);
    auto record = currentlyLoadedExperienceInfo;
    if (record && record->id != "preview") ArcClient::SubmitOpenExperienceTrigger(record->id);
    loadedTime = static_cast<float>(engine::Time::time());
    onExperienceFinishedLoading.Invoke();
}

}  // namespace velmora
