#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/core/Screen.h"

using namespace engine;
using uitest::UITest;

namespace {

struct ScrollView {
    ScrollRect* scroll;
    RectTransform* viewport;
    RectTransform* content;
    std::vector<Button*> cards;
};

// A 400 x 300 viewport at (100, 100) with a clipping mask, a list of 100-tall cards.
ScrollView MakeScrollView(Canvas* c, int cards, std::vector<int>& clicks) {
    GameObject* view = CreateUIObject("Scroll", c->transform());
    RectTransform* vr = RectOf(view);
    vr->SetAnchors({0, 0}, {0, 0});
    vr->SetPivot({0, 0});
    vr->SetAnchoredPosition({100, 100});
    vr->SetSizeDelta({400, 300});
    view->AddComponent<Image>();
    view->AddComponent<RectMask2D>();
    GameObject* content = CreateUIObject("Content", view->transform());
    RectTransform* cr = RectOf(content);
    cr->SetAnchors({0, 1}, {1, 1});
    cr->SetPivot({0.5f, 1});
    cr->SetOffsets({0, 0}, {0, 0});
    auto* v = content->AddComponent<VerticalLayoutGroup>();
    v->childForceExpandHeight = false;
    content->AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    auto* s = view->AddComponent<ScrollRect>();
    s->content = cr;
    ScrollView out{s, vr, cr, {}};
    clicks.assign(static_cast<size_t>(cards), 0);
    for (int i = 0; i < cards; ++i) {
        GameObject* card = CreateUIObject("Card" + std::to_string(i), content->transform());
        RectOf(card)->SetSizeDelta({10, 100});
        card->AddComponent<Image>();
        auto* b = card->AddComponent<Button>();
        int* counter = &clicks[static_cast<size_t>(i)];
        b->onClick.Add([counter] { ++*counter; });
        out.cards.push_back(b);
    }
    return out;
}

}  // namespace

TEST_F(UITest, MaskClipsHitsAndTheListing) {
    Screen::SimulateSize(640, 1136);
    Canvas* c = MakeCanvas("Canvas");
    std::vector<int> clicks;
    ScrollView sv = MakeScrollView(c, 6, clicks);
    Step();
    // Card 3 lies below the viewport (y from 100 - 100 to 100): masked, so the press finds
    // whatever is behind the mask there, here nothing.
    EXPECT_EQ(EventSystem::ControlAt({150, 50}), nullptr);
    EXPECT_EQ(EventSystem::ControlAt({150, 350}), sv.cards[0]);
    std::vector<std::string> listed;
    for (const VisibleElement& e : ListVisibleElements())
        listed.push_back(e.path);
    EXPECT_EQ(listed, (std::vector<std::string>{"Canvas/Scroll", "Canvas/Scroll/Content/Card0",
                                                "Canvas/Scroll/Content/Card1",
                                                "Canvas/Scroll/Content/Card2"}));
}

TEST_F(UITest, DraggingScrollsClampsAndCancelsTheButtonPress) {
    Screen::SimulateSize(640, 1136);
    Canvas* c = MakeCanvas("Canvas");
    std::vector<int> clicks;
    ScrollView sv = MakeScrollView(c, 6, clicks);
    Step();
    EXPECT_NEAR(sv.content->rect().height, 600, 1e-3f);
    EXPECT_NEAR(sv.scroll->verticalNormalizedPosition(), 1, 1e-4f) << "the top of the list";

    // A drag up by 150 px moves the list up; the press on card 1 never clicks.
    Input::SimulateTouchBegin(0, {150, 250});
    Step();
    EXPECT_TRUE(sv.cards[1]->isPressed());
    Input::SimulateTouchMove(0, {150, 320});
    Step();
    EXPECT_TRUE(sv.scroll->isDragging());
    EXPECT_FALSE(sv.cards[1]->isPressed());
    Input::SimulateTouchMove(0, {150, 400});
    Step();
    Input::SimulateTouchEnd(0, {150, 400});
    Step();
    EXPECT_EQ(clicks[1], 0);
    EXPECT_NEAR(sv.content->canvasRect().yMax(), 400 + 150, 1e-3f);
    EXPECT_NEAR(sv.scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);

    // Past the end it stops at the bottom of the list.
    sv.scroll->ScrollBy({0, 10000});
    EXPECT_NEAR(sv.content->canvasRect().y, 100, 1e-3f);
    EXPECT_NEAR(sv.scroll->verticalNormalizedPosition(), 0, 1e-4f);
    // A small move is a tap, not a drag.
    Tap({150, 150});
    EXPECT_EQ(clicks[5], 1);

    // The list shrinks below the viewport: it returns to the top.
    for (int i = 2; i < 6; ++i)
        sv.cards[static_cast<size_t>(i)]->gameObject()->SetActive(false);
    Step();
    EXPECT_NEAR(sv.content->canvasRect().yMax(), 400, 1e-3f);
    sv.scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(sv.content->canvasRect().yMax(), 400, 1e-3f) << "a list that fits cannot move";
}

