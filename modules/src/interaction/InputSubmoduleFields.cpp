// Serialized fields of the input submodules in their stored order.
#include "engine/serialize/Serialize.h"
#include "modules/interaction/InputSubmodules.h"

namespace velmora {

using engine::serialize::FieldList;

// The root has no fields of its own, but derived classes still name it as their base so that the
// chain is complete.
void InputSubmodule::Fields(FieldList<InputSubmodule>&) {}
// Classes that list TriggerInput as their base inherit this id. InputOutput::OnInputTrigger
// submits it after the output has run, and an empty id means no event.
void TriggerInput::Fields(FieldList<TriggerInput>& f) {
    f.Base<InputSubmodule>()("analyticsId", &TriggerInput::analyticsId);
}
// This and the two vector inputs build directly on InputSubmodule, so they store no analyticsId
// and OnInputTrigger sends no event for them.
void ValueInput::Fields(FieldList<ValueInput>& f) {
    f.Base<InputSubmodule>();
}
void Vector2Input::Fields(FieldList<Vector2Input>& f) {
    f.Base<InputSubmodule>();
}
void Vector3Input::Fields(FieldList<Vector3Input>& f) {
    f.Base<InputSubmodule>();
}

// Has no settings beyond the inherited analyticsId, as with the two tracking inputs below.
void OnExperiencePlacedInputSubModule::Fields(FieldList<OnExperiencePlacedInputSubModule>& f) {
    f.Base<TriggerInput>();
}
void OnTrackingFoundInputSubModule::Fields(FieldList<OnTrackingFoundInputSubModule>& f) {
    f.Base<TriggerInput>();
}
void OnTrackingLostInputSubModule::Fields(FieldList<OnTrackingLostInputSubModule>& f) {
    f.Base<TriggerInput>();
}
// object1 and object2 are object names, which DistanceInput::Setup resolves to transforms.
void DistanceInputSubModule::Fields(FieldList<DistanceInputSubModule>& f) {
    using M = DistanceInputSubModule;
    f.Base<TriggerInput>()("object1", &M::object1)("object2", &M::object2)(
        "condition", &M::condition)("distance", &M::distance)("distanceType", &M::distanceType)(
        "triggerType", &M::triggerType);
}
void OrientationInputSubModule::Fields(FieldList<OrientationInputSubModule>& f) {
    f.Base<TriggerInput>()("orientationTrigger", &OrientationInputSubModule::orientationTrigger);
}
void TouchObjectInputSubModule::Fields(FieldList<TouchObjectInputSubModule>& f) {
    f.Base<TriggerInput>()("ObjectToTouch", &TouchObjectInputSubModule::ObjectToTouch)(
        "type", &TouchObjectInputSubModule::type);
}
void TouchScreenInputSubmodule::Fields(FieldList<TouchScreenInputSubmodule>& f) {
    f.Base<TriggerInput>()("type", &TouchScreenInputSubmodule::type);
}
void TriggerColliderInputSubModule::Fields(FieldList<TriggerColliderInputSubModule>& f) {
    using M = TriggerColliderInputSubModule;
    f.Base<TriggerInput>()("eventType", &M::eventType)("TriggeredObject", &M::TriggeredObject)(
        "TriggeringObject", &M::TriggeringObject);
}
// The strings are the stored names, so spellings such as "milisecond" and the capital in
// "VideoObject" must stay as they are for saved data to match.
void VideoTimestampInputSubModule::Fields(FieldList<VideoTimestampInputSubModule>& f) {
    using M = VideoTimestampInputSubModule;
    f.Base<TriggerInput>()("hour", &M::hour)("minute", &M::minute)("second", &M::second)(
        "milisecond", &M::milisecond)("VideoObject", &M::VideoObject);
}
void UIButtonInputSubmodule::Fields(FieldList<UIButtonInputSubmodule>& f) {
    f.Base<TriggerInput>()("buttonText", &UIButtonInputSubmodule::buttonText);
}
// targetButton is the name of an object that must carry a Button; otherwise
// UIReferenceButton::Setup reports an error.
void UIReferenceButtonSubModule::Fields(FieldList<UIReferenceButtonSubModule>& f) {
    f.Base<TriggerInput>()("targetButton", &UIReferenceButtonSubModule::targetButton);
}
// The list may itself contain multi-inputs, since SetupInput recurses into the children.
void MultiInputSubmodule::Fields(FieldList<MultiInputSubmodule>& f) {
    f.Base<TriggerInput>()("inputs", &MultiInputSubmodule::inputs);
}

}  // namespace velmora
