// Module ordering and the kind table.
#include <typeindex>

#include "ModuleLoading.h"
#include "backend/ArcClient.h"
#include "backend/CatalogueRecords.h"
#include "engine/assets/AssetBundle.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/serialize/ClassInfo.h"
#include "modules/ExperienceInfo.h"
#include "modules/ModuleActor.h"
#include "modules/camera_settings/CameraSettingsModule.h"
#include "modules/carousel/VitrixCarouselModule.h"
#include "modules/environment_lighting/EnvironmentLightingModule.h"
#include "modules/follow_target/FollowTargetModule.h"
#include "modules/hologram/Hologram.h"
#include "modules/hologram/HologramModule.h"
#include "modules/interaction/InputOutputModule.h"
#include "modules/learning_steps/LearningStepsModule.h"
#include "modules/live_stream/LiveStream.h"
#include "modules/live_stream/LiveStreamModule.h"
#include "modules/look_at/LookAtModule.h"
#include "modules/pinch_to_zoom/PinchToZoomModule.h"
#include "modules/portal/PortalModule.h"
#include "modules/post_processor/PostProcessorModule.h"
#include "modules/quality_settings/QualitySettingsARModule.h"
#include "modules/quiz/Quiz.h"
#include "modules/quiz/QuizModule.h"
#include "modules/rotator/RotatorModule.h"
#include "modules/transform_manipulator/TransformManipulatorModule.h"
#include "modules/ui/UIModule.h"
#include "modules/video/VideoActor.h"
#include "modules/video/VideoModule.h"
#include "spine/MenuPresenter.h"

