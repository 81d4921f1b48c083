/*
 * Checks text fields, toggles, image fill and text measurement by driving them as a user would.
 * Typed text waits in the simulated keyboard until a Step carries it to the focused field, which
 * then updates its visible text and calls its listeners; that is why the tests type, step and only
 * then look. Text set from code goes the other way, and the tests read it back without a step. The
 * sizes checked for images and text are plain arithmetic on the values set just before.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/core/ScreenKeyboard.h"

using namespace engine;
using uitest::UITest;

namespace {

// Bare pointers to one field's parts. The struct frees nothing, so it is good only while the
// objects under the canvas exist.
struct Field {
    InputField* field;
    Text* text;
    Text* placeholder;
};

// Builds a field whose lower-left corner is at (100, 100) on its parent and which is 400 by 80, so
// it covers x 100 to 500 and y 100 to 180. The taps in the tests depend on these numbers.
Field MakeField(Transform* parent, InputContentType type) {
    GameObject* g = CreateUIObject("Field", parent);
    RectTransform* rt = RectOf(g);
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({100, 100});
    rt->SetSizeDelta({400, 80});
    g->AddComponent<Image>();
    GameObject* tg = CreateUIObject("Text", g->transform());
    RectOf(tg)->Stretch();
    auto* text = tg->AddComponent<Text>();
    // With raycastTarget off on both texts, a press on the field is meant for the field's own
    // image and not for a text stretched over it.
    text->raycastTarget = false;
    GameObject* pg = CreateUIObject("Placeholder", g->transform());
    RectOf(pg)->Stretch();
    auto* ph = pg->AddComponent<Text>();
    ph->SetText("Email");
    ph->raycastTarget = false;
    auto* f = g->AddComponent<InputField>();
    f->contentType = type;
    f->textComponent = text;
    f->placeholder = ph;
    return {f, text, ph};
}

// The cast is unchecked: it holds only while the current keyboard is the simulated one.
SimulatedScreenKeyboard& Keyboard() {
    return static_cast<SimulatedScreenKeyboard&>(ScreenKeyboard::Current());
}

}  // namespace

TEST_F(UITest, InputFieldEditsThroughTheKeyboardAndSubmits) {
    Canvas* c = MakeCanvas("Canvas");
    Field f = MakeField(c->transform(), InputContentType::Standard);
    std::vector<std::string> changed, ended, submitted;
    f.field->onValueChanged.Add([&](const std::string& t) { changed.push_back(t); });
    f.field->onEndEdit.Add([&](const std::string& t) { ended.push_back(t); });
    f.field->onSubmit.Add([&](const std::string& t) { submitted.push_back(t); });
    EXPECT_TRUE(f.placeholder->enabled());

    // (150, 120) lies inside the field's rectangle, so this one tap must select the field, focus
    // it and open the keyboard.
    Tap(Px(150, 120));
    ASSERT_TRUE(f.field->isFocused());
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), f.field->gameObject());
    ASSERT_TRUE(Keyboard().visible());
    // The keyboard's hint is taken from the text of the field's placeholder.
    EXPECT_EQ(Keyboard().request().placeholder, "Email");

    // Four characters typed before one Step give a single change notification, since the field
    // compares whole texts per step and not single keys. The list checked below therefore has two
    // entries, one per Step.
    Keyboard().Type("ann@");
    Step();
    Keyboard().Type("example.org\n");  // a field holds one line
    Step();
    EXPECT_EQ(f.field->text(), "ann@example.org");
    EXPECT_EQ(f.text->text(), "ann@example.org");
    EXPECT_FALSE(f.placeholder->enabled());
    EXPECT_EQ(changed, (std::vector<std::string>{"ann@", "ann@example.org"}));

    // Submitting ends the edit as well, so both listeners receive the final text.
    Keyboard().Submit();
    Step();
    EXPECT_FALSE(f.field->isFocused());
    EXPECT_EQ(submitted, (std::vector<std::string>{"ann@example.org"}));
    EXPECT_EQ(ended, (std::vector<std::string>{"ann@example.org"}));
    Step(3);
    EXPECT_EQ(ended.size(), 1u) << "one edit ends once";
}

TEST_F(UITest, CancelRestoresAndAPressElsewhereEndsTheEdit) {
    Canvas* c = MakeCanvas("Canvas");
    Field f = MakeField(c->transform(), InputContentType::Standard);
    f.field->SetText("before");
    std::vector<std::string> ended, submitted;
    f.field->onEndEdit.Add([&](const std::string& t) { ended.push_back(t); });
    // This list must stay empty to the end of the test: neither a cancel nor a press elsewhere
    // counts as a submit.
    f.field->onSubmit.Add([&](const std::string& t) { submitted.push_back(t); });

    f.field->Select();
    EXPECT_TRUE(f.field->isFocused());
    Keyboard().SetText("after");
    Step();
    EXPECT_EQ(f.field->text(), "after");
    // Cancel brings back the text the field had when the edit began, and the end notification
    // carries that restored text, not the abandoned one.
    Keyboard().Cancel();
    Step();
    EXPECT_EQ(f.field->text(), "before");
    EXPECT_EQ(ended, (std::vector<std::string>{"before"}));

    f.field->ActivateInputField();
    Keyboard().SetText("typed");
    Step();
    // Unlike a cancel, losing the selection keeps what was typed: the edit ends with "typed" and
    // the keyboard closes.
    Tap(Px(600, 1000));  // nothing there: deselects
    EXPECT_FALSE(f.field->isFocused());
    EXPECT_FALSE(Keyboard().visible());
    EXPECT_EQ(ended.back(), "typed");
    EXPECT_TRUE(submitted.empty());

    // Not interactable: no keyboard.
    f.field->interactable = false;
    f.field->ActivateInputField();
    EXPECT_FALSE(f.field->isFocused());
}

TEST_F(UITest, PasswordShowsAsterisksAndTheKeyboardKeepsNoClearText) {
    Canvas* c = MakeCanvas("Canvas");
    Field f = MakeField(c->transform(), InputContentType::Password);
    f.field->Select();
    EXPECT_TRUE(Keyboard().request().secure);
    Keyboard().SetText("s3cr\xC3\xA9t");  // 6 characters, 7 bytes
    Step();
    // The field keeps the real text; masking applies only to what is displayed, with one asterisk
    // per character and not per byte.
    EXPECT_EQ(f.field->text(), "s3cr\xC3\xA9t");
    EXPECT_EQ(f.field->displayedText(), "******");
    EXPECT_EQ(f.text->text(), "******");
    Keyboard().Submit();
    Step();
    // Looks through what the keyboard recorded over the whole edit, so a single record holding the
    // clear text fails the test.
    for (const KeyboardRecord& r : Keyboard().records())
        EXPECT_EQ(r.text.find("s3cr"), std::string::npos);
}

TEST_F(UITest, FieldFiltersAndLimits) {
    Canvas* c = MakeCanvas("Canvas");
    Field f = MakeField(c->transform(), InputContentType::Pin);
    f.field->characterLimit = 4;
    // Filtering comes before the limit: "12a3-45" becomes "12345" and is then cut to "1234".
    // Cutting first would leave "12a3" and so only "123".
    f.field->SetText("12a3-45");
    EXPECT_EQ(f.field->text(), "1234");
    f.field->contentType = InputContentType::Standard;
    f.field->characterLimit = 3;
    // The limit counts UTF-8 bytes: "a" takes one and the accented letter two, which uses up the
    // 3, so "b" is dropped. The literal is in two pieces because "b" is a hex digit and would
    // otherwise be read as part of the escape before it.
    f.field->SetText(
        "a\xC3\xA9"
        "b");  // the limit never splits a character
    EXPECT_EQ(f.field->text(), "a\xC3\xA9");
}

TEST_F(UITest, ToggleFlipsOnClickAndShowsItsCheckMark) {
    Canvas* c = MakeCanvas("Canvas");
    GameObject* g = CreateUIObject("Toggle", c->transform());
    RectOf(g)->SetSizeDelta({100, 100});
    g->AddComponent<Image>();
    GameObject* mark = CreateUIObject("Check", g->transform());
    auto* check = mark->AddComponent<Image>();
    check->raycastTarget = false;
    auto* t = g->AddComponent<Toggle>();
    t->graphic = check;
    // Set before the listener is added, so the recorded values come from the two taps alone.
    t->SetIsOn(false);
    std::vector<bool> values;
    t->onValueChanged.Add([&](bool v) { values.push_back(v); });
    EXPECT_FALSE(check->enabled());
    // screenRect is in screen pixels, as Tap expects, so its centre can be used without
    // conversion.
    const Rect r = RectOf(g)->screenRect();
    Tap({r.x + r.width / 2, r.y + r.height / 2});
    EXPECT_TRUE(t->isOn());
    EXPECT_TRUE(check->enabled());
    Tap({r.x + r.width / 2, r.y + r.height / 2});
    EXPECT_EQ(values, (std::vector<bool>{true, false}));
}

TEST_F(UITest, ImageFillAndPreserveAspect) {
    Canvas* c = MakeCanvas("Canvas");
    GameObject* g = CreateUIObject("Bar", c->transform());
    RectOf(g)->SetSizeDelta({200, 20});
    auto* im = g->AddComponent<Image>();
    im->type = ImageType::Filled;
    // The 200 wide bar is centred on its pivot and runs from -100 to 100. A quarter of it is 50
    // wide, starting at -100 from the left or at 50 once fillOrigin is 1.
    im->SetFillAmount(0.25f);
    EXPECT_EQ(im->drawnRect(), Rect(-100, -10, 50, 20));
    im->fillOrigin = 1;
    EXPECT_EQ(im->drawnRect(), Rect(50, -10, 50, 20));
    // Amounts are held within 0 to 1, and one that is not a number becomes 0, so the drawn width
    // is always defined.
    im->SetFillAmount(7);
    EXPECT_EQ(im->fillAmount(), 1);
    im->SetFillAmount(std::nanf(""));
    EXPECT_EQ(im->fillAmount(), 0);
    EXPECT_EQ(im->drawnRect().width, 0);
}

TEST_F(UITest, TextEstimateWrapsAtSpaces) {
    Canvas* c = MakeCanvas("Canvas");
    auto* t = CreateUIObject("T", c->transform())->AddComponent<Text>();
    t->SetFontSize(20);  // 10 per character, 23 per line
    t->SetText("aaaa bbbb cc");
    EXPECT_EQ(t->preferredSize(), Vector2(120, 23));
    // "aaaa bbbb" is 9 characters or 90 wide and fits in 95; adding " cc" would make 120, so "cc"
    // moves to a second line and the height is 2 times 23.
    const Vector2 wrapped = t->preferredSize(95);
    EXPECT_FLOAT_EQ(wrapped.x, 90);
    EXPECT_FLOAT_EQ(wrapped.y, 46);
    // Bold text is estimated a tenth wider: 120 becomes 132.
    t->SetBold(true);
    EXPECT_TRUE(t->bold());
    EXPECT_FLOAT_EQ(t->preferredSize().x, 132);
    t->SetFont("");
    EXPECT_EQ(t->font(), Text::kDefaultFont);
}

TEST_F(UITest, TextSetFromCodeDuringAnEditReachesTheKeyboard) {
    Canvas* c = MakeCanvas("Canvas");
    Field f = MakeField(c->transform(), InputContentType::Standard);
    f.field->Select();
    Keyboard().Type("ab");
    Step();
    // The keyboard has to take over the new text at once. If it still held "ab", the next key
    // would send "abx" and overwrite what code set.
    f.field->SetText("code");
    EXPECT_EQ(Keyboard().text(), "code");
    EXPECT_TRUE(Keyboard().visible());
    Keyboard().Type("x");
    Step();
    EXPECT_EQ(f.field->text(), "codex") << "the user's next key keeps what code set";
    EXPECT_TRUE(f.field->isFocused());
}
