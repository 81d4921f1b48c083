// The module kinds, one line each. A kind's folder holds its descriptor, field list and actor,
// and lists the classes only its modules hold (the second argument of its line).
//
// Registration is one explicit call, RegisterModuleTypes, also made at start-up from this file,
// which the descriptor's destructor keeps linked. An initialiser in each kind's own file would
// not do: nothing references those objects of the static library, so the linker drops them.
#include "modules/Registry.h"

#include <mutex>

#include "engine/serialize/Serialize.h"
#include "modules/ExperienceInfo.h"
#include "modules/camera_settings/CameraSettingsModule.h"
#include "modules/carousel/VitrixCarouselModule.h"
#include "modules/environment_lighting/EnvironmentLightingModule.h"
#include "modules/face_tracking/FaceTrackingModule.h"
#include "modules/follow_target/FollowTargetModule.h"
#include "modules/hologram/HologramModule.h"
#include "modules/interaction/InputOutputModule.h"
#include "modules/learning_steps/LearningStepsModule.h"
#include "modules/live_stream/LiveStreamModule.h"
#include "modules/look_at/LookAtModule.h"
#include "modules/object_recognition/TrackerObjectRecogModule.h"
#include "modules/pinch_to_zoom/PinchToZoomModule.h"
#include "modules/portal/PortalModule.h"
#include "modules/post_processor/PostProcessorModule.h"
#include "modules/quality_settings/QualitySettingsARModule.h"
#include "modules/quiz/QuizModule.h"
#include "modules/rotator/RotatorModule.h"
#include "modules/transform_manipulator/TransformManipulatorModule.h"
#include "modules/ui/UIModule.h"
#include "modules/video/VideoModule.h"

namespace velmora {

namespace {

template <class M>
constexpr ModuleKind Kind(std::string_view name,
                          std::span<const RegisteredType> (*parts)() = nullptr) {
    return {{name, &engine::serialize::RegisterType<M>}, parts};
}

constexpr ModuleKind kKinds[] = {
    Kind<UIModule>("UIModule"),
    Kind<VideoModule>("VideoModule"),
    Kind<InputOutputModule>("InputOutputModule", &InteractionParts),
    Kind<CameraSettingsModule>("CameraSettingsModule"),
    Kind<PostProcessorModule>("PostProcessorModule"),
    Kind<PortalModule>("PortalModule"),
    Kind<QualitySettingsARModule>("QualitySettingsARModule"),
    Kind<TransformManipulatorModule>("TransformManipulatorModule"),
    Kind<EnvironmentLightingModule>("EnvironmentLightingModule"),
    Kind<LookAtModule>("LookAtModule"),
    Kind<PinchToZoomModule>("PinchToZoomModule"),
    Kind<LiveStreamModule>("LiveStreamModule"),
    Kind<RotatorModule>("RotatorModule"),
    Kind<LearningStepsModule>("LearningStepsModule"),
    Kind<QuizModule>("QuizModule", &QuizParts),
    Kind<HologramModule>("HologramModule"),
    Kind<FollowTargetModule>("FollowTargetModule"),
    Kind<VitrixCarouselModule>("VitrixCarouselModule"),
    Kind<TrackerObjectRecogModule>("TrackerObjectRecogModule"),
    Kind<FaceTrackingModule>("FaceTrackingModule"),
};

void Register(const RegisteredType& type) {
    type.registerAs(std::string(type.name));
}

}  // namespace

// The descriptor's destructor is defined here so whatever uses the descriptor links this file,
// and with it the registration at start-up below.
ExperienceInfo::~ExperienceInfo() = default;

std::span<const ModuleKind> ModuleKinds() {
    return kKinds;
}

void RegisterModuleTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        using engine::serialize::RegisterType;
        RegisterType<ExperienceInfo>("ExperienceInfo");
        RegisterType<ExperienceModule>("ExperienceModule");
        for (const ModuleKind& kind : kKinds) {
            Register(kind.module);
            if (kind.parts) {
                for (const RegisteredType& part : kind.parts())
                    Register(part);
            }
        }
    });
}

namespace {
// Bundles are read wherever this library is linked, without a set-up call.
const bool registeredAtStart = (RegisterModuleTypes(), true);
}  // namespace

}  // namespace velmora
