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
