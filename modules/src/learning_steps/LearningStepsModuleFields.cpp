// Serialized fields in their stored order.
#include "engine/serialize/Serialize.h"
#include "modules/learning_steps/LearningStepsModule.h"

namespace velmora {

using engine::serialize::FieldList;

// Describes one element of the steps list below. A step has no base fields, so its own names start
// the chain.
void LearningStepsModule::Step::Fields(FieldList<Step>& f) {
    f("description", &Step::description)("activeLabels", &Step::activeLabels)("audioClip",
                                                                              &Step::audioClip);
}

// The ExperienceModule fields are listed ahead of this module's own; a new field has to take its
// stored position in the chain.
void LearningStepsModule::Fields(FieldList<LearningStepsModule>& f) {
    f.Base<ExperienceModule>()("animatorObject", &LearningStepsModule::animatorObject)(
        "steps", &LearningStepsModule::steps)("labelSize", &LearningStepsModule::labelSize);
}

}  // namespace velmora
