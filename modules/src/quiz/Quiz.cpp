/*
 * Turns quiz actions into payloads for the host. Initialize keeps the question module and the
 * experience id that later payloads carry. SelectChoice looks a question up by list position and
 * submits it with its choices and answers, while CompleteQuiz submits the elapsed seconds. No
 * score or answer history is kept here.
 */
#include "modules/quiz/Quiz.h"

#include "engine/core/Log.h"
#include "modules/ModuleHost.h"

namespace velmora {

using engine::serialize::Json;

void Quiz::Initialize(std::shared_ptr<ExperienceModule> sourceModule, engine::GameObject* anchor) {
    ModuleActor::Initialize(sourceModule, anchor);
    quizModule = std::dynamic_pointer_cast<QuizModule>(sourceModule);
    experienceId = ModuleHost::Current().CurrentExperienceId();
}

// The id is a position in the list: with three questions, 0 to 2 resolve, while -1 and 3 give
// null. The pointer is borrowed from quizModule and must not be deleted or outlive it.
const QuizQuestionSubmodule* Quiz::Question(int questionId) const {
    if (!quizModule || questionId < 0) return nullptr;
    const auto& questions = quizModule->questions;
    if (static_cast<size_t>(questionId) >= questions.size()) return nullptr;
    return questions[static_cast<size_t>(questionId)].get();
}

// Choice ids are list positions, the same numbering that correctChoiceIndex uses. An unknown
// question gives an empty array, not a JSON null.
Json Quiz::GetChoicesPayload(int questionId) const {
    Json choices = Json::array();
    const QuizQuestionSubmodule* q = Question(questionId);
    if (!q) return choices;
    for (size_t i = 0; i < q->choices.size(); ++i) {
        Json choice = Json::object();
        choice["id"] = static_cast<int>(i);
        choice["text"] = q->choices[i].text;
        choices.push_back(std::move(choice));
    }
    return choices;
}

void Quiz::SelectChoice(int questionId, int choiceId) {
    engine::Log::Info("Selected choice " + std::to_string(choiceId) + " for question " +
                      std::to_string(questionId));
    const QuizQuestionSubmodule* q = Question(questionId);
    if (!q) {
        // A stored question list can be shorter than the buttons wired to it.
        engine::Log::Warning("No question " + std::to_string(questionId) + " in the quiz");
        return;
    }
    Json payload = Json::object();
    payload["id"] = experienceId;
    payload["choices"] = GetChoicesPayload(questionId);
    // The answer is not judged here; the right and the chosen ids travel side by side for the
    // receiver to compare.
    payload["correctAnswerId"] = q->correctChoiceIndex;
    payload["questionId"] = questionId;
    payload["questionText"] = q->questionText;
    payload["userAnswerId"] = choiceId;
    // Bundle texts are not checked for UTF-8; a bad byte must not stop the answer.
    engine::Log::Info("Answered: " + payload.dump(-1, ' ', false, Json::error_handler_t::replace));
    ModuleHost::Current().SubmitExperienceAnswered(payload);
}

void Quiz::CompleteQuiz() {
    Json payload = Json::object();
    payload["id"] = experienceId;
    payload["secondsFromStart"] = ModuleHost::Current().SecondsSinceExperienceLoad();
    ModuleHost::Current().SubmitExperienceCompletedQuiz(payload);
}

}  // namespace velmora