namespace velmora::moduleloading {

namespace {

// Takes the dynamic type of `m`, so a base reference still yields the concrete module's name.
// Classes without a registered ClassInfo fall back to the typeid name, whose spelling depends on
// the compiler.
std::string TypeNameOf(const ExperienceModule& m) {
    if (const auto* ci = engine::serialize::FindClass(std::type_index(typeid(m))))
        return ci->displayName();
    return typeid(m).name();
}

// Where a kind's actor goes.
enum class Place { Root, Viewer, Template, VideoRenderer, RootWithViewer };

// One row tells Load how to treat one exact module type. A row without `create` is still logged
// and placed, but gets an actor only if its instantiated template brings one.
struct KindRow {
    std::type_index type;
    const char* line;
    Place place;
    // Must be set on Place::Template rows, since Load turns it into a string_view, which cannot be
    // built from null.
    const char* templateName = nullptr;
    // Adds the kind's actor to `host`; null while the kind's behaviour has not landed.
    ModuleActor* (*create)(engine::GameObject& host) = nullptr;
    bool inPlace = false;  // also a kind of the controller's in-place path
};

template <class T>
std::type_index T_() {
    return std::type_index(typeid(T));
}

// Each instantiation has the signature of KindRow::create, so the table can store its address as a
// plain function pointer, with the actor returned as its base type.
template <class Actor>
ModuleActor* Add(engine::GameObject& host) {
    return host.AddComponent<Actor>();
}

// Built on the first call and shared from then on. Each type has a single row, so row order does
// not affect which one Load finds; the order of loading comes from the module list.
const std::vector<KindRow>& KindTable() {
    static const std::vector<KindRow> rows = {
        {T_<CameraSettingsModule>(), "Found Camera Settings module", Place::Root, nullptr, nullptr,
         true},
        {T_<QualitySettingsARModule>(), "Found QualitySettingsAR module", Place::Root, nullptr,
         nullptr, true},
        {T_<PostProcessorModule>(), "Found PostProcessorModule module", Place::Root, nullptr,
         nullptr, true},
        {T_<UIModule>(), "Found UIModule", Place::Viewer, nullptr, nullptr, true},
        {T_<TransformManipulatorModule>(), "Found TransformManipulator module", Place::Root,
         nullptr, nullptr, true},
        {T_<EnvironmentLightingModule>(), "Found Environment Lighting module", Place::Root, nullptr,
         nullptr, true},
        {T_<LookAtModule>(), "Found LookAt module", Place::Root, nullptr, nullptr, true},
        {T_<PinchToZoomModule>(), "Found PinchToZoom module", Place::Root, nullptr, nullptr, true},
        {T_<LiveStreamModule>(), "Found LiveStream module", Place::Root, nullptr, &Add<LiveStream>,
         true},
        {T_<RotatorModule>(), "Found Rotator module", Place::Root, nullptr, nullptr, true},
        {T_<LearningStepsModule>(), "Found LearningSteps module", Place::Template, "LearningSteps",
         nullptr, true},
        {T_<InputOutputModule>(), "Found InputOutput module", Place::Template, "InputOutput",
         nullptr, true},
        {T_<PortalModule>(), "Found Portal module", Place::Root, nullptr, nullptr, true},
        {T_<QuizModule>(), "Found Quiz module", Place::Root, nullptr, &Add<Quiz>},
        {T_<HologramModule>(), "Found Hologram module", Place::Root, nullptr, &Add<Hologram>},
        {T_<FollowTargetModule>(), "Found Follow Target module", Place::Root, nullptr, nullptr,
         true},
        {T_<VideoModule>(), "Found Video module", Place::VideoRenderer, nullptr, &Add<VideoActor>},
        {T_<VitrixCarouselModule>(), "Found VitrixCarouselModule", Place::RootWithViewer},
    };
    return rows;
}

}  // namespace

std::string TypeName(const ExperienceModule& m) {
    return TypeNameOf(m);
}

// Makes one pass over `modules` per listed type, which keeps input order within a type. For the
// viewer, [Quiz, Video A, UI, Video B] yields [UI, Video A, Video B, Quiz], and `modules` is left
// holding only Quiz.
ModuleList Order(ModuleList& modules, Loader who) {
    // The lists differ only in VideoModule, which the viewer puts right after UI. For the other
    // loader a video stays among the unlisted modules.
    const std::vector<std::type_index> order =
        who == Loader::viewer
            ? std::vector<std::type_index>{T_<UIModule>(),
                                           T_<VideoModule>(),
                                           T_<InputOutputModule>(),
                                           T_<CameraSettingsModule>(),
                                           T_<PostProcessorModule>(),
                                           T_<PortalModule>()}
            : std::vector<std::type_index>{T_<UIModule>(), T_<InputOutputModule>(),
                                           T_<CameraSettingsModule>(), T_<PostProcessorModule>(),
                                           T_<PortalModule>()};
    engine::Log::Info("moduleOrder.Count: " + std::to_string(order.size()));
    ModuleList ordered;
    for (const auto& type : order) {
        for (auto it = modules.begin(); it != modules.end();) {
            const ExperienceModule* m = it->get();
            // Null entries are tested first because typeid on a dereferenced null pointer throws.
            // They match no type and so end up among the rest.
            if (m && std::type_index(typeid(*m)) == type) {
                ordered.push_back(*it);
                // erase returns the element after the removed one, so the iterator advances only
                // in the other branch; stepping here too would skip a neighbour of the same type.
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

// Handles modules strictly in list order. A null entry, an unknown type, a missing template or a
// missing video renderer drops just that module, and the loop carries on.
void Load(const Site& site, const ModuleList& modules, engine::GameObject& experienceAnchor) {
    for (const auto& module : modules) {
        if (!module) continue;
        const auto& object = *module;
        const std::type_index type(typeid(object));
        const KindRow* row = nullptr;
        for (const auto& r : KindTable()) {
            // For the in-place loader a row without inPlace counts as no match, so quiz, hologram,
            // video and carousel modules are reported there as unknown.
            if (r.type == type && (site.who == Loader::viewer || r.inPlace)) {
                row = &r;
                break;
            }
        }
        if (!row) {
            engine::Log::Error("Found unknown module: " + TypeNameOf(*module));
            continue;
        }
        engine::Log::Info(row->line);
        engine::GameObject* host = &experienceAnchor;
        ModuleActor* actor = nullptr;
        switch (row->place) {
            // Both keep the experience anchor as host; they differ only further down, where
            // RootWithViewer also qualifies for the viewer pointer.
            case Place::Root:
            case Place::RootWithViewer:
                break;
            case Place::Viewer:
                host = site.ownObject ? site.ownObject : &experienceAnchor;
                // The hook runs before any actor could be added, and its counterpart afterUI
                // follows at the end of this iteration. Both fire even though the UI row has no
                // `create`.
                if (site.beforeUI) site.beforeUI();
                break;
            case Place::Template: {
                const engine::GameObject* tmpl =
                    site.getTemplate ? site.getTemplate(row->templateName) : nullptr;
                // Inside the switch, `continue` applies to the enclosing loop, so the actor steps
                // below are skipped as well.
                if (!tmpl) continue;
                host = engine::Instantiate(*tmpl, site.canvas);
                // The actor comes from the fresh copy, not from the shared template. If the copy
                // has none, `actor` stays null and the object remains under the canvas
                // uninitialised.
                actor = host->GetComponentInChildren<ModuleActor>(true);
                break;
            }
            case Place::VideoRenderer: {
                // The cast holds because only the VideoModule row uses this place, and rows match
                // on the exact type.
                const auto& video = static_cast<const VideoModule&>(*module);
                engine::Transform* t =
                    site.find ? site.find(video.videoRenderer, experienceAnchor.transform())
                              : nullptr;
                if (!t) continue;
                host = t->gameObject();
                break;
            }
        }
        // An actor found in a template takes precedence; `create` is the fallback.
        if (!actor && row->create) actor = row->create(*host);
        if (actor) {
            // Set before Initialize so that the actor can already use it there. Plain Root actors
            // such as Quiz or LiveStream do not receive it, while template and video actors do.
            if (row->place != Place::Root && site.viewer) actor->_experienceViewer = site.viewer;
            // The anchor is passed even when the actor sits on another object, such as a template
            // copy or a video renderer.
            actor->Initialize(module, &experienceAnchor);
        }
        if (row->place == Place::Viewer && site.afterUI) site.afterUI();
    }
}

// A null bundle and a bundle without the asset end the same way: one warning and a null result,
// which the caller has to check.
std::shared_ptr<ExperienceInfo> DescriptorOf(const std::shared_ptr<engine::AssetBundle>& bundle) {
    auto info = bundle ? bundle->LoadAsset<ExperienceInfo>("Data") : nullptr;
    if (!info) engine::Log::Warning("Experience has no info");
    return info;
}

// Both pointers may be null; each merely skips its own step, and the time is returned regardless.
float Finish(MenuPresenter* menus, const ExperienceMenuObject* record) {
    if (menus) menus->ShowMenu(MenuId::viewMenu);
    if (record && record->id != "preview") ArcClient::SubmitOpenExperienceTrigger(record->id);
    return static_cast<float>(engine::Time::time());
}

}  // namespace velmora::moduleloading
