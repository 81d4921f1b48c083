// Serialized fields of the output submodules in their stored order.
#include "engine/serialize/Serialize.h"
#include "modules/interaction/OutputSubmodules.h"

namespace velmora {

using engine::serialize::FieldList;

// The empty root of the output modules; derived classes list it first, ahead of their own fields.
void OutputSubmodule::Fields(FieldList<OutputSubmodule>&) {}
// Both values are names, one for the object that holds the animator and one for the trigger on it.
void AnimatorTriggerOutputSubmodule::Fields(FieldList<AnimatorTriggerOutputSubmodule>& f) {
    f.Base<OutputSubmodule>()("animatorObjectName",
                              &AnimatorTriggerOutputSubmodule::animatorObjectName)(
        "animatorTriggerName", &AnimatorTriggerOutputSubmodule::animatorTriggerName);
}
// The clamp flag is stored next to its minimum and maximum, so the limits are kept in the data
// even when clamp is off.
void AnimatorIntOutputSubmodule::Fields(FieldList<AnimatorIntOutputSubmodule>& f) {
    using M = AnimatorIntOutputSubmodule;
    f.Base<OutputSubmodule>()("animatorObjectName", &M::animatorObjectName)(
        "animatorIntName", &M::animatorIntName)("targetIntValue", &M::targetIntValue)(
        "behavior", &M::behavior)("clamp", &M::clamp)("minimum", &M::minimum)("maximum",
                                                                              &M::maximum);
}
void ToggleEnabledOutputSubmodule::Fields(FieldList<ToggleEnabledOutputSubmodule>& f) {
    f.Base<OutputSubmodule>()("toggledObject", &ToggleEnabledOutputSubmodule::toggledObject);
}
// Both objects are stored under their own keys, child first, followed by the normalizeTransform
// option.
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
// Play and pause are separate classes with the same single key, so the class itself tells them
// apart. Here the key is "videoObject" with a small v, unlike "VideoObject" in the video time
// input.
void VideoPlayOutputSubmodule::Fields(FieldList<VideoPlayOutputSubmodule>& f) {
    f.Base<OutputSubmodule>()("videoObject", &VideoPlayOutputSubmodule::videoObject);
}
void VideoPauseOutputSubmodule::Fields(FieldList<VideoPauseOutputSubmodule>& f) {
    f.Base<OutputSubmodule>()("videoObject", &VideoPauseOutputSubmodule::videoObject);
}
// Its output, OpenURLOutput, is the one kind that GetOutputs sets up without calling Initialize
// first.
void OpenURLOutputSubmodule::Fields(FieldList<OpenURLOutputSubmodule>& f) {
    f.Base<OutputSubmodule>()("url", &OpenURLOutputSubmodule::url);
}
// Stores no settings, so the type alone selects the haptic output. CompleteQuizOutputSubmodule
// below works the same way.
void HapticOutputSubmodule::Fields(FieldList<HapticOutputSubmodule>& f) {
    f.Base<OutputSubmodule>();
}
// Question and choice are stored as two separate ids, and both are needed to identify one answer.
void SelectQuizQuestionChoiceOutputSubmodule::Fields(
    FieldList<SelectQuizQuestionChoiceOutputSubmodule>& f) {
    f.Base<OutputSubmodule>()("questionId", &SelectQuizQuestionChoiceOutputSubmodule::questionId)(
        "choiceId", &SelectQuizQuestionChoiceOutputSubmodule::choiceId);
}
void CompleteQuizOutputSubmodule::Fields(FieldList<CompleteQuizOutputSubmodule>& f) {
    f.Base<OutputSubmodule>();
}
// Holds further output modules, which MultiOutput::Setup builds through GetOutputs. Their stored
// order is the order in which they are triggered, and an entry of unknown kind cuts off those
// after it.
void MultiOutputSubmodule::Fields(FieldList<MultiOutputSubmodule>& f) {
    f.Base<OutputSubmodule>()("outputs", &MultiOutputSubmodule::outputs);
}

}  // namespace velmora
