// Serialized fields in their stored order.
#include "engine/serialize/Serialize.h"
#include "modules/quiz/QuizModule.h"

namespace velmora {

using engine::serialize::FieldList;

// A choice stores only its text; its id is its position in the choices list, so reordering choices
// changes their ids.
void QuizQuestionSubmodule::QuizQuestionChoice::Fields(FieldList<QuizQuestionChoice>& f) {
    f("text", &QuizQuestionChoice::text);
}

void QuizQuestionSubmodule::Fields(FieldList<QuizQuestionSubmodule>& f) {
    // The choices precede correctChoiceIndex, which is a zero-based position among them.
    f("questionText", &QuizQuestionSubmodule::questionText)(
        "choices", &QuizQuestionSubmodule::choices)("correctChoiceIndex",
                                                    &QuizQuestionSubmodule::correctChoiceIndex);
}

void QuizModule::Fields(FieldList<QuizModule>& f) {
    f.Base<ExperienceModule>()("questions", &QuizModule::questions);
}

std::span<const RegisteredType> QuizParts() {
    using engine::serialize::RegisterType;
    // Static storage is required because the returned span only points at the array and would
    // dangle with a local one.
    static constexpr RegisteredType parts[] = {
        {"QuizQuestionSubmodule", &RegisterType<QuizQuestionSubmodule>},
    };
    return parts;
}

}  // namespace velmora
