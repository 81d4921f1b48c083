// Serialized fields in their stored order.
#include "engine/serialize/Serialize.h"
#include "modules/interaction/InputOutputModule.h"

namespace velmora {

using engine::serialize::FieldList;

// A set is a plain pair with no base fields. Initialize reads both halves by position, and a null
// output stops GetOutputs at that set.
void InputOutputModule::IOSet::Fields(FieldList<IOSet>& f) {
    f("input", &IOSet::input)("output", &IOSet::output);
}

// Base fields are listed first, then the sets. The order of the sets matters at runtime, because
// their index ties an input to its output.
void InputOutputModule::Fields(FieldList<InputOutputModule>& f) {
    f.Base<ExperienceModule>()("inputOutputSets", &InputOutputModule::inputOutputSets);
}

// Lists the input and output submodule types by name, each with the function that registers it. A
// new submodule class needs a row here as well as its Fields method, and a new output also needs a
// row in kOutputKinds. For example, "HapticOutputSubmodule" here corresponds to "HapticOutput"
// there, the same name without "Submodule".
std::span<const RegisteredType> InteractionParts() {
    using engine::serialize::RegisterType;
    // The base classes InputSubmodule, TriggerInput and OutputSubmodule have rows too, placed
    // ahead of the classes derived from them.
    static constexpr RegisteredType parts[] = {
        {"InputSubmodule", &RegisterType<InputSubmodule>},
        {"TriggerInput", &RegisterType<TriggerInput>},
        {"OnExperiencePlacedInputSubModule", &RegisterType<OnExperiencePlacedInputSubModule>},
        {"OnTrackingFoundInputSubModule", &RegisterType<OnTrackingFoundInputSubModule>},
        {"OnTrackingLostInputSubModule", &RegisterType<OnTrackingLostInputSubModule>},
        {"DistanceInputSubModule", &RegisterType<DistanceInputSubModule>},
        {"OrientationInputSubModule", &RegisterType<OrientationInputSubModule>},
        {"TouchObjectInputSubModule", &RegisterType<TouchObjectInputSubModule>},
        {"TouchScreenInputSubmodule", &RegisterType<TouchScreenInputSubmodule>},
        {"TriggerColliderInputSubModule", &RegisterType<TriggerColliderInputSubModule>},
        {"VideoTimestampInputSubModule", &RegisterType<VideoTimestampInputSubModule>},
        {"UIButtonInputSubmodule", &RegisterType<UIButtonInputSubmodule>},
        {"UIReferenceButtonSubModule", &RegisterType<UIReferenceButtonSubModule>},
        {"MultiInputSubmodule", &RegisterType<MultiInputSubmodule>},
        {"OutputSubmodule", &RegisterType<OutputSubmodule>},
        {"AnimatorTriggerOutputSubmodule", &RegisterType<AnimatorTriggerOutputSubmodule>},
        {"AnimatorIntOutputSubmodule", &RegisterType<AnimatorIntOutputSubmodule>},
        {"ToggleEnabledOutputSubmodule", &RegisterType<ToggleEnabledOutputSubmodule>},
        {"ParentObjectOutputSubmodule", &RegisterType<ParentObjectOutputSubmodule>},
        {"AudioSourceOutputSubmodule", &RegisterType<AudioSourceOutputSubmodule>},
        {"ParticleSystemOutputSubmodule", &RegisterType<ParticleSystemOutputSubmodule>},
        {"VideoPlayOutputSubmodule", &RegisterType<VideoPlayOutputSubmodule>},
        {"VideoPauseOutputSubmodule", &RegisterType<VideoPauseOutputSubmodule>},
        {"OpenURLOutputSubmodule", &RegisterType<OpenURLOutputSubmodule>},
        {"HapticOutputSubmodule", &RegisterType<HapticOutputSubmodule>},
        {"SelectQuizQuestionChoiceOutputSubmodule",
         &RegisterType<SelectQuizQuestionChoiceOutputSubmodule>},
        {"CompleteQuizOutputSubmodule", &RegisterType<CompleteQuizOutputSubmodule>},
        {"MultiOutputSubmodule", &RegisterType<MultiOutputSubmodule>},
    };
    // The array is static, so the returned span stays valid after the call.
    return parts;
}

}  // namespace velmora
