/*
 * Checks how verdicts from a surface guesser turn into texts shown to the user. A verdict puts its
 * text in `queue` at once, and a repeating check later publishes that text if it differs from the
 * one on show. The fixture raises `onSurfaceGuess` by hand, so no hits or inspectors are needed,
 * and logs each published text with its frame time. Most timing here follows from two numbers: an
 * initial text that holds for 2 s, and a check every 0.2 s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include "ZorvFixtures.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "zorv/SurfaceGuessing/SurfaceGuesserMessages.h"
#include "zorv/SurfaceGuessing/SurfaceHeightInspector.h"

using namespace engine;
using namespace ZORV::SurfaceGuessing;

namespace {

// A published text and when; times match within one frame, as a timer of a float interval
// (0.2f is a little above 0.2) may fire one frame after its nominal time.
struct Published {
    double time;
    std::string text;
    // The margin is one 0.05 s frame plus a little for rounding: a text expected at 2.2 may come
    // at 2.25 but not at 2.3.
    bool operator==(const Published& o) const {
        return text == o.text && std::fabs(time - o.time) < 0.051;
    }
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `Published`; without it a failure would print raw bytes.
void PrintTo(const Published& p, std::ostream* os) {
    *os << p.time << " \"" << p.text << "\"";
}

class MessagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // With 0.05 s frames a check interval is four frames, which leaves room to test just
        // before and just after a check.
        eng.SetFrameDelta(0.05);
        object = GameObject::Create("placement");
        object->SetActive(false);
        auto* raycaster = object->AddComponent<zorvtest::ScriptedRaycaster>();
        raycaster->SetRaycastWithEnabled(false);
        guesser = object->AddComponent<SurfaceGuesser>();
        guesser->SetRaycaster(raycaster);
        messages = object->AddComponent<SurfaceGuesserMessages>();
        messages->SetSurfaceGuesser(guesser);
        messages->onInspectionMessage.Add([this](const std::string& t) {
            // Rounding to milliseconds removes the error that builds up as frame times are added.
            published.push_back({std::round(Time::time() * 1000) / 1000, t});
        });
    }
    void Verdict(bool valid, IInspectSurfaceHits* inspector = nullptr) {
        // Goes straight to the listeners, and does not change what the guesser itself holds as its
        // current guess.
        guesser->onSurfaceGuess.Invoke(valid, inspector);
    }
    // Steps until the frame time reaches `t` (frames of 0.05 s).
    void RunUntil(double t) {
        // The small margin keeps a summed time such as 1.9999999 from costing an extra frame. A
        // time already reached takes no step.
        while (Time::time() < t - 1e-6)
            eng.Step();
    }
    Engine eng;
    GameObject* object = nullptr;
    SurfaceGuesser* guesser = nullptr;
    SurfaceGuesserMessages* messages = nullptr;
    std::vector<Published> published;
    const std::string kInit = "Slowly scan the area until the circle appears";
    const std::string kInvalid = "Aim your camera at the floor where you'd like the product";
};

}  // namespace

TEST_F(MessagesTest, InitialTextStaysForItsDelayThenVerdictsFollowAtTheCheckRate) {
    object->SetActive(true);
    ASSERT_FALSE(published.empty());
    EXPECT_EQ(published.back(), (Published{0, kInit}));
    // Queued at time 0, but held back until the initial text has had its 2 s.
    Verdict(true);
    RunUntil(1.95);
    EXPECT_EQ(published.back().text, kInit);
    RunUntil(2.0);
    EXPECT_EQ(published.back(), (Published{2.0, "Tap to place"}));
    // Given at 2.0 s, just after a check, so it waits for the one at 2.2 s.
    Verdict(false);
    RunUntil(2.15);
    EXPECT_EQ(published.back().text, "Tap to place");
    // One frame beyond 2.2, since the check may fire a frame late.
    RunUntil(2.25);
    EXPECT_EQ(published.back(), (Published{2.2, kInvalid}));
    // The initial text, one valid text and one invalid text: checks that find no change publish
    // nothing.
    EXPECT_EQ(published.size(), 3u);
}

TEST_F(MessagesTest, WithoutInitialTextTheEmptyTextShowsAndTheFirstCheckComesAfterTheThreshold) {
    messages->useInitializedText = false;
    object->SetActive(true);
    // The guesser's enabling verdict came before this component was enabled: dropped.
    EXPECT_EQ(published, (std::vector<Published>{{0, ""}}));
    EXPECT_EQ(messages->queue, "");
    eng.Step();
    Verdict(false);
    // One frame before the first check at 0.2 s, so the empty text is still the only one.
    RunUntil(0.15);
    EXPECT_EQ(published.size(), 1u);
    RunUntil(0.25);
    EXPECT_EQ(published.back(), (Published{0.2, kInvalid}));
}

TEST_F(MessagesTest, AVerdictThatFlipsBackWithinOneWindowPublishesNothing) {
    messages->useInitializedText = false;
    object->SetActive(true);
    Verdict(false);
    RunUntil(0.25);
    ASSERT_EQ(published.back().text, kInvalid);
    size_t before = published.size();
    // The clock is at 0.25 s. This verdict and the one that undoes it at 0.3 s both fall before
    // the check near 0.4 s, which then finds the queue equal to the text on show.
    Verdict(true);
    eng.Step();
    Verdict(false);
    RunUntil(1.0);
    EXPECT_EQ(published.size(), before);
}

TEST_F(MessagesTest, TextChoiceTable) {
    object->SetActive(true);
    auto* height = object->AddComponent<SurfaceHeightInspector>();
    height->m_message = "Too high up";
    struct Case {
        bool valid;
        IInspectSurfaceHits* inspector;
        bool show;
        std::string text;
    };
    // A valid verdict ignores the inspector. An invalid one uses the inspector's message only if
    // there is an inspector and it is set to show its message; otherwise the general text is used.
    const Case cases[] = {
        {true, nullptr, false, "Tap to place"}, {true, height, true, "Tap to place"},
        {false, nullptr, false, kInvalid},      {false, height, false, kInvalid},
        {false, height, true, "Too high up"},
    };
    for (const auto& c : cases) {
        height->SetShowMessage(c.show);
        Verdict(c.valid, c.inspector);
        // The queue is read because it changes with the verdict itself, so no frames have to run.
        EXPECT_EQ(messages->queue, c.text);
    }
}

TEST_F(MessagesTest, EnableDisableEnableLeavesOneCheckOnTheNewSchedule) {
    object->SetActive(true);
    RunUntil(0.5);
    object->SetActive(false);
    RunUntil(1.0);
    object->SetActive(true);  // first check now due at 3.0
    Verdict(true);
    // Passes 2.0 s, when the check from the first enabling would have been due had disabling not
    // cancelled it.
    RunUntil(2.5);
    EXPECT_EQ(published.back().text, kInit) << "a check left over from the first enabling fired";
    RunUntil(3.05);
    EXPECT_EQ(published.back(), (Published{3.0, "Tap to place"}));
    // The check goes on repeating after its first run.
    EXPECT_TRUE(messages->IsInvoking(SurfaceGuesserMessages::QueueCheckMethod));
}

TEST_F(MessagesTest, EnablingDropsAVerdictQueuedBeforeIt) {
    messages->useInitializedText = false;
    object->SetActive(true);
    object->SetActive(false);
    // The handler stays attached while the object is inactive, so the text is still queued.
    Verdict(true);
    EXPECT_EQ(messages->queue, "Tap to place");
    // With the component off, activating the object does not enable it. The last call then tests
    // enabling the component alone, which empties the queue whatever it holds by then.
    messages->SetEnabled(false);
    object->SetActive(true);
    messages->SetEnabled(true);
    EXPECT_EQ(messages->queue, "");
}

TEST_F(MessagesTest, MissingGuesserIsLoggedOnceWhenCreated) {
    // Must exist before the component, because the message is logged while the component is being
    // added to the active object.
    LogCapture log;
    GameObject* other = GameObject::Create("lonely");
    auto* lonely = other->AddComponent<SurfaceGuesserMessages>();
    EXPECT_EQ(log.Count("SurfaceGuesserMessages is missing refrence for SurfaceGuesser"), 1);
    EXPECT_EQ(lonely->message, kInit);
}

TEST_F(MessagesTest, SettingTheGuesserMovesTheHandler) {
    GameObject* other = GameObject::Create("other");
    other->SetActive(false);
    auto* second = other->AddComponent<SurfaceGuesser>();
    messages->SetSurfaceGuesser(second);
    second->onSurfaceGuess.Invoke(true, nullptr);
    EXPECT_EQ(messages->queue, "Tap to place");
    // Had the old handler remained, this would have changed the queue to the invalid text.
    guesser->onSurfaceGuess.Invoke(false, nullptr);
    EXPECT_EQ(messages->queue, "Tap to place") << "the first guesser no longer reaches it";
    EXPECT_EQ(guesser->onSurfaceGuess.listenerCount(), 0u);
}
