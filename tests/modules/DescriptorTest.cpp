/*
 * Checks the stored form of an experience descriptor: which defaults a reader fills in, in which
 * order the fields are written, how enumerations, module kinds and shared submodules are
 * represented, and which errors a wrong kind gives. Each case builds a Json value by hand and
 * reads it into an ExperienceInfo, or writes a default object and looks at the result. The "$type"
 * key selects the class of a module or submodule, while "$id" and "$ref" let two places name one
 * object. The expected names and numbers are the file format, so changing one here means that
 * existing descriptors read differently.
 */
#include <gtest/gtest.h>

#include "engine/serialize/Serialize.h"
#include "modules/ExperienceInfo.h"
#include "modules/camera_settings/CameraSettingsModule.h"
#include "modules/carousel/VitrixCarouselModule.h"
#include "modules/environment_lighting/EnvironmentLightingModule.h"
#include "modules/follow_target/FollowTargetModule.h"
#include "modules/interaction/InputOutputModule.h"
#include "modules/learning_steps/LearningStepsModule.h"
#include "modules/look_at/LookAtModule.h"
#include "modules/pinch_to_zoom/PinchToZoomModule.h"
#include "modules/quality_settings/QualitySettingsARModule.h"
#include "modules/transform_manipulator/TransformManipulatorModule.h"
#include "modules/ui/UIModule.h"
#include "modules/video/VideoModule.h"

using namespace velmora;
namespace s = engine::serialize;
using s::Json;

