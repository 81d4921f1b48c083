// Serialized fields of the descriptor and every module, in their stored order, and the
// "$type" names. This file also registers the names at start-up.
#include <mutex>

#include "engine/serialize/Serialize.h"
#include "modules/ExperienceInfo.h"
#include "modules/InputOutputModule.h"
#include "modules/LearningStepsModule.h"
#include "modules/ManipulationModules.h"
#include "modules/MediaModules.h"
#include "modules/PortalModule.h"
#include "modules/QuizModule.h"
#include "modules/SceneSettingsModules.h"
#include "modules/TrackingModules.h"
#include "modules/VitrixCarouselModule.h"

namespace velmora {

using engine::serialize::FieldList;

// Both destructors are defined out of line, so the code that destroys the members is compiled
// once, in this file.
ExperienceInfo::~ExperienceInfo() = default;
ExperienceModule::~ExperienceModule() = default;

// Empty because the base stores nothing of its own. It must still exist: the modules below name it
// through f.Base and it is registered by name.
void ExperienceModule::Fields(FieldList<ExperienceModule>&) {}

// Each call on f returns something that can be called again, so one statement lists all the
// fields. There is no f.Base call, because this is a plain nested struct. Distance and off-screen
// guidance each have a switch, a delay and a message; only distance has a threshold as well.
void ExperienceInfo::TrackableSettings::Fields(FieldList<TrackableSettings>& f) {
    f("distanceGuidance", &TrackableSettings::distanceGuidance)(
        "distanceThreshold", &TrackableSettings::distanceThreshold)(
        "distanceWarnDelay", &TrackableSettings::distanceWarnDelay)(
        "distanceWarnMessage", &TrackableSettings::distanceWarnMessage)(
        "offScreenGuidance", &TrackableSettings::offScreenGuidance)(
        "offScreenWarnDelay", &TrackableSettings::offScreenWarnDelay)(
        "offScreenWarnMessage", &TrackableSettings::offScreenWarnMessage);
}

// The strings are the stored keys. A member can be renamed freely as long as its string stays,
// while changing a string changes the format. DescribeBundle also compares the keys "arType",
// "orientation", "slamSurfaces" and "modules" by text, so a change to one of them must be made
// there too.
void ExperienceInfo::Fields(FieldList<ExperienceInfo>& f) {
    f("arType", &ExperienceInfo::arType)("version", &ExperienceInfo::version)(
        "orientation", &ExperienceInfo::orientation)("modules", &ExperienceInfo::modules)(
        "previewBlacklist", &ExperienceInfo::previewBlacklist)("forcedDependencies",
                                                               &ExperienceInfo::forcedDependencies)(
        "slamSurfaces", &ExperienceInfo::slamSurfaces)("navigationGuidanceTarget",
                                                       &ExperienceInfo::navigationGuidanceTarget)(
        "imageTargetSlug", &ExperienceInfo::imageTargetSlug)(
        "imageTargetGuide", &ExperienceInfo::imageTargetGuide)("trackableSettings",
                                                               &ExperienceInfo::trackableSettings)(
        "faceMesh", &ExperienceInfo::faceMesh)("objectTargetFile",
                                               &ExperienceInfo::objectTargetFile)(
        "objectTarget", &ExperienceInfo::objectTarget)("hideOnTrackingLost",
                                                       &ExperienceInfo::hideOnTrackingLost);
}

// The module lists share this shape: f.Base first, then pairs of key and member pointer. The
// pointer carries the member's type, so changing a type in the header changes what is stored
// without any edit here.
void UIModule::Fields(FieldList<UIModule>& f) {
    f.Base<ExperienceModule>()("UICanvas", &UIModule::UICanvas)("hideShareButton",
                                                                &UIModule::hideShareButton);
}

// The three sources stand in the order in which VideoActor tries them, but this list fixes only
// the stored order; the choice itself is made by the actor.
void VideoModule::Fields(FieldList<VideoModule>& f) {
    f.Base<ExperienceModule>()("videoRenderer", &VideoModule::videoRenderer)(
        "propertySlug", &VideoModule::propertySlug)("url", &VideoModule::url)(
        "videoFile", &VideoModule::videoFile)("loop", &VideoModule::loop)(
        "autoPlay", &VideoModule::autoPlay)("overrideMaterial", &VideoModule::overrideMaterial);
}

// A set is part of its module, so it has no f.Base call and no entry of its own in
// RegisterModuleTypes.
void InputOutputModule::IOSet::Fields(FieldList<IOSet>& f) {
    f("input", &IOSet::input)("output", &IOSet::output);
}

void InputOutputModule::Fields(FieldList<InputOutputModule>& f) {
    f.Base<ExperienceModule>()("inputOutputSets", &InputOutputModule::inputOutputSets);
}

void CameraSettingsModule::Fields(FieldList<CameraSettingsModule>& f) {
    f.Base<ExperienceModule>()("nearClipPlane", &CameraSettingsModule::nearClipPlane)(
        "farClipPlane", &CameraSettingsModule::farClipPlane)(
        "allowHDR", &CameraSettingsModule::allowHDR)("cullingMask",
                                                     &CameraSettingsModule::cullingMask);
}

// The member is a shared pointer to an engine asset, not a plain value, so code that reads the
// record has to allow for null.
void PostProcessorModule::Fields(FieldList<PostProcessorModule>& f) {
    f.Base<ExperienceModule>()("profile", &PostProcessorModule::profile);
}

// All three members are strings: the record holds names and no references to the objects
// themselves.
void PortalModule::Fields(FieldList<PortalModule>& f) {
    f.Base<ExperienceModule>()("portal", &PortalModule::portal)("insidePortalParent",
                                                                &PortalModule::insidePortalParent)(
        "outsidePortalParent", &PortalModule::outsidePortalParent);
}

// antiAliasing uses the module's own enum. The values of shadowResolution and shadowProjection
// come from engine/graphics/QualityEnums.h, so a change there also reaches stored records.
void QualitySettingsARModule::Fields(FieldList<QualitySettingsARModule>& f) {
    f.Base<ExperienceModule>()("antiAliasing", &QualitySettingsARModule::antiAliasing)(
        "pixelLightCount", &QualitySettingsARModule::pixelLightCount)(
        "shadowResolution", &QualitySettingsARModule::shadowResolution)(
        "shadowDistance", &QualitySettingsARModule::shadowDistance)(
        "shadowNearPlaneOffset", &QualitySettingsARModule::shadowNearPlaneOffset)(
        "shadowProjection", &QualitySettingsARModule::shadowProjection);
}

// Grouped by gesture: scale, rotate, then move, each group starting with its switch.
void TransformManipulatorModule::Fields(FieldList<TransformManipulatorModule>& f) {
    f.Base<ExperienceModule>()("targetName", &TransformManipulatorModule::targetName)(
        "canScale", &TransformManipulatorModule::canScale)("scaleRange",
                                                           &TransformManipulatorModule::scaleRange)(
        "scaleSpeed", &TransformManipulatorModule::scaleSpeed)(
        "canRotate", &TransformManipulatorModule::canRotate)(
        "rotationType", &TransformManipulatorModule::rotationType)(
        "rotationSpeed", &TransformManipulatorModule::rotationSpeed)(
        "canMove", &TransformManipulatorModule::canMove)("maxDistance",
                                                         &TransformManipulatorModule::maxDistance);
}

// The keys differ in case: "skyboxMaterial" has a small b and "skyBoxIntensity" a capital one.
// Keep both as they are, since they are part of the stored format.
void EnvironmentLightingModule::Fields(FieldList<EnvironmentLightingModule>& f) {
    f.Base<ExperienceModule>()("lightingType", &EnvironmentLightingModule::lightingType)(
        "skyboxMaterial", &EnvironmentLightingModule::skyboxMaterial)(
        "skyBoxIntensity", &EnvironmentLightingModule::skyBoxIntensity)(
        "lightingColor", &EnvironmentLightingModule::lightingColor);
}

// The key "rotationType" also occurs in TransformManipulatorModule, but for another enum: 1 is
// verticalOnly here and Free there.
void LookAtModule::Fields(FieldList<LookAtModule>& f) {
    f.Base<ExperienceModule>()("targetName", &LookAtModule::targetName)(
        "lookTargetName", &LookAtModule::lookTargetName)("rotationType",
                                                         &LookAtModule::rotationType);
}

// Five keys also occur in TransformManipulatorModule: targetName, scaleRange, scaleSpeed,
// canRotate and rotationSpeed. The two lists are independent and so are the defaults:
// rotationSpeed starts at 20 here and at 10 there. The switch for scaling has another key as well,
// "canPinchToZoom" against "canScale".
void PinchToZoomModule::Fields(FieldList<PinchToZoomModule>& f) {
    f.Base<ExperienceModule>()("targetName", &PinchToZoomModule::targetName)(
        "canPinchToZoom", &PinchToZoomModule::canPinchToZoom)(
        "scaleRange", &PinchToZoomModule::scaleRange)("startScale", &PinchToZoomModule::startScale)(
        "scaleSpeed", &PinchToZoomModule::scaleSpeed)("canRotate", &PinchToZoomModule::canRotate)(
        "rotationSpeed", &PinchToZoomModule::rotationSpeed);
}

// Only the screen's name is stored with the module; the stream's URL belongs to the shown record.
void LiveStreamModule::Fields(FieldList<LiveStreamModule>& f) {
    f.Base<ExperienceModule>()("videoScreenName", &LiveStreamModule::videoScreenName);
}

// The speeds are three separate floats, not a vector, so each axis has its own key. At 90 degrees
// per second a full turn takes 4 seconds; 0 leaves that axis still.
void RotatorModule::Fields(FieldList<RotatorModule>& f) {
    f.Base<ExperienceModule>()("targetName", &RotatorModule::targetName)(
        "xRotationSpeed", &RotatorModule::xRotationSpeed)(
        "yRotationSpeed", &RotatorModule::yRotationSpeed)("zRotationSpeed",
                                                          &RotatorModule::zRotationSpeed);
}

// A step has no number of its own: its place in the module's `steps` is its place in the lesson.
void LearningStepsModule::Step::Fields(FieldList<Step>& f) {
    f("description", &Step::description)("activeLabels", &Step::activeLabels)("audioClip",
                                                                              &Step::audioClip);
}

// labelSize sits on the module, so one size serves the labels of every step.
void LearningStepsModule::Fields(FieldList<LearningStepsModule>& f) {
    f.Base<ExperienceModule>()("animatorObject", &LearningStepsModule::animatorObject)(
        "steps", &LearningStepsModule::steps)("labelSize", &LearningStepsModule::labelSize);
}

// Only the text: which choice is right is held by the question, not by the choice.
void QuizQuestionSubmodule::QuizQuestionChoice::Fields(FieldList<QuizQuestionChoice>& f) {
    f("text", &QuizQuestionChoice::text);
}

// There is no f.Base call, since a question is not a module. correctChoiceIndex is a position in
// `choices`, so 2 means the third one; whoever inserts or reorders choices must adjust it.
void QuizQuestionSubmodule::Fields(FieldList<QuizQuestionSubmodule>& f) {
    f("questionText", &QuizQuestionSubmodule::questionText)(
        "choices", &QuizQuestionSubmodule::choices)("correctChoiceIndex",
                                                    &QuizQuestionSubmodule::correctChoiceIndex);
}

// The questions are held by pointer, as asset objects of their own, which is why their class is
// registered by name below. Their order matters, because a question's id is its position.
void QuizModule::Fields(FieldList<QuizModule>& f) {
    f.Base<ExperienceModule>()("questions", &QuizModule::questions);
}

void HologramModule::Fields(FieldList<HologramModule>& f) {
    f.Base<ExperienceModule>()("hologramObject", &HologramModule::hologramObject);
}

// The list has no conditions: followSpeed, acceleration and followSmoothFactor are listed whatever
// speedMode holds.
void FollowTargetModule::Fields(FieldList<FollowTargetModule>& f) {
    f.Base<ExperienceModule>()("targetName", &FollowTargetModule::targetName)(
        "followerName", &FollowTargetModule::followerName)("followOrientation",
                                                           &FollowTargetModule::followOrientation)(
        "followDistance", &FollowTargetModule::followDistance)(
        "speedMode", &FollowTargetModule::speedMode)("followSpeed",
                                                     &FollowTargetModule::followSpeed)(
        "acceleration", &FollowTargetModule::acceleration)("followSmoothFactor",
                                                           &FollowTargetModule::followSmoothFactor);
}

void VitrixCarouselModule::Product::Fields(FieldList<Product>& f) {
    f("productName", &Product::productName)("productObject", &Product::productObject);
}

void VitrixCarouselModule::Button::Fields(FieldList<Button>& f) {
    f("actionTitle", &Button::actionTitle)("actionDescription", &Button::actionDescription)(
        "actionButtonText", &Button::actionButtonText)("urlToOpen", &Button::urlToOpen)(
        "graphic", &Button::graphic);
}

// The alias only shortens the fourteen entries. "uiButtonBackgroundColor" and
// "buttonBackgroundColor" are two different fields, so take care not to swap them.
void VitrixCarouselModule::Fields(FieldList<VitrixCarouselModule>& f) {
    using M = VitrixCarouselModule;
    f.Base<ExperienceModule>()("products", &M::products)(
        "carouselTransformTarget", &M::carouselTransformTarget)("buttons", &M::buttons)(
        "buttonTransformTarget", &M::buttonTransformTarget)("hasInfoButton", &M::hasInfoButton)(
        "infoButtonTitle", &M::infoButtonTitle)("infoButtonText", &M::infoButtonText)(
        "uiTextColor", &M::uiTextColor)("uiBorderColor", &M::uiBorderColor)(
        "uiBackgroundColor", &M::uiBackgroundColor)("uiButtonTextColor", &M::uiButtonTextColor)(
        "uiButtonBackgroundColor", &M::uiButtonBackgroundColor)(
        "buttonBackgroundColor", &M::buttonBackgroundColor)("buttonIconColor", &M::buttonIconColor);
}

// ExperienceInfo lists the same three keys for members of its own. The two sets are separate, and
// setting one does not change the other.
void TrackerObjectRecogModule::Fields(FieldList<TrackerObjectRecogModule>& f) {
    f.Base<ExperienceModule>()("objectTargetFile", &TrackerObjectRecogModule::objectTargetFile)(
        "objectTarget", &TrackerObjectRecogModule::objectTarget)(
        "hideOnTrackingLost", &TrackerObjectRecogModule::hideOnTrackingLost);
}

// "faceMesh" is likewise a key of ExperienceInfo, with a separate member behind it.
void FaceTrackingModule::Fields(FieldList<FaceTrackingModule>& f) {
    f.Base<ExperienceModule>()("faceMesh", &FaceTrackingModule::faceMesh);
}

// Declared by hand, so the signature and namespace must match the definition or the program does
// not link.
void RegisterInteractionTypes();

// May be called at any time and from several threads: call_once runs the body once, and other
// callers wait until it is done. It runs at start-up through registeredAtStart and again, without
// effect, from PackBundle. If the body throws, the flag stays unset and the next call starts over.
// Nothing called from the body may call this function again, as that would deadlock.
void RegisterModuleTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        using engine::serialize::RegisterType;
        // The string is the type's name in stored data and must outlive a renaming of the class;
        // PackBundle also looks for "ExperienceInfo" by text. A new module needs both a Fields
        // definition above and a line here.
        RegisterType<ExperienceInfo>("ExperienceInfo");
        RegisterType<ExperienceModule>("ExperienceModule");
        RegisterType<UIModule>("UIModule");
        RegisterType<VideoModule>("VideoModule");
        RegisterType<InputOutputModule>("InputOutputModule");
        RegisterType<CameraSettingsModule>("CameraSettingsModule");
        RegisterType<PostProcessorModule>("PostProcessorModule");
        RegisterType<PortalModule>("PortalModule");
        RegisterType<QualitySettingsARModule>("QualitySettingsARModule");
        RegisterType<TransformManipulatorModule>("TransformManipulatorModule");
        RegisterType<EnvironmentLightingModule>("EnvironmentLightingModule");
        RegisterType<LookAtModule>("LookAtModule");
        RegisterType<PinchToZoomModule>("PinchToZoomModule");
        RegisterType<LiveStreamModule>("LiveStreamModule");
        RegisterType<RotatorModule>("RotatorModule");
        RegisterType<LearningStepsModule>("LearningStepsModule");
        RegisterType<QuizModule>("QuizModule");
        // The only class in this list that is neither the descriptor nor a module.
        RegisterType<QuizQuestionSubmodule>("QuizQuestionSubmodule");
        RegisterType<HologramModule>("HologramModule");
        RegisterType<FollowTargetModule>("FollowTargetModule");
        RegisterType<VitrixCarouselModule>("VitrixCarouselModule");
        RegisterType<TrackerObjectRecogModule>("TrackerObjectRecogModule");
        RegisterType<FaceTrackingModule>("FaceTrackingModule");
        // Inside the same call_once, so a caller that returns from RegisterModuleTypes can count
        // on the interaction types as well.
        RegisterInteractionTypes();
    });
}

namespace {
// Bundles are read wherever this library is linked, without a set-up call.
const bool registeredAtStart = (RegisterModuleTypes(), true);
}  // namespace

}  // namespace velmora
