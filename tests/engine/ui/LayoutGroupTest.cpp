/*
 * Checks where the layout groups and size fitters put rectangles, with each expected number worked
 * out by hand. Coordinates start at the lower left with y upwards, so a list filled from the top
 * starts at the panel's height and counts down. The screen is set to 640 by 1136 first, which
 * makes one canvas unit one pixel. Changes to a group's plain fields are followed by a Step before
 * the rectangles are read again, while added children, new text and a disabled group show at the
 * next query.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/core/Screen.h"

using namespace engine;
using uitest::UITest;

namespace {

// Allows a thousandth of a unit per value, since the layout arithmetic is in floats.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

// A 400 x 600 panel at the canvas's lower-left corner.
RectTransform* Panel(Canvas* c) {
    // With the panel's corner at the canvas origin, a child's canvasRect reads as its position
    // within the panel.
    RectTransform* p = RectOf(CreateUIObject("Panel", c->transform()));
    p->SetAnchors({0, 0}, {0, 0});
    p->SetPivot({0, 0});
    p->SetSizeDelta({400, 600});
    return p;
}

// The size given is the child's own; a group that controls sizes uses it as the preferred size
// unless a LayoutElement says otherwise.
RectTransform* Child(RectTransform* parent, const std::string& name, Vector2 size) {
    RectTransform* r = RectOf(CreateUIObject(name, parent->transform()));
    r->SetSizeDelta(size);
    return r;
}

}  // namespace

TEST_F(UITest, VerticalGroupStacksFromTheTopWithPaddingAndSpacing) {
    Screen::SimulateSize(640, 1136);
    RectTransform* panel = Panel(MakeCanvas("Canvas"));
    auto* g = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom. Of the 400 by 600 panel this leaves a width of 400 -
    // 10 - 20 = 370 and a height of 600 - 30 - 40 = 530.
    g->padding = {10, 20, 30, 40};
    g->spacing = 5;
    g->childForceExpandHeight = false;
    RectTransform* a = Child(panel, "A", {100, 50});
    RectTransform* b = Child(panel, "B", {100, 70});
    // Controlled width, forced to the inner width; heights are the preferred (their own) ones.
    ExpectRect(a->canvasRect(), 10, 600 - 30 - 50, 370, 50);
    // B's lower edge is at 445: from 600 take the top padding 30, A's 50, the spacing 5 and B's
    // own 70.
    ExpectRect(b->canvasRect(), 10, 600 - 30 - 50 - 5 - 70, 370, 70);

    // Field changes take effect at the next frame.
    g->reverseArrangement = true;
    Step();
    ExpectRect(b->canvasRect(), 10, 600 - 30 - 70, 370, 70);

    // A hidden child leaves the group; the others close up.
    g->reverseArrangement = false;
    // With A hidden its spacing goes too, so B sits directly under the top padding, just where it
    // was when the order was reversed.
    a->gameObject()->SetActive(false);
    Step();
    ExpectRect(b->canvasRect(), 10, 600 - 30 - 70, 370, 70);

    // Forced expansion shares the height left over.
    a->gameObject()->SetActive(true);
    g->childForceExpandHeight = true;
    Step();
    // 525 is left for the children after padding and one gap. Their own heights use 120, and the
    // other 405 is split evenly, so A becomes 252.5 and B 272.5 high.
    const float inner = 600 - 30 - 40 - 5;
    const float extra = (inner - 120) / 2;
    EXPECT_NEAR(a->rect().height, 50 + extra, 1e-3f);
    EXPECT_NEAR(b->rect().height, 70 + extra, 1e-3f);

    // Leaving the group: the child follows its own anchors again.
    g->SetEnabled(false);
    // The group never overwrote the child's own size, so A is again 100 by 50, centred in the
    // panel: (400 - 100) / 2 = 150 and (600 - 50) / 2 = 275.
    ExpectRect(a->canvasRect(), 150, 275, 100, 50);
}

TEST_F(UITest, HorizontalGroupAlignsAndLayoutElementsOverride) {
    Screen::SimulateSize(640, 1136);
    RectTransform* panel = Panel(MakeCanvas("Canvas"));
    auto* g = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
    g->childControlWidth = true;
    g->childForceExpandWidth = false;
    g->childControlHeight = false;
    g->childAlignment = TextAnchor::MiddleCenter;
    g->spacing = 10;
    RectTransform* a = Child(panel, "A", {100, 40});
    RectTransform* b = Child(panel, "B", {50, 60});
    auto* le = b->gameObject()->AddComponent<LayoutElement>();
    // Replaces B's own width of 50 as the width the group asks for.
    le->preferredWidth = 90;
    // Widths 100 + 10 + 90 = 200, centred in 400; heights kept and centred.
    ExpectRect(a->canvasRect(), 100, 280, 100, 40);
    ExpectRect(b->canvasRect(), 210, 270, 90, 60);

    // A flexible child takes the room left.
    le->flexibleWidth = 1;
    Step();
    ExpectRect(a->canvasRect(), 0, 280, 100, 40);
    // B gets 400 - 100 - 10 = 290. No room is left over, so the centred alignment no longer shifts
    // the row and A starts at 0.
    ExpectRect(b->canvasRect(), 110, 270, 290, 60);

    // The group now skips B altogether, including its gap, and A alone is centred at (400 - 100) /
    // 2 = 150.
    le->ignoreLayout = true;
    Step();
    ExpectRect(a->canvasRect(), 150, 280, 100, 40);
}

TEST_F(UITest, GridFillsRowsFromTheStartCorner) {
    Screen::SimulateSize(640, 1136);
    RectTransform* panel = Panel(MakeCanvas("Canvas"));
    auto* g = panel->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->spacing = {10, 10};
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 3;
    std::vector<RectTransform*> cells;
    // The 1 by 1 size has no effect here: the grid gives its children the cell size.
    for (int i = 0; i < 5; ++i)
        cells.push_back(Child(panel, "C" + std::to_string(i), {1, 1}));
    ExpectRect(cells[0]->canvasRect(), 0, 550, 100, 50);
    ExpectRect(cells[2]->canvasRect(), 220, 550, 100, 50);
    // The fourth cell starts the second row, one cell and one gap lower: 550 - 50 - 10 = 490.
    ExpectRect(cells[3]->canvasRect(), 0, 490, 100, 50);
    g->startCorner = GridLayoutGroup::Corner::UpperRight;
    Step();
    // The first cell is at 220 and not at 300: the block of three columns, 320 wide, stays at the
    // panel's left, and only the order inside it is reversed.
    ExpectRect(cells[0]->canvasRect(), 220, 550, 100, 50);
    // Flexible: as many columns as fit (400 wide: 3 of 110).
    g->constraint = GridLayoutGroup::Constraint::Flexible;
    g->startCorner = GridLayoutGroup::Corner::UpperLeft;
    // Two such cells need 190 + 10 + 190 = 390 and fit in 400; a third would need 590, so the
    // third cell goes to the second row.
    g->cellSize = {190, 50};
    Step();
    ExpectRect(cells[1]->canvasRect(), 200, 550, 190, 50);
    ExpectRect(cells[2]->canvasRect(), 0, 490, 190, 50);
}

TEST_F(UITest, ContentSizeFitterFollowsItsTextAndItsList) {
    Screen::SimulateSize(640, 1136);
    Canvas* c = MakeCanvas("Canvas");
    RectTransform* label = RectOf(CreateUIObject("Label", c->transform()));
    // With pivot and anchors at the top left, the label grows to the right and downwards while
    // that corner stays put.
    label->SetPivot({0, 1});
    label->SetAnchors({0, 1}, {0, 1});
    auto* t = label->gameObject()->AddComponent<Text>();
    t->SetFontSize(20);
    t->SetText("abcd");
    auto* fit = label->gameObject()->AddComponent<ContentSizeFitter>();
    fit->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    ExpectRect(label->canvasRect(), 0, 1136 - 23, 40, 23);
    // Measured again without a Step: 8 characters of 10 make 80.
    t->SetText("abcdefgh");
    ExpectRect(label->canvasRect(), 0, 1136 - 23, 80, 23);

    // A list that grows with its cards, as a scroll view's content does.
    RectTransform* list = RectOf(CreateUIObject("List", c->transform()));
    list->SetAnchors({0, 1}, {1, 1});
    list->SetPivot({0.5f, 1});
    list->SetOffsets({0, 0}, {0, 0});
    auto* v = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->childForceExpandHeight = false;
    v->spacing = 10;
    // The fitter takes its height from the layout group on the same object: three cards of 100 and
    // two gaps of 10 make 320, and a fourth card adds 110.
    list->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 3; ++i)
        Child(list, "Card" + std::to_string(i), {10, 100});
    EXPECT_NEAR(list->rect().height, 320, 1e-3f);
    Child(list, "Card3", {10, 100});
    EXPECT_NEAR(list->rect().height, 430, 1e-3f);
    // The pivot is at the top edge, so the list grows downwards and its top stays at the canvas's
    // 1136.
    EXPECT_NEAR(list->canvasRect().yMax(), 1136, 1e-3f);
}

TEST_F(UITest, AspectRatioFitterModes) {
    Screen::SimulateSize(640, 1136);
    Canvas* c = MakeCanvas("Canvas");
    RectTransform* r = RectOf(CreateUIObject("Picture", c->transform()));
    r->SetSizeDelta({300, 100});
    auto* a = r->gameObject()->AddComponent<AspectRatioFitter>();
    a->aspectRatio = 2;
    struct Case {
        AspectRatioFitter::AspectMode mode;
        Rect expected;
    };
    using M = AspectRatioFitter::AspectMode;
    // The picture is 300 by 100, centred on a 640 by 1136 canvas, with a ratio of 2. Following the
    // width gives a height of 150; following the height gives a width of 200. Fitting inside is
    // bound by the width, 640 by 320, and covering by the height, 2272 by 1136, which overhangs by
    // 816 on each side.
    const Case cases[] = {
        {M::None, {170, 518, 300, 100}},
        {M::WidthControlsHeight, {170, 493, 300, 150}},
        {M::HeightControlsWidth, {220, 518, 200, 100}},
        {M::FitInParent, {0, 408, 640, 320}},
        {M::EnvelopeParent, {-816, 0, 2272, 1136}},
    };
    // One picture goes through the modes in turn, so each result must come from its anchored 300
    // by 100 and not from what the mode before made of it.
    for (const Case& k : cases) {
        a->aspectMode = k.mode;
        Step();
        const Rect got = r->canvasRect();
        EXPECT_EQ(got, k.expected) << static_cast<int>(k.mode) << ": " << got.x << "," << got.y
                                   << " " << got.width << "x" << got.height;
    }
    // A ratio that is no number leaves the rectangle as anchored.
    a->aspectRatio = std::nanf("");
    // The mode is still EnvelopeParent from the last case, so it is the ratio alone that switches
    // the fitting off.
    Step();
    EXPECT_EQ(r->canvasRect(), Rect(170, 518, 300, 100));
}