namespace {

// Reads a descriptor that is expected to be valid. A failed read is reported with its error but
// does not stop the case, because the fatal gtest checks cannot be used in a function that returns
// a value; the caller then gets whatever had been filled in.
ExperienceInfo ReadInfo(const Json& j) {
    ExperienceInfo info;
    engine::Result<void> r = s::Read(j, info);
    EXPECT_TRUE(r) << r.error();
    return info;
}

// Lists the keys in the order in which the Json object iterates them. The order checks below rely
// on that being the order of writing and not an alphabetical one.
std::vector<std::string> Keys(const Json& j) {
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// Writes a default-made module through a shared pointer, the way modules are held in a descriptor.
// That is what puts "$type" first in the output; an ExperienceInfo written by value has no such
// key.
template <class T>
Json WriteDefault() {
    auto module = std::make_shared<T>();
    std::shared_ptr<T> holder = module;
    Json out;
    EXPECT_TRUE(s::Write(holder, out));
    return out;
}

}  // namespace

// Descriptors without a trackableSettings key must still give usable guidance settings, so the
// whole record falls back to its defaults while the keys that are present are taken over.
TEST(Descriptor, OldDescriptorWithoutTrackableSettingsGetsTheDefaults) {
    ExperienceInfo info =
        ReadInfo({{"arType", 1}, {"version", "1.2"}, {"imageTargetSlug", "cover"}});
    EXPECT_EQ(info.arType, ExperienceInfo::ARType::imageTracking);
    EXPECT_EQ(info.version, "1.2");
    const auto& t = info.trackableSettings;
    EXPECT_TRUE(t.distanceGuidance);
    EXPECT_FLOAT_EQ(t.distanceThreshold, 1.0f);
    EXPECT_FLOAT_EQ(t.distanceWarnDelay, 3.0f);
    EXPECT_EQ(t.distanceWarnMessage, "Get closer to the trackable");
    EXPECT_TRUE(t.offScreenGuidance);
    EXPECT_FLOAT_EQ(t.offScreenWarnDelay, 1.0f);
    // Both warning messages share the same default wording.
    EXPECT_EQ(t.offScreenWarnMessage, "Get closer to the trackable");
    // A partly written record keeps the defaults of the keys it lacks.
    ExperienceInfo partial = ReadInfo({{"trackableSettings", {{"distanceThreshold", 2.5}}}});
    // Only the threshold was written, as 2.5; the neighbouring message has to keep its default
    // instead of becoming empty.
    EXPECT_FLOAT_EQ(partial.trackableSettings.distanceThreshold, 2.5f);
    EXPECT_EQ(partial.trackableSettings.offScreenWarnMessage, "Get closer to the trackable");
}

// An empty object is a valid descriptor: no key is required, and each field keeps the value its
// class gives it.
TEST(Descriptor, EmptyDescriptorHasTheClassDefaults) {
    ExperienceInfo info = ReadInfo(Json::object());
    EXPECT_EQ(info.arType, ExperienceInfo::ARType::SLAM);
    EXPECT_EQ(info.version, "0.1");
    EXPECT_EQ(info.orientation, ExperienceInfo::Orientation::auto_);
    EXPECT_EQ(info.slamSurfaces, ExperienceInfo::SlamSurfaces::horizontal);
    EXPECT_TRUE(info.modules.empty());
    EXPECT_FALSE(info.objectTargetFile);
    EXPECT_FALSE(info.hideOnTrackingLost);
}

// Compares the complete key lists, so a field that is added, dropped, renamed or moved makes this
// case fail and the change of format is noticed.
TEST(Descriptor, FieldsAreWrittenInTheirStoredOrder) {
    ExperienceInfo info;
    Json out;
    ASSERT_TRUE(s::Write(info, out));
    EXPECT_EQ(Keys(out), (std::vector<std::string>{
                             "arType", "version", "orientation", "modules", "previewBlacklist",
                             "forcedDependencies", "slamSurfaces", "navigationGuidanceTarget",
                             "imageTargetSlug", "imageTargetGuide", "trackableSettings", "faceMesh",
                             "objectTargetFile", "objectTarget", "hideOnTrackingLost"}));
    // The nested record is written out in full even though nothing in it differs from the
    // defaults.
    EXPECT_EQ(
        Keys(out["trackableSettings"]),
        (std::vector<std::string>{"distanceGuidance", "distanceThreshold", "distanceWarnDelay",
                                  "distanceWarnMessage", "offScreenGuidance", "offScreenWarnDelay",
                                  "offScreenWarnMessage"}));

    struct Case {
        Json written;
        std::vector<std::string> keys;
    };
    // Spellings such as "milisecond", "VideoObject" and "skyBoxIntensity" belong to the stored
    // format and must stay as they are, or descriptors that use them would lose those values. The
    // two inputs carry analyticsId ahead of their own fields. All values are defaults, which also
    // shows that defaults are written and not left out.
    const Case cases[] = {
        {WriteDefault<UIModule>(), {"$type", "UICanvas", "hideShareButton"}},
        {WriteDefault<VideoModule>(),
         {"$type", "videoRenderer", "propertySlug", "url", "videoFile", "loop", "autoPlay",
          "overrideMaterial"}},
        {WriteDefault<CameraSettingsModule>(),
         {"$type", "nearClipPlane", "farClipPlane", "allowHDR", "cullingMask"}},
        {WriteDefault<QualitySettingsARModule>(),
         {"$type", "antiAliasing", "pixelLightCount", "shadowResolution", "shadowDistance",
          "shadowNearPlaneOffset", "shadowProjection"}},
        {WriteDefault<TransformManipulatorModule>(),
         {"$type", "targetName", "canScale", "scaleRange", "scaleSpeed", "canRotate",
          "rotationType", "rotationSpeed", "canMove", "maxDistance"}},
        {WriteDefault<EnvironmentLightingModule>(),
         {"$type", "lightingType", "skyboxMaterial", "skyBoxIntensity", "lightingColor"}},
        {WriteDefault<PinchToZoomModule>(),
         {"$type", "targetName", "canPinchToZoom", "scaleRange", "startScale", "scaleSpeed",
          "canRotate", "rotationSpeed"}},
        {WriteDefault<FollowTargetModule>(),
         {"$type", "targetName", "followerName", "followOrientation", "followDistance", "speedMode",
          "followSpeed", "acceleration", "followSmoothFactor"}},
        {WriteDefault<DistanceInputSubModule>(),
         {"$type", "analyticsId", "object1", "object2", "condition", "distance", "distanceType",
          "triggerType"}},
        {WriteDefault<VideoTimestampInputSubModule>(),
         {"$type", "analyticsId", "hour", "minute", "second", "milisecond", "VideoObject"}},
        {WriteDefault<AnimatorIntOutputSubmodule>(),
         {"$type", "animatorObjectName", "animatorIntName", "targetIntValue", "behavior", "clamp",
          "minimum", "maximum"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Keys(c.written), c.keys) << c.written.dump();
}

// Each entry holds nothing but its "$type", so whatever the checks find comes from the class
// defaults. The kinds whose fields are not looked at still have to be known by name, or the read
// would fail.
TEST(Descriptor, EveryModuleKindReadsWithItsDefaults) {
    // The checks below pick modules by position, so a new kind belongs at the end of this list;
    // inserting one earlier shifts every index after it.
    ExperienceInfo info = ReadInfo({{"modules",
                                     {{{"$type", "CameraSettingsModule"}},
                                      {{"$type", "TransformManipulatorModule"}},
                                      {{"$type", "QualitySettingsARModule"}},
                                      {{"$type", "VideoModule"}},
                                      {{"$type", "LookAtModule"}},
                                      {{"$type", "VitrixCarouselModule"}},
                                      {{"$type", "FollowTargetModule"}},
                                      {{"$type", "EnvironmentLightingModule"}},
                                      {{"$type", "LearningStepsModule"}},
                                      {{"$type", "FaceTrackingModule"}},
                                      {{"$type", "TrackerObjectRecogModule"}},
                                      {{"$type", "PortalModule"}},
                                      {{"$type", "UIModule"}},
                                      {{"$type", "PostProcessorModule"}},
                                      {{"$type", "PinchToZoomModule"}},
                                      {{"$type", "LiveStreamModule"}},
                                      {{"$type", "RotatorModule"}},
                                      {{"$type", "QuizModule"}},
                                      {{"$type", "HologramModule"}},
                                      {{"$type", "InputOutputModule"}}}}});
    // Fatal, because the indexing that follows needs all twenty entries.
    ASSERT_EQ(info.modules.size(), 20u);
    // The cast proves that the name produced the right class as well as giving access to its
    // fields. It gives null for any other class, which the next check catches.
    auto* cam = dynamic_cast<CameraSettingsModule*>(info.modules[0].get());
    ASSERT_TRUE(cam);
    EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.01f);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 1000);
    // The default mask has all four named layers switched on; the next check builds the same 15
    // out of the class's own constants, so the two cannot drift apart unnoticed.
    EXPECT_EQ(cam->cullingMask, 15);
    EXPECT_EQ(CameraSettingsModule::defaultVal | CameraSettingsModule::transparentVal |
                  CameraSettingsModule::ignoreRaycastVal | CameraSettingsModule::waterVal,
              15);
    auto* tm = dynamic_cast<TransformManipulatorModule*>(info.modules[1].get());
    ASSERT_TRUE(tm);
    EXPECT_EQ(tm->targetName, "[root]");
    EXPECT_EQ(tm->scaleRange, engine::Vector2(0.1f, 1));
    EXPECT_FLOAT_EQ(tm->scaleSpeed, 0.0025f);
    EXPECT_FLOAT_EQ(tm->maxDistance, 100);
    auto* q = dynamic_cast<QualitySettingsARModule*>(info.modules[2].get());
    ASSERT_TRUE(q);
    EXPECT_EQ(q->antiAliasing, QualitySettingsARModule::AntiAliasing::Disabled);
    EXPECT_EQ(q->pixelLightCount, 1);
    // Compared as integers because the number is what a descriptor stores; renaming the enumerator
    // would be harmless, renumbering it would not.
    EXPECT_EQ(static_cast<int>(q->shadowResolution), 0);
    EXPECT_EQ(static_cast<int>(q->shadowProjection), 1);
    EXPECT_EQ(q->shadowNearPlaneOffset, 3);
    auto* video = dynamic_cast<VideoModule*>(info.modules[3].get());
    ASSERT_TRUE(video);
    EXPECT_TRUE(video->autoPlay);
    EXPECT_TRUE(video->overrideMaterial);
    EXPECT_FALSE(video->loop);
    auto* look = dynamic_cast<LookAtModule*>(info.modules[4].get());
    ASSERT_TRUE(look);
    // Bracketed names such as "[user]" and "[root]" are default targets that stand in place of an
    // object name.
    EXPECT_EQ(look->lookTargetName, "[user]");
    auto* carousel = dynamic_cast<VitrixCarouselModule*>(info.modules[5].get());
    ASSERT_TRUE(carousel);
    EXPECT_TRUE(carousel->hasInfoButton);
    EXPECT_EQ(carousel->uiBackgroundColor, "#007B7B");
    EXPECT_EQ(carousel->uiButtonTextColor, "#FFFFFF");
    auto* follow = dynamic_cast<FollowTargetModule*>(info.modules[6].get());
    ASSERT_TRUE(follow);
    EXPECT_EQ(follow->followerName, "[root]");
    EXPECT_FLOAT_EQ(follow->followSmoothFactor, 0.01f);
    auto* light = dynamic_cast<EnvironmentLightingModule*>(info.modules[7].get());
    ASSERT_TRUE(light);
    EXPECT_EQ(light->lightingColor, engine::Color(1, 1, 1, 1));
    auto* steps = dynamic_cast<LearningStepsModule*>(info.modules[8].get());
    ASSERT_TRUE(steps);
    EXPECT_FLOAT_EQ(steps->labelSize, 1);
    // PinchToZoomModule is the fifteenth entry of the list, hence index 14.
    auto* pinch = dynamic_cast<PinchToZoomModule*>(info.modules[14].get());
    ASSERT_TRUE(pinch);
    EXPECT_FLOAT_EQ(pinch->rotationSpeed, 20);
}

// Enumerations are read from plain numbers, so the numeric value of each enumerator is part of the
// format.
TEST(Descriptor, EnumerationsAreStoredIntegers) {
    ExperienceInfo info = ReadInfo(
        {{"orientation", 2},
         {"slamSurfaces", 2},
         {"modules",
          {{{"$type", "QualitySettingsARModule"}, {"antiAliasing", 8}},
           {{"$type", "LookAtModule"}, {"rotationType", 3}},
           {{"$type", "FollowTargetModule"}, {"followOrientation", 1}, {"speedMode", 1}}}}});
    EXPECT_EQ(info.orientation, ExperienceInfo::Orientation::landscape);
    EXPECT_EQ(info.slamSurfaces, ExperienceInfo::SlamSurfaces::horizontalAndVertical);
    // The stored 8 is the number of samples and not a position in the enumeration. The casts in
    // this case are unchecked, which holds only as long as the order of the modules above stays
    // the same.
    EXPECT_EQ(static_cast<QualitySettingsARModule*>(info.modules[0].get())->antiAliasing,
              QualitySettingsARModule::AntiAliasing::Multisampling8x);
    EXPECT_EQ(static_cast<LookAtModule*>(info.modules[1].get())->rotationType,
              LookAtModule::RotationType::free);
    auto* f = static_cast<FollowTargetModule*>(info.modules[2].get());
    EXPECT_EQ(f->followOrientation, FollowTargetModule::Orientation::HorizontalOnly);
    EXPECT_EQ(f->speedMode, FollowTargetModule::SpeedMode::Relative);
}

// A submodule given an "$id" can be used again elsewhere through "$ref". The reader must hand both
// sets the same object and not two equal copies.
TEST(Descriptor, OneSubmoduleReferencedFromTwoSetsIsOneObject) {
    ExperienceInfo info = ReadInfo(
        {{"modules",
          {{{"$type", "InputOutputModule"},
            {"inputOutputSets",
             {{{"input",
                {{"$type", "TouchScreenInputSubmodule"}, {"$id", 7}, {"analyticsId", "tap"}}},
               {"output", {{"$type", "HapticOutputSubmodule"}}}},
              {{"input", {{"$ref", 7}}},
               {"output",
                {{"$type", "OpenURLOutputSubmodule"}, {"url", "https://x.test/"}}}}}}}}}});
    auto* io = dynamic_cast<InputOutputModule*>(info.modules.at(0).get());
    ASSERT_TRUE(io);
    ASSERT_EQ(io->inputOutputSets.size(), 2u);
    // Compares the pointers, so two separate inputs with equal fields would fail.
    EXPECT_EQ(io->inputOutputSets[0].input, io->inputOutputSets[1].input);
    auto* tap = dynamic_cast<TouchScreenInputSubmodule*>(io->inputOutputSets[0].input.get());
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->analyticsId, "tap");
    // The tap counts as a trigger, as opposed to the inputs that deliver a value.
    EXPECT_EQ(tap->inputType(), InputSubmodule::InputTypes::trigger);
    auto* url = dynamic_cast<OpenURLOutputSubmodule*>(io->inputOutputSets[1].output.get());
    ASSERT_TRUE(url);
    EXPECT_EQ(url->url, "https://x.test/");

