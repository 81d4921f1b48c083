#include <gtest/gtest.h>

#include <functional>

#include "UITestSupport.h"

using namespace engine;
using uitest::UITest;

TEST_F(UITest, PressPointReachesTheControlOrSaysWhyNot) {
    Canvas* c = MakeCanvas("Canvas");
    int clicks = 0;
    Button* b = MakeButton("Go", c->transform(), {100, 100, 200, 100}, &clicks);
    GameObject* label = CreateUIObject("Label", b->transform());
    RectOf(label)->Stretch();
    label->AddComponent<Text>()->SetText("Go");
    Button* cover = MakeButton("Cover", c->transform(), {150, 100, 200, 100});
    cover->gameObject()->SetActive(false);
    GameObject* plain = CreateUIObject("Plain", c->transform());
    plain->AddComponent<Image>();
    GameObject* offCanvas = GameObject::Create("Loose");

    EXPECT_EQ(FindObjectByPath("Canvas/Go/Label"), label);
    EXPECT_EQ(FindObjectByPath("Canvas/Cover"), cover->gameObject()) << "hidden ones too";
    EXPECT_EQ(FindObjectByPath("Canvas/Nope"), nullptr);
    EXPECT_EQ(FindObjectByPath("Go"), nullptr) << "a path starts at a root object";

    auto at = PressPointOf(FindObjectByPath("Canvas/Go/Label"), "Canvas/Go/Label");
    ASSERT_TRUE(at.ok()) << at.error();
    EXPECT_EQ(*at, Px(200, 150));
    Tap(*at);
    EXPECT_EQ(clicks, 1) << "the label's centre reaches its button";

    struct Case {
        std::function<void()> arrange;
        const GameObject* object;
        std::string why;
        std::function<void()> undo;
    };
    const Case cases[] = {
        {[] {}, nullptr, "there is no object \"X\"", [] {}},
        {[&] { b->gameObject()->SetActive(false); }, b->gameObject(), "\"X\" is hidden",
         [&] { b->gameObject()->SetActive(true); }},
        {[&] { c->SetEnabled(false); }, b->gameObject(), "\"X\" is hidden (its canvas is disabled)",
         [&] { c->SetEnabled(true); }},
        {[&] {
             RectOf(b)->SetAnchoredPosition({-500, 100});
         },
         b->gameObject(), "\"X\" is hidden (its centre is not on the screen)",
         [&] {
             RectOf(b)->SetAnchoredPosition({100, 100});
         }},
        {[] {}, offCanvas, "\"X\" is not a UI element on a canvas", [] {}},
        {[] {}, plain, "\"X\" is not a button, toggle or input field", [] {}},
        {[&] { b->interactable = false; }, b->gameObject(), "\"X\" is not interactable",
         [&] { b->interactable = true; }},
        {[&] { cover->gameObject()->SetActive(true); }, b->gameObject(),
         "\"X\" is covered by \"Canvas/Cover\"", [&] { cover->gameObject()->SetActive(false); }},
        {[&] { b->GetComponent<Image>()->raycastTarget = false; }, b->gameObject(), "",
         [&] { b->GetComponent<Image>()->raycastTarget = true; }},
    };
    for (const Case& k : cases) {
        k.arrange();
        auto r = PressPointOf(k.object, "X");
        if (k.why.empty()) {
            // The label still takes the pointer at the centre and passes it on.
            EXPECT_TRUE(r.ok()) << r.error();
        } else {
            ASSERT_FALSE(r.ok()) << k.why;
            EXPECT_EQ(r.error(), k.why);
        }
        k.undo();
    }
    // Nothing at the centre takes the pointer.
    label->GetComponent<Text>()->raycastTarget = false;
    b->GetComponent<Image>()->raycastTarget = false;
    auto none = PressPointOf(b->gameObject(), "X");
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error(), "\"X\" takes no press at its centre (nothing there takes the pointer)");
}
