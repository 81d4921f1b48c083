// Serialized fields and "$type" names of the interaction submodules.
#include "engine/serialize/Serialize.h"
#include "modules/interaction/InputSubmodules.h"
#include "modules/interaction/OutputSubmodules.h"

namespace velmora {

using engine::serialize::FieldList;

// Root of the input side. It adds no entries, yet the inputs below still name it through Base,
// directly or by way of TriggerInput.
void InputSubmodule::Fields(FieldList<InputSubmodule>&) {}
void TriggerInput::Fields(FieldList<TriggerInput>& f) {
    // analyticsId is listed at this level, so the triggers that name TriggerInput as their base
    // take it from here and must not list it again.
    f.Base<InputSubmodule>()("analyticsId", &TriggerInput::analyticsId);
}
// The value inputs name InputSubmodule directly and bypass TriggerInput, so analyticsId is not
// part of their lists.
void ValueInput::Fields(FieldList<ValueInput>& f) {
    f.Base<InputSubmodule>();
}
void Vector2Input::Fields(FieldList<Vector2Input>& f) {
    f.Base<InputSubmodule>();
}
void Vector3Input::Fields(FieldList<Vector3Input>& f) {
    f.Base<InputSubmodule>();
}

// This trigger and the two tracking triggers after it have identical lists, the trigger base and
// nothing more, so only the type name tells them apart in stored data.
void OnExperiencePlacedInputSubModule::Fields(FieldList<OnExperiencePlacedInputSubModule>& f) {
    f.Base<TriggerInput>();
}
void OnTrackingFoundInputSubModule::Fields(FieldList<OnTrackingFoundInputSubModule>& f) {
    f.Base<TriggerInput>();
}
void OnTrackingLostInputSubModule::Fields(FieldList<OnTrackingLostInputSubModule>& f) {
    f.Base<TriggerInput>();
}
void DistanceInputSubModule::Fields(FieldList<DistanceInputSubModule>& f) {
    using M = DistanceInputSubModule;
    // The base goes first, then the type's own entries. The full order here is analyticsId,
    // object1, object2, condition, distance, distanceType, triggerType.
    f.Base<TriggerInput>()("object1", &M::object1)("object2", &M::object2)(
        "condition", &M::condition)("distance", &M::distance)("distanceType", &M::distanceType)(
        "triggerType", &M::triggerType);
}
void OrientationInputSubModule::Fields(FieldList<OrientationInputSubModule>& f) {
    f.Base<TriggerInput>()("orientationTrigger", &OrientationInputSubModule::orientationTrigger);
}
void TouchObjectInputSubModule::Fields(FieldList<TouchObjectInputSubModule>& f) {
    // ObjectToTouch starts with a capital in the string as well as in the member, unlike type
    // beside it. The case is part of the stored name.
    f.Base<TriggerInput>()("ObjectToTouch", &TouchObjectInputSubModule::ObjectToTouch)(
        "type", &TouchObjectInputSubModule::type);
}
void TouchScreenInputSubmodule::Fields(FieldList<TouchScreenInputSubmodule>& f) {
    f.Base<TriggerInput>()("type", &TouchScreenInputSubmodule::type);
}
void TriggerColliderInputSubModule::Fields(FieldList<TriggerColliderInputSubModule>& f) {
    using M = TriggerColliderInputSubModule;
    // TriggeredObject goes before TriggeringObject. The compiler cannot check a string against its
    // pointer, so a mix-up of these two would still build and store each under the other's name.
    f.Base<TriggerInput>()("eventType", &M::eventType)("TriggeredObject", &M::TriggeredObject)(
        "TriggeringObject", &M::TriggeringObject);
}
void VideoTimestampInputSubModule::Fields(FieldList<VideoTimestampInputSubModule>& f) {
    using M = VideoTimestampInputSubModule;
    // The time is held as four separate entries and not as one total: 1 minute 30 seconds is
    // minute 1 and second 30. The stored name milisecond is spelled like the member.
    f.Base<TriggerInput>()("hour", &M::hour)("minute", &M::minute)("second", &M::second)(
        "milisecond", &M::milisecond)("VideoObject", &M::VideoObject);
}
void UIButtonInputSubmodule::Fields(FieldList<UIButtonInputSubmodule>& f) {
    f.Base<TriggerInput>()("buttonText", &UIButtonInputSubmodule::buttonText);
}
void UIReferenceButtonSubModule::Fields(FieldList<UIReferenceButtonSubModule>& f) {
    f.Base<TriggerInput>()("targetButton", &UIReferenceButtonSubModule::targetButton);
}
void MultiInputSubmodule::Fields(FieldList<MultiInputSubmodule>& f) {
    // A multi input is itself a TriggerInput, so it has its own analyticsId besides whatever its
    // inputs hold.
    f.Base<TriggerInput>()("inputs", &MultiInputSubmodule::inputs);
}

// The output side also has an empty root but no middle level like TriggerInput: the outputs below
// name this base directly, and none of them lists an analyticsId.
void OutputSubmodule::Fields(FieldList<OutputSubmodule>&) {}
void AnimatorTriggerOutputSubmodule::Fields(FieldList<AnimatorTriggerOutputSubmodule>& f) {
    f.Base<OutputSubmodule>()("animatorObjectName",
                              &AnimatorTriggerOutputSubmodule::animatorObjectName)(
        "animatorTriggerName", &AnimatorTriggerOutputSubmodule::animatorTriggerName);
}
void AnimatorIntOutputSubmodule::Fields(FieldList<AnimatorIntOutputSubmodule>& f) {
    using M = AnimatorIntOutputSubmodule;
    // The list has no conditions, so minimum and maximum are described whatever clamp holds.
    f.Base<OutputSubmodule>()("animatorObjectName", &M::animatorObjectName)(
        "animatorIntName", &M::animatorIntName)("targetIntValue", &M::targetIntValue)(
        "behavior", &M::behavior)("clamp", &M::clamp)("minimum", &M::minimum)("maximum",
                                                                              &M::maximum);
}
void ToggleEnabledOutputSubmodule::Fields(FieldList<ToggleEnabledOutputSubmodule>& f) {
    f.Base<OutputSubmodule>()("toggledObject", &ToggleEnabledOutputSubmodule::toggledObject);
}
void ParentObjectOutputSubmodule::Fields(FieldList<ParentObjectOutputSubmodule>& f) {
    using M = ParentObjectOutputSubmodule;
    f.Base<OutputSubmodule>()("childObject", &M::childObject)("parentObject", &M::parentObject)(
        "normalizeTransform", &M::normalizeTransform);
}
void AudioSourceOutputSubmodule::Fields(FieldList<AudioSourceOutputSubmodule>& f) {
    f.Base<OutputSubmodule>()("audioSourceName", &AudioSourceOutputSubmodule::audioSourceName)(
        "audioOutput", &AudioSourceOutputSubmodule::audioOutput);
}
void ParticleSystemOutputSubmodule::Fields(FieldList<ParticleSystemOutputSubmodule>& f) {
    f.Base<OutputSubmodule>()("Target", &ParticleSystemOutputSubmodule::Target)(
        "particleSystemEvent", &ParticleSystemOutputSubmodule::particleSystemEvent);
}
void VideoPlayOutputSubmodule::Fields(FieldList<VideoPlayOutputSubmodule>& f) {
    // Play and pause have the same single entry, so the type name alone separates them. The string
    // starts with a small v here, but with a capital in VideoTimestampInputSubModule.
    f.Base<OutputSubmodule>()("videoObject", &VideoPlayOutputSubmodule::videoObject);
}
void VideoPauseOutputSubmodule::Fields(FieldList<VideoPauseOutputSubmodule>& f) {
    f.Base<OutputSubmodule>()("videoObject", &VideoPauseOutputSubmodule::videoObject);
}
void OpenURLOutputSubmodule::Fields(FieldList<OpenURLOutputSubmodule>& f) {
    f.Base<OutputSubmodule>()("url", &OpenURLOutputSubmodule::url);
}
void HapticOutputSubmodule::Fields(FieldList<HapticOutputSubmodule>& f) {
    // Nothing to configure: the presence of this type is all the stored data says. The Base call
    // still ties it to OutputSubmodule.
    f.Base<OutputSubmodule>();
}
void SelectQuizQuestionChoiceOutputSubmodule::Fields(
    FieldList<SelectQuizQuestionChoiceOutputSubmodule>& f) {
    f.Base<OutputSubmodule>()("questionId", &SelectQuizQuestionChoiceOutputSubmodule::questionId)(
        "choiceId", &SelectQuizQuestionChoiceOutputSubmodule::choiceId);
}
void CompleteQuizOutputSubmodule::Fields(FieldList<CompleteQuizOutputSubmodule>& f) {
    f.Base<OutputSubmodule>();
}
void MultiOutputSubmodule::Fields(FieldList<MultiOutputSubmodule>& f) {
    f.Base<OutputSubmodule>()("outputs", &MultiOutputSubmodule::outputs);
}

// Ties each listed class to the string stored as its "$type". The strings are separate literals,
// so when a class is renamed its string has to stay, or data written with the old name no longer
// matches.
void RegisterInteractionTypes() {
    using engine::serialize::RegisterType;
    RegisterType<InputSubmodule>("InputSubmodule");
    RegisterType<TriggerInput>("TriggerInput");
    // Some names end in SubModule and others in Submodule. Each string follows its class exactly,
    // and a different case would be a different name.
    RegisterType<OnExperiencePlacedInputSubModule>("OnExperiencePlacedInputSubModule");
    RegisterType<OnTrackingFoundInputSubModule>("OnTrackingFoundInputSubModule");
    RegisterType<OnTrackingLostInputSubModule>("OnTrackingLostInputSubModule");
    RegisterType<DistanceInputSubModule>("DistanceInputSubModule");
    RegisterType<OrientationInputSubModule>("OrientationInputSubModule");
    RegisterType<TouchObjectInputSubModule>("TouchObjectInputSubModule");
    RegisterType<TouchScreenInputSubmodule>("TouchScreenInputSubmodule");
    RegisterType<TriggerColliderInputSubModule>("TriggerColliderInputSubModule");
    RegisterType<VideoTimestampInputSubModule>("VideoTimestampInputSubModule");
    RegisterType<UIButtonInputSubmodule>("UIButtonInputSubmodule");
    RegisterType<UIReferenceButtonSubModule>("UIReferenceButtonSubModule");
    RegisterType<MultiInputSubmodule>("MultiInputSubmodule");
    RegisterType<OutputSubmodule>("OutputSubmodule");
    RegisterType<AnimatorTriggerOutputSubmodule>("AnimatorTriggerOutputSubmodule");
    RegisterType<AnimatorIntOutputSubmodule>("AnimatorIntOutputSubmodule");
    RegisterType<ToggleEnabledOutputSubmodule>("ToggleEnabledOutputSubmodule");
    RegisterType<ParentObjectOutputSubmodule>("ParentObjectOutputSubmodule");
    RegisterType<AudioSourceOutputSubmodule>("AudioSourceOutputSubmodule");
    RegisterType<ParticleSystemOutputSubmodule>("ParticleSystemOutputSubmodule");
    RegisterType<VideoPlayOutputSubmodule>("VideoPlayOutputSubmodule");
    RegisterType<VideoPauseOutputSubmodule>("VideoPauseOutputSubmodule");
    RegisterType<OpenURLOutputSubmodule>("OpenURLOutputSubmodule");
    RegisterType<HapticOutputSubmodule>("HapticOutputSubmodule");
    RegisterType<SelectQuizQuestionChoiceOutputSubmodule>(
        "SelectQuizQuestionChoiceOutputSubmodule");
    RegisterType<CompleteQuizOutputSubmodule>("CompleteQuizOutputSubmodule");
    RegisterType<MultiOutputSubmodule>("MultiOutputSubmodule");
}

}  // namespace velmora