    // Written back, the shared submodule is written once and referenced once.
    Json out;
    ASSERT_TRUE(s::Write(info, out));
    const Json& sets = out["modules"][0]["inputOutputSets"];
    // Only the presence of an id is checked, since the writer is free to choose another number
    // than the 7 that was read.
    EXPECT_TRUE(sets[0]["input"].contains("$id"));
    // The second use consists of the reference alone, without "$type" or fields, and points to
    // whatever id the first use was given.
    EXPECT_EQ(sets[1]["input"], Json({{"$ref", sets[0]["input"]["$id"]}}));
}

// Three sets cover a value-type output, a trigger-type output and the two container kinds, whose
// lists hold further submodules with a "$type" of their own.
TEST(Descriptor, InteractionKindsKeepTheirDefaultsAndAcceptedTypes) {
    ExperienceInfo info =
        ReadInfo({{"modules",
                   {{{"$type", "InputOutputModule"},
                     {"inputOutputSets",
                      {{{"input", {{"$type", "DistanceInputSubModule"}}},
                        {"output", {{"$type", "AnimatorIntOutputSubmodule"}}}},
                       {{"input", {{"$type", "UIButtonInputSubmodule"}}},
                        {"output", {{"$type", "ParentObjectOutputSubmodule"}}}},
                       {{"input",
                         {{"$type", "MultiInputSubmodule"},
                          {"inputs", {{{"$type", "OnExperiencePlacedInputSubModule"}}}}}},
                        {"output",
                         {{"$type", "MultiOutputSubmodule"},
                          {"outputs", {{{"$type", "OpenURLOutputSubmodule"}}}}}}}}}}}}});
    auto* io = static_cast<InputOutputModule*>(info.modules.at(0).get());
    auto* d = dynamic_cast<DistanceInputSubModule*>(io->inputOutputSets[0].input.get());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->object1, "[root]");
    EXPECT_EQ(d->object2, "[user]");
    EXPECT_FLOAT_EQ(d->distance, 1);
    // The animator integer output accepts values, while the parenting output further down accepts
    // triggers.
    EXPECT_EQ(io->inputOutputSets[0].output->acceptedInputType(),
              InputSubmodule::InputTypes::value);
    EXPECT_EQ(static_cast<UIButtonInputSubmodule*>(io->inputOutputSets[1].input.get())->buttonText,
              "Button");
    auto* parent = static_cast<ParentObjectOutputSubmodule*>(io->inputOutputSets[1].output.get());
    // By default the experience's root is what gets moved and the user is what it is attached to.
    EXPECT_EQ(parent->childObject, "[root]");
    EXPECT_EQ(parent->parentObject, "[user]");
    EXPECT_EQ(parent->acceptedInputType(), InputSubmodule::InputTypes::trigger);
    auto* multi = static_cast<MultiInputSubmodule*>(io->inputOutputSets[2].input.get());
    // Fatal, since the lists are indexed right afterwards or in the next lines.
    ASSERT_EQ(multi->inputs.size(), 1u);
    auto* mo = static_cast<MultiOutputSubmodule*>(io->inputOutputSets[2].output.get());
    ASSERT_EQ(mo->outputs.size(), 1u);
    // The default address is just the scheme, so a descriptor has to supply the rest.
    EXPECT_EQ(static_cast<OpenURLOutputSubmodule*>(mo->outputs[0].get())->url, "https://");
}

