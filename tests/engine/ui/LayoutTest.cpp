/*
 * Checks how the canvas is scaled to the screen and how anchors, offsets and pivots turn into
 * rectangles. The scale divides screen pixels into canvas units, and each rectangle is then
 * derived from its parent's, so a change above moves what is below. Rectangles are worked out when
 * asked for or on a Step, and a running counter shows how many were computed. Tests that set the
 * screen to 640 by 1136 get a scale of 1, so canvas and screen numbers agree.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/core/Screen.h"

using namespace engine;
using uitest::UITest;

namespace {
// Compares within a thousandth of a unit, as the values are float results.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}
}  // namespace

TEST(CanvasScalerTable, ScaleFollowsTheScreenAndTheMatch) {
    struct Case {
        float w, h, match;
        ScreenMatchMode mode;
        float expected;
    };
    // The ratios are taken against 640 by 1136. A width of 1280 gives 2 and a height of 1136 gives
    // 1, so Expand picks the smaller, Shrink the larger, and a half match gives the square root of
    // 2 times 1.
    const Case cases[] = {
        {640, 1136, 0, ScreenMatchMode::MatchWidthOrHeight, 1},
        {1080, 1920, 0, ScreenMatchMode::MatchWidthOrHeight, 1.6875f},
        {1080, 1920, 1, ScreenMatchMode::MatchWidthOrHeight, 1920.0f / 1136},
        // Halfway in log space: the geometric mean of the two ratios.
        {1280, 1136, 0.5f, ScreenMatchMode::MatchWidthOrHeight, std::sqrt(2.0f)},
        {1280, 1136, 7, ScreenMatchMode::MatchWidthOrHeight, 1},  // match clamped to 1
        {1280, 1136, 0, ScreenMatchMode::Expand, 1},
        {1280, 1136, 0, ScreenMatchMode::Shrink, 2},
        {0, 1136, 0, ScreenMatchMode::MatchWidthOrHeight, 1},  // no screen yet
    };
    // The scaler is used without a canvas, since the computation needs just its own fields and the
    // size passed in.
    CanvasScaler s;
    for (const Case& c : cases) {
        s.matchWidthOrHeight = c.match;
        s.screenMatchMode = c.mode;
        EXPECT_NEAR(s.ComputeScaleFactor({c.w, c.h}), c.expected, 1e-4f)
            << c.w << "x" << c.h << " match " << c.match;
    }
    // In this mode the screen size plays no part and the factor set is returned unchanged.
    s.uiScaleMode = ScaleMode::ConstantPixelSize;
    s.scaleFactor = 3;
    EXPECT_EQ(s.ComputeScaleFactor({1080, 1920}), 3);
}

TEST_F(UITest, CanvasIsTheScreenInReferenceUnitsAndFollowsAResize) {
    Canvas* c = MakeCanvas("Canvas");
    Step();
    // The screen starts at 1080 by 1920. The width sets the scale, 1080 / 640 = 1.6875, so the
    // canvas is 640 wide and about 1137.8 high.
    ExpectRect(c->rectTransform()->canvasRect(), 0, 0, 640, 1920 / 1.6875f);
    Screen::SimulateSize(640, 1136);
    Step();
    EXPECT_FLOAT_EQ(c->scaleFactor, 1);
    ExpectRect(c->rectTransform()->canvasRect(), 0, 0, 640, 1136);
}

TEST_F(UITest, AnchorsOffsetsAndPivotPlaceTheRectangle) {
    Screen::SimulateSize(640, 1136);
    Canvas* c = MakeCanvas("Canvas");
    RectTransform* panel = RectOf(CreateUIObject("Panel", c->transform()));
    panel->SetAnchors({0, 0}, {1, 1});
    // The second pair is measured from the upper right corner, so negative values lie inside: the
    // right edge is 640 - 20 = 620 and the top 1136 - 60 = 1076.
    panel->SetOffsets({20, 40}, {-20, -60});  // insets from each side
    RectTransform* button = RectOf(CreateUIObject("Button", panel->transform()));
    button->SetAnchors({0.5f, 0}, {0.5f, 0});  // bottom centre
    button->SetSizeDelta({300, 80});
    button->SetAnchoredPosition({0, 120});
    ExpectRect(panel->canvasRect(), 20, 40, 600, 1036);
    // The pivot (centre) sits 120 above the bottom centre of the panel.
    ExpectRect(button->canvasRect(), 20 + 300 - 150, 40 + 120 - 40, 300, 80);
    // rect is relative to the element's own pivot, so a centred pivot gives minus half the size.
    ExpectRect(button->rect(), -150, -40, 300, 80);
    ExpectRect(button->screenRect(), 170, 120, 300, 80);

    // The pivot's place stays at (320, 160) and the rectangle moves around it, so its lower-left
    // corner is now there. Offsets are measured from the anchor at (320, 40), which gives (0, 120)
    // and (300, 200).
    button->SetPivot({0, 0});
    ExpectRect(button->canvasRect(), 320, 160, 300, 80);
    EXPECT_EQ(button->offsetMin(), Vector2(0, 120));
    EXPECT_EQ(button->offsetMax(), Vector2(300, 200));

    // A stretched element keeps its insets as the parent changes.
    RectTransform* fill = RectOf(CreateUIObject("Fill", panel->transform()));
    fill->SetAnchors({0, 0}, {1, 0.5f});
    fill->SetOffsets({10, 10}, {-10, -10});
    // The anchors span the panel's width of 600 and half its height, 518; the insets of 10 take 20
    // off each.
    ExpectRect(fill->canvasRect(), 30, 50, 580, 518 - 20);
    // The anchors stay stretched across 600, so a width of 100 has to be kept as a size delta of
    // -500.
    fill->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 100);
    EXPECT_NEAR(fill->rect().width, 100, 1e-3f);
}

TEST_F(UITest, LayoutIsComputedOnlyWhenSomethingChangedAndFollowsAnAnchorChange) {
    Screen::SimulateSize(640, 1136);
    Canvas* c = MakeCanvas("Canvas");
    RectTransform* a = RectOf(CreateUIObject("A", c->transform()));
    a->SetSizeDelta({100, 50});
    RectTransform* child = RectOf(CreateUIObject("Child", a->transform()));
    child->Stretch();
    Step();
    ExpectRect(child->canvasRect(), 270, 543, 100, 50);

    // The counter only runs up, so the test compares readings. It is read after a Step, when the
    // layout has settled.
    const auto before = EventSystem::stats().rectsComputed;
    Step(5);
    (void)child->canvasRect();
    EXPECT_EQ(EventSystem::stats().rectsComputed, before) << "nothing changed, nothing computed";

    // An anchor change moves the element and everything below it, at the next query.
    a->SetAnchors({0, 1}, {0, 1});
    // A's centre is now on the canvas's top left corner, so half of it lies outside, and the
    // stretched child follows without a Step.
    ExpectRect(child->canvasRect(), -50, 1136 - 25, 100, 50);
    const auto afterMove = EventSystem::stats().rectsComputed;
    EXPECT_GT(afterMove, before);

    // A change deep in one branch does not lay out an unrelated sibling branch.
    RectTransform* b = RectOf(CreateUIObject("B", c->transform()));
    // These leaves make the other branch large enough that laying it out by mistake would go far
    // past the limit of 2 checked below.
    for (int i = 0; i < 20; ++i)
        (void)CreateUIObject("Leaf" + std::to_string(i), b->transform());
    Step();
    const auto settled = EventSystem::stats().rectsComputed;
    // On stretched anchors the size delta is added to the parent's size: 100 by 50 becomes 90 by
    // 40, and the centred pivot moves each edge in by 5.
    child->SetSizeDelta({-10, -10});
    Step();
    EXPECT_LE(EventSystem::stats().rectsComputed - settled, 2u);
    ExpectRect(child->canvasRect(), -45, 1136 - 20, 90, 40);
}

TEST_F(UITest, ReparentingAndSiblingOrderRelayout) {
    Screen::SimulateSize(640, 1136);
    Canvas* c = MakeCanvas("Canvas");
    RectTransform* left = RectOf(CreateUIObject("Left", c->transform()));
    left->SetAnchors({0, 0}, {0.5f, 1});
    left->SetOffsets({}, {});
    RectTransform* right = RectOf(CreateUIObject("Right", c->transform()));
    right->SetAnchors({0.5f, 0}, {1, 1});
    right->SetOffsets({}, {});
    RectTransform* item = RectOf(CreateUIObject("Item", left->transform()));
    item->Stretch();
    ExpectRect(item->canvasRect(), 0, 0, 320, 1136);
    // The item keeps its anchors and offsets, not its place on the canvas, so it now fills the
    // right half.
    item->transform()->SetParent(right->transform());
    ExpectRect(item->canvasRect(), 320, 0, 320, 1136);
    EXPECT_EQ(left->GetSiblingIndex(), 0);
    // Moving Left to the end also shifts Right down to index 0, as indexes stay without gaps.
    left->SetAsLastSibling();
    EXPECT_EQ(left->GetSiblingIndex(), 1);
    EXPECT_EQ(right->GetSiblingIndex(), 0);
}

TEST_F(UITest, SafeAreaIsTheScreenUntilTheHostSetsOne) {
    const Rect whole = Screen::safeArea();
    ExpectRect(whole, 0, 0, 1080, 1920);
    // The area starts 68 above the bottom and ends at 1848, leaving 72 free at the top of the 1920
    // high screen.
    Screen::SimulateSafeArea({0, 68, 1080, 1780});
    ExpectRect(Screen::safeArea(), 0, 68, 1080, 1780);
    // Once cleared, the area follows the screen again, which the resize after it shows.
    Screen::ClearSafeArea();
    Screen::SimulateSize(720, 1280);
    ExpectRect(Screen::safeArea(), 0, 0, 720, 1280);
}