TEST_F(UITest, CardsOfOneNameArePressedInsideTheirViewOrSaidToBeOutside) {
    Screen::SimulateSize(640, 1136);
    Canvas* c = MakeCanvas("Canvas");
    std::vector<int> clicks;
    ScrollView sv = MakeScrollView(c, 6, clicks);
    // Cards made from one template share its name.
    for (Button* b : sv.cards)
        b->gameObject()->name = "Card";
    // A child literally named with brackets is found by that name first.
    GameObject* literal = CreateUIObject("Card[1]", sv.viewport->transform());
    Step();

    std::vector<std::string> listed;
    for (const VisibleElement& e : ListVisibleElements())
        listed.push_back(e.path);
    EXPECT_EQ(listed, (std::vector<std::string>{"Canvas/Scroll", "Canvas/Scroll/Content/Card",
                                                "Canvas/Scroll/Content/Card[1]",
                                                "Canvas/Scroll/Content/Card[2]"}));
    struct Lookup {
        std::string path;
        const GameObject* found;
    };
    for (const Lookup& l :
         std::vector<Lookup>{{"Canvas/Scroll/Content/Card", sv.cards[0]->gameObject()},
                             {"Canvas/Scroll/Content/Card[0]", sv.cards[0]->gameObject()},
                             {"Canvas/Scroll/Content/Card[5]", sv.cards[5]->gameObject()},
                             {"Canvas/Scroll/Content/Card[6]", nullptr},
                             {"Canvas/Scroll/Content/Card[]", nullptr},
                             {"Canvas/Scroll/Content/Card[x]", nullptr},
                             {"Canvas/Scroll/Card[1]", literal},
                             {"Canvas/Scroll[0]/Content/Card[1]", sv.cards[1]->gameObject()}}) {
        EXPECT_EQ(FindObjectByPath(l.path), l.found) << l.path;
    }
    for (size_t i = 0; i < sv.cards.size(); ++i)
        EXPECT_EQ(FindObjectByPath(ObjectPath(sv.cards[i]->gameObject())),
                  sv.cards[i]->gameObject())
            << i;

    // The view shows y 100..400: card 2 whole, card 3 below it not at all. Moved up by 50,
    // card 3 shows its upper half: it is pressed in the middle of that half.
    auto whole = PressPointOf(sv.cards[2]->gameObject(), "C2");
    ASSERT_TRUE(whole.ok()) << whole.error();
    EXPECT_NEAR(whole->y, 150, 1e-3f);
    auto outside = PressPointOf(sv.cards[3]->gameObject(), "C3");
    ASSERT_FALSE(outside.ok());
    EXPECT_EQ(outside.error(),
              "\"C3\" is hidden (outside the view of \"Canvas/Scroll\"; scroll it into view)");
    sv.scroll->ScrollBy({0, 50});
    Step();
    auto half = PressPointOf(sv.cards[3]->gameObject(), "C3");
    ASSERT_TRUE(half.ok()) << half.error();
    EXPECT_NEAR(half->y, 125, 1e-3f) << "the middle of the part that shows, 100..150";
    Tap(*half);
    EXPECT_EQ(clicks[3], 1);
    EXPECT_EQ(clicks[4], 0);
}