// A known class in the wrong place must be refused with an error that names the path to it, so
// that the faulty entry can be found in a long descriptor.
TEST(Descriptor, WrongKindsInTypedListsAreRefused) {
    struct Case {
        Json json;
        const char* error;
    };
    // The four rows are an output in the module list, the abstract base class itself, an output in
    // an input field, and an output in the list of a multi input. The last path reads from the
    // outside in: first module, first set, its input, then the first entry of that input's own
    // list. That list asks for a TriggerInput, a different type from the InputSubmodule of a set's
    // input field.
    const Case cases[] = {
        {{{"modules", {{{"$type", "HapticOutputSubmodule"}}}}},
         "modules[0]: \"$type\" \"HapticOutputSubmodule\" is not a ExperienceModule"},
        {{{"modules", {{{"$type", "ExperienceModule"}}}}},
         "modules[0]: ExperienceModule is abstract"},
        {{{"modules",
           {{{"$type", "InputOutputModule"},
             {"inputOutputSets", {{{"input", {{"$type", "HapticOutputSubmodule"}}}}}}}}}},
         "modules[0].inputOutputSets[0].input: \"$type\" \"HapticOutputSubmodule\" is not a "
         "InputSubmodule"},
        {{{"modules",
           {{{"$type", "InputOutputModule"},
             {"inputOutputSets",
              {{{"input",
                 {{"$type", "MultiInputSubmodule"},
                  {"inputs", {{{"$type", "OutputSubmodule"}}}}}}}}}}}}},
         "modules[0].inputOutputSets[0].input.inputs[0]: \"$type\" \"OutputSubmodule\" is not a "
         "TriggerInput"},
    };
    for (const Case& c : cases) {
        // Made anew for each row, so nothing read before one failure can influence the next.
        ExperienceInfo info;
        engine::Result<void> r = s::Read(c.json, info);
        EXPECT_FALSE(r) << c.json.dump();
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test; the message may go on after the expected text.
        EXPECT_EQ(r.error().rfind(c.error, 0), 0u) << r.error();
    }
}
