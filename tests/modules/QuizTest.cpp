/*
 * Checks what a quiz reports to its host when a choice is picked or the quiz is completed. The
 * fixture initialises a quiz with two questions on an anchor object, and a recording host stores
 * each submitted JSON body in order of arrival. Tests call the quiz directly and then read those
 * lists, comparing key order as well as values. No frames are stepped, since submissions happen
 * within the call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "modules/ModuleHost.h"
#include "modules/quiz/Quiz.h"
#include "spine/SpineState.h"

using namespace velmora;
using engine::GameObject;
using engine::serialize::Json;

namespace {

// The viewer's side of the quiz: the shown record's id, the clock, the events sent.
struct QuizHost final : ModuleHost {
    std::string experienceId = "exp-42";
    int seconds = 0;
    // Mutable because the host's submit methods are const, yet each one has to record the body it
    // receives.
    mutable std::vector<Json> answered, completed;
    std::string CurrentExperienceId() const override { return experienceId; }
    int SecondsSinceExperienceLoad() const override { return seconds; }
    void SubmitExperienceAnswered(const Json& p) const override { answered.push_back(p); }
    void SubmitExperienceCompletedQuiz(const Json& p) const override { completed.push_back(p); }
};

// The correct index counts from zero and is stored without a check against the number of choices.
std::shared_ptr<QuizQuestionSubmodule> Question(std::string text, std::vector<std::string> choices,
                                                int correct) {
    auto q = std::make_shared<QuizQuestionSubmodule>();
    q->questionText = std::move(text);
    for (auto& c : choices)
        q->choices.push_back({std::move(c)});
    q->correctChoiceIndex = correct;
    return q;
}

// Gives the keys in the order the object holds them. The expected lists are not alphabetical, so
// the comparison depends on Json keeping insertion order.
std::vector<std::string> Keys(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

class QuizActor : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetSpineState();
        ModuleHost::Install(&host_);
        eng_.RegisterScene(0, "test", [](engine::Scene&) {});
        eng_.Start();
        auto module = std::make_shared<QuizModule>();
        // Three choices here and two in the next question, so a payload built from the wrong
        // question shows up in its size.
        module->questions.push_back(Question("Which planet?", {"Mars", "Venus", "Earth"}, 1));
        module->questions.push_back(Question("Second?", {"yes", "no"}, 0));
        root_ = GameObject::Create("ExperienceAnchor");
        quiz_ = root_->AddComponent<Quiz>();
        quiz_->Initialize(module, root_);
    }
    void TearDown() override {
        ModuleHost::Install(nullptr);
        ResetSpineState();
    }

    engine::Engine eng_;
    QuizHost host_;
    GameObject* root_ = nullptr;
    Quiz* quiz_ = nullptr;
};

}  // namespace

TEST_F(QuizActor, AnAnswerSendsTheQuestionItsChoicesAndBothIdsInOrder) {
    engine::LogCapture log;
    // Question 0, choice 2 ("Earth") and correct answer 1 ("Venus") are three different numbers,
    // so any two ids swapped in the body would be caught.
    quiz_->SelectChoice(0, 2);
    ASSERT_EQ(host_.answered.size(), 1u);
    const Json& body = host_.answered[0];
    EXPECT_EQ(Keys(body), (std::vector<std::string>{"id", "choices", "correctAnswerId",
                                                    "questionId", "questionText", "userAnswerId"}));
    EXPECT_EQ(body["id"], "exp-42");
    EXPECT_EQ(body["choices"], Json::parse(R"([{"id":0,"text":"Mars"},{"id":1,"text":"Venus"},
                                               {"id":2,"text":"Earth"}])"));
    EXPECT_EQ(Keys(body["choices"][0]), (std::vector<std::string>{"id", "text"}));
    EXPECT_EQ(body["correctAnswerId"], 1);
    EXPECT_EQ(body["questionId"], 0);
    EXPECT_EQ(body["questionText"], "Which planet?");
    EXPECT_EQ(body["userAnswerId"], 2);
    EXPECT_TRUE(log.Contains("Selected choice 2 for question 0"));
    // The logged text is the dump of the very body that was sent.
    EXPECT_TRUE(log.Contains("Answered: " + body.dump()));
}

// Repeated answers are not merged: two identical calls give two equal bodies.
TEST_F(QuizActor, EveryAnswerIsSentEvenTheSameOneTwice) {
    quiz_->SelectChoice(1, 1);
    quiz_->SelectChoice(1, 1);
    ASSERT_EQ(host_.answered.size(), 2u);
    EXPECT_EQ(host_.answered[0], host_.answered[1]);
    EXPECT_EQ(host_.answered[1]["questionId"], 1);
}

TEST_F(QuizActor, QuestionAndChoiceIdsOutsideTheLists) {
    struct Case {
        int question, choice;
        bool sent;
    };
    // Only the question index decides whether anything is sent, because the body is built from
    // that question. The choice index is passed on unchecked, so 7 and -1 arrive as userAnswerId
    // beside the question's three choices.
    const Case cases[] = {
        {2, 0, false},   // past the last question
        {-1, 0, false},  // before the first
        {0, 7, true},    // a choice past the question's: sent as it is
        {0, -1, true},
    };
    for (const Case& c : cases) {
        host_.answered.clear();
        quiz_->SelectChoice(c.question, c.choice);
        ASSERT_EQ(host_.answered.size(), c.sent ? 1u : 0u) << c.question << "/" << c.choice;
        if (!c.sent) continue;
        EXPECT_EQ(host_.answered[0]["userAnswerId"], c.choice);
        EXPECT_EQ(host_.answered[0]["choices"].size(), 3u);
    }
    // An unknown question gives an empty array, not null.
    EXPECT_EQ(quiz_->GetChoicesPayload(5), Json::array());
}

TEST_F(QuizActor, CompletingSendsTheIdAndTheSecondsEachTime) {
    // The elapsed time comes from the host, so the test sets the clock directly. Completing twice
    // sends twice, with no answers needed first.
    host_.seconds = 90;
    quiz_->CompleteQuiz();
    quiz_->CompleteQuiz();
    ASSERT_EQ(host_.completed.size(), 2u);
    EXPECT_EQ(Keys(host_.completed[0]), (std::vector<std::string>{"id", "secondsFromStart"}));
    EXPECT_EQ(host_.completed[0], Json::parse(R"({"id":"exp-42","secondsFromStart":90})"));
    EXPECT_TRUE(host_.answered.empty());
}

TEST_F(QuizActor, ATextThatIsNotUtf8StillSendsTheAnswer) {
    auto module = std::make_shared<QuizModule>();
    // The bytes 0xff and 0xfe never occur in UTF-8. The body is also written to the log as text,
    // and trouble in encoding it there must not keep the answer from being sent.
    module->questions.push_back(Question("bad \xff text", {"a\xfe"}, 0));
    Quiz* quiz = root_->AddComponent<Quiz>();
    quiz->Initialize(module, root_);
    quiz->SelectChoice(0, 0);
    EXPECT_EQ(host_.answered.size(), 1u);
}

TEST_F(QuizActor, WithoutAShownRecordTheIdIsEmpty) {
    // Uninstalled before the new quiz is initialised, because Initialize is where the id is taken
    // from the host.
    ModuleHost::Install(nullptr);
    Quiz* quiz = root_->AddComponent<Quiz>();
    quiz->Initialize(std::make_shared<QuizModule>(), root_);
    EXPECT_EQ(quiz->experienceId, "");
}
