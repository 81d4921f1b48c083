#pragma once
// Turns the answers of an experience's quiz into activity events. The quiz has no screen of its
// own: the experience's choice buttons reach it through the quiz outputs of the interactions,
// which find it in the scene (engine::FindObjectOfType<Quiz>()).
//
// Ids are positions: question n is `questions[n]`, choice m is `choices[m]` of that question.
// Nothing is checked or remembered: every answer sends one event and the backend compares.
#include <memory>
#include <string>

#include "engine/serialize/ClassInfo.h"
#include "modules/ModuleActor.h"
#include "modules/quiz/QuizModule.h"

namespace velmora {

class Quiz : public ModuleActor {
  public:
    std::string experienceId;  // the shown record's id, taken at initialisation
    std::shared_ptr<QuizModule> quizModule;

    void Initialize(std::shared_ptr<ExperienceModule> sourceModule,
                    engine::GameObject* anchor) override;

    // Sends the answered event; a question outside the list sends nothing, a choice outside
    // the question's choices is sent as it is.
    void SelectChoice(int questionId, int choiceId);
    // [{"id": position, "text": ...}, ...] of the question; empty outside the list.
    [[nodiscard]] engine::serialize::Json GetChoicesPayload(int questionId) const;
    // Sends the completed event with the whole seconds since the experience was loaded.
    void CompleteQuiz();

  private:
    [[nodiscard]] const QuizQuestionSubmodule* Question(int questionId) const;
};

}  // namespace velmora
