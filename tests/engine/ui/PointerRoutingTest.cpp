#include <gtest/gtest.h>

#include "UITestSupport.h"

using namespace engine;
using uitest::UITest;

TEST_F(UITest, LaterSiblingIsHitFirstAndBringToFrontChangesIt) {
    Canvas* c = MakeCanvas("Canvas");
    int first = 0, second = 0;
    Button* a = MakeButton("A", c->transform(), {100, 100, 200, 100}, &first);
    Button* b = MakeButton("B", c->transform(), {150, 120, 200, 100}, &second);
    const Vector2 overlap = Px(200, 150);
    EXPECT_EQ(EventSystem::ControlAt(overlap), b);
    Tap(overlap);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
    RectOf(a)->SetAsLastSibling();
    EXPECT_EQ(EventSystem::ControlAt(overlap), a);
    Tap(overlap);
    EXPECT_EQ(first, 1);
    // Outside both: nothing is hit and the pointer is not over the UI.
    EXPECT_EQ(EventSystem::RaycastTopmost(Px(600, 1000)), nullptr);
    EXPECT_FALSE(EventSystem::IsPointOverUI(Px(600, 1000)));
    EXPECT_TRUE(EventSystem::IsPointOverUI(overlap));
}

TEST_F(UITest, CanvasesAndNestedCanvasesHitInDrawingOrder) {
    Canvas* low = MakeCanvas("Low", 0);
    Canvas* high = MakeCanvas("High", 5);
    Button* under = MakeButton("Under", high->transform(), {0, 0, 300, 300});
    Button* lowButton = MakeButton("LowButton", low->transform(), {0, 0, 300, 300});
    // A higher sorting order is drawn later, so hit first, whatever the hierarchy order.
    EXPECT_EQ(EventSystem::ControlAt(Px(10, 10)), under);
    high->sortingOrder = -1;
    EXPECT_EQ(EventSystem::ControlAt(Px(10, 10)), lowButton);

    // A nested canvas inside Low that overrides its sorting goes above High again.
    GameObject* nested = CreateUIObject("Nested", low->transform());
    RectOf(nested)->Stretch();
    auto* nc = nested->AddComponent<Canvas>();
    Button* top = MakeButton("Top", nested->transform(), {0, 0, 100, 100});
    EXPECT_FALSE(nc->isRootCanvas());
    EXPECT_EQ(nc->rootCanvas(), low);
    // Without override it is part of Low: drawn after LowButton (a later sibling).
    EXPECT_EQ(EventSystem::ControlAt(Px(10, 10)), top);
    high->sortingOrder = 5;
    EXPECT_EQ(EventSystem::ControlAt(Px(10, 10)), under);
    nc->overrideSorting = true;
    nc->sortingOrder = 9;
    EXPECT_EQ(EventSystem::ControlAt(Px(10, 10)), top);
    // A disabled nested canvas hides its part: neither drawn nor hit.
    nc->SetEnabled(false);
    EXPECT_EQ(EventSystem::ControlAt(Px(10, 10)), under);

    std::vector<Canvas*> order;
    nc->SetEnabled(true);
    EventSystem::SortedCanvases(order);
    EXPECT_EQ(order, (std::vector<Canvas*>{low, high, nc}));
}

TEST_F(UITest, ALabelOnAButtonPassesThePressToTheButton) {
    Canvas* c = MakeCanvas("Canvas");
    int clicks = 0;
    Button* b = MakeButton("B", c->transform(), {100, 100, 200, 100}, &clicks);
    GameObject* label = CreateUIObject("Label", b->transform());
    RectOf(label)->Stretch();
    label->AddComponent<Text>()->SetText("Go");
    EXPECT_EQ(EventSystem::RaycastTopmost(Px(150, 150))->gameObject(), label);
    Tap(Px(150, 150));
    EXPECT_EQ(clicks, 1);
    // Decoration that does not take the pointer lets it through.
    label->GetComponent<Text>()->raycastTarget = false;
    EXPECT_EQ(EventSystem::RaycastTopmost(Px(150, 150))->gameObject(), b->gameObject());
}

TEST_F(UITest, AReleaseClicksOnlyOverThePressedButton) {
    Canvas* c = MakeCanvas("Canvas");
    int clicks = 0, other = 0;
    Button* b = MakeButton("B", c->transform(), {100, 100, 200, 100}, &clicks);
    MakeButton("Other", c->transform(), {100, 400, 200, 100}, &other);

    Input::SimulateTouchBegin(0, Px(150, 150));
    Step();
    EXPECT_TRUE(b->isPressed());
    EXPECT_TRUE(EventSystem::IsPointerOverUI());
    EXPECT_EQ(EventSystem::pressedControl(0), b);
    Input::SimulateTouchMove(0, Px(150, 450));  // off the button, onto another
    Step();
    Input::SimulateTouchEnd(0, Px(150, 450));
    Step();
    EXPECT_EQ(clicks, 0) << "a press moved off its button does not click";
    EXPECT_EQ(other, 0) << "nor does the button it was released over";
    EXPECT_FALSE(b->isPressed());

    // Off and back on before the release: still the same button, a click.
    Input::SimulateTouchBegin(0, Px(150, 150));
    Step();
    Input::SimulateTouchMove(0, Px(600, 1000));
    Step();
    EXPECT_FALSE(EventSystem::IsPointerOverUI());
    Input::SimulateTouchMove(0, Px(160, 140));
    Step();
    Input::SimulateTouchEnd(0, Px(160, 140));
    Step();
    EXPECT_EQ(clicks, 1);

    // A cancelled touch clicks nothing.
    Input::SimulateTouchBegin(0, Px(150, 150));
    Step();
    Input::SimulateTouchCancel(0);
    Step(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(EventSystem::stats().clicks, 1u);
}

TEST_F(UITest, HiddenOrNonInteractableButtonsTakeNoClick) {
    Canvas* c = MakeCanvas("Canvas");
    int below = 0, above = 0;
    MakeButton("Below", c->transform(), {100, 100, 200, 100}, &below);
    Button* top = MakeButton("Above", c->transform(), {100, 100, 200, 100}, &above);
    const Vector2 p = Px(150, 150);

    // Not interactable: it still covers the button below, and clicks nothing.
    top->interactable = false;
    Tap(p);
    EXPECT_EQ(above, 0);
    EXPECT_EQ(below, 0);
    EXPECT_FALSE(top->Press());

    // Hidden: the press goes to what is below.
    top->interactable = true;
    top->gameObject()->SetActive(false);
    Tap(p);
    EXPECT_EQ(above, 0);
    EXPECT_EQ(below, 1);

    // Hidden between press and release, shown again before the release: no click.
    top->gameObject()->SetActive(true);
    Input::SimulateTouchBegin(0, p);
    Step();
    EXPECT_TRUE(top->isPressed());
    top->gameObject()->SetActive(false);
    top->gameObject()->SetActive(true);
    Input::SimulateTouchEnd(0, p);
    Step();
    EXPECT_EQ(above, 0);

    // A disabled button component: its image still covers, no click.
    top->SetEnabled(false);
    Tap(p);
    EXPECT_EQ(above, 0);
    EXPECT_EQ(below, 1);
    // A disabled image no longer takes the pointer at all.
    top->GetComponent<Image>()->SetEnabled(false);
    Tap(p);
    EXPECT_EQ(below, 2);
}
