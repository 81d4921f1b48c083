// From canvases in a running engine through the frame description to the UI batch: what a user
// would see drawn, in the order it is drawn.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/render/FrameBuilder.h"
#include "engine/ui/UI.h"
#include "support/EngineScreen.h"

namespace {

using namespace rendertest;

// Builds scenes from real objects on a 180 by 320 screen and inspects the geometry they end up as,
// so hierarchy, layout, masks and batching are tested together.
class UISceneBatchTest : public testsupport::EngineScreenTest<180, 320> {
  protected:
    // A root overlay canvas; `scale` pixels a unit.
    static Canvas* MakeCanvas(const std::string& name, float scale = 1) {
        GameObject* g = CreateUIObject(name);
        auto* c = g->AddComponent<Canvas>();
        c->scaleFactor = scale;
        return c;
    }
    // An element's object at a rectangle in canvas units from the parent's lower-left corner.
    static GameObject* MakeElement(const std::string& name, Transform* parent, Rect r) {
        GameObject* g = CreateUIObject(name, parent);
        testsupport::PlaceAt(g, r);
        return g;
    }
    static Image* MakeImage(const std::string& name, Transform* parent, Rect r, Color c) {
        Image* im = MakeElement(name, parent, r)->AddComponent<Image>();
        im->color = c;
        return im;
    }
    // The colours of the plain quads, in drawing order.
    static std::vector<Color> QuadColours(const UIGeometry& g) {
        // Steps six indices at a time, one quad, and takes the colour of its first corner for the
        // whole. Textured and glyph batches are passed over, so texts need a check of their own.
        std::vector<Color> out;
        for (const UIBatch& b : g.batches) {
            if (b.kind != UITextureKind::None) continue;
            for (std::uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; i += 6) {
                const UIVertex& v = g.vertices[g.indices[i]];
                out.push_back({v.r, v.g, v.b, v.a});
            }
        }
        return out;
    }
    // Describes the frame anew on each call, so a change to the scene shows in the next result.
    // The geometry is returned by value because the builder ends with the function.
    static UIGeometry Batch() {
        UIBatchBuilder b(&Fonts());
        b.AddCanvases(BuildFrame().canvases);
        return b.geometry();
    }
};

TEST_F(UISceneBatchTest, SiblingOrderIsDrawingOrder) {
    Canvas* canvas = MakeCanvas("UI");
    MakeImage("Red", canvas->transform(), Rect(10, 10, 100, 100), Color::red());
    Image* blue = MakeImage("Blue", canvas->transform(), Rect(50, 50, 100, 100), Color::blue());
    // A child is drawn after its parent, before the parent's next sibling.
    MakeImage("RedChild", canvas->transform()->GetChild(0), Rect(0, 0, 10, 10), Color::green());
    EXPECT_EQ(QuadColours(Batch()),
              (std::vector<Color>{Color::red(), Color::green(), Color::blue()}));
    // Only Blue moves; Red and its child keep their places relative to each other, since a subtree
    // is drawn as one run.
    RectOf(blue->gameObject())->SetAsFirstSibling();
    EXPECT_EQ(QuadColours(Batch()),
              (std::vector<Color>{Color::blue(), Color::red(), Color::green()}));
}

TEST_F(UISceneBatchTest, AHiddenCanvasYieldsNothing) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*hide)(Canvas*);
    };
    const Case cases[] = {
        {"disabled", [](Canvas* c) { c->SetEnabled(false); }},
        {"inactive", [](Canvas* c) { c->gameObject()->SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture was already set up before the body ran, so each case takes that scene down
        // and starts another. The last SetUp is matched by the TearDown that follows the test.
        TearDown();
        SetUp();
        Canvas* shown = MakeCanvas("Shown");
        MakeImage("Bar", shown->transform(), Rect(0, 0, 20, 20), Color::white());
        Canvas* hidden = MakeCanvas("Hidden");
        MakeImage("Picture", hidden->transform(), Rect(0, 0, 50, 50), Color::red());
        Text* t = MakeElement("Caption", hidden->transform(), Rect(0, 100, 100, 40))
                      ->AddComponent<Text>();
        t->SetText("Hidden words");
        // Both canvases must be drawn before the hiding, or their absence afterwards would prove
        // nothing.
        ASSERT_EQ(QuadColours(Batch()).size(), 2u);
        c.hide(hidden);
        const UIGeometry g = Batch();
        EXPECT_EQ(QuadColours(g), (std::vector<Color>{Color::white()}));
        // QuadColours ignores glyphs, so the caption of the hidden canvas is looked for
        // separately.
        for (const UIBatch& b : g.batches)
            EXPECT_NE(b.kind, UITextureKind::Glyphs);
    }
}

TEST_F(UISceneBatchTest, AFilledImageAtAThirdCoversThatShareOfItsWidth) {
    Canvas* canvas = MakeCanvas("UI", 2);
    Image* bar = MakeImage("Bar", canvas->transform(), Rect(10, 20, 60, 10), Color::white());
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    bar->SetFillAmount(0.3f);
    const UIGeometry g = Batch();
    // Four vertices are a single quad, ordered lower left, lower right, upper right, upper left,
    // which is what the indices below rely on.
    ASSERT_EQ(g.vertices.size(), 4u);
    // Pixels: the rectangle is x 20..140, y 40..60; a third of it from the left is 20..56.
    EXPECT_NEAR(g.vertices[0].x, 20, 1e-3);
    EXPECT_NEAR(g.vertices[1].x, 20 + 0.3f * 120, 1e-3);
    EXPECT_NEAR(g.vertices[0].y, 40, 1e-3);
    EXPECT_NEAR(g.vertices[2].y, 60, 1e-3);
}

TEST_F(UISceneBatchTest, ATextDrawsItsGlyphsInsideItsRectangle) {
    Canvas* canvas = MakeCanvas("UI", 2);
    Text* t = MakeElement("Label", canvas->transform(), Rect(10, 40, 70, 30))->AddComponent<Text>();
    t->SetText("Scan");
    t->SetFontSize(12);  // 24 pixels
    t->alignment = TextAnchor::MiddleCenter;
    t->color = Color::black();
    const UIGeometry g = Batch();
    // The label's rectangle in pixels: 10, 40, 70 and 30 units, each times the canvas scale of 2.
    const Rect px(20, 80, 140, 60);
    const Picture p = RasteriseGlyphs(g, 180, 320);
    int inside = 0, outside = 0;
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 180; ++x) {
            if (p.at(x, y) == 0) continue;
            const bool in = x >= px.x && x < px.xMax() && y >= px.y && y < px.yMax();
            ++(in ? inside : outside);
        }
    }
    EXPECT_GT(inside, 80);
    EXPECT_EQ(outside, 0);
    // Stops the test here when there are no vertices, because the lines below read the first one.
    ASSERT_FALSE(g.vertices.empty());
    EXPECT_FLOAT_EQ(g.vertices[0].a, 1);  // the text's colour reaches the vertices
    EXPECT_FLOAT_EQ(g.vertices[0].r, 0);
}

TEST_F(UISceneBatchTest, AMaskClipsWhatIsBelowIt) {
    Canvas* canvas = MakeCanvas("UI");
    GameObject* viewport = MakeElement("Viewport", canvas->transform(), Rect(0, 0, 50, 50));
    viewport->AddComponent<RectMask2D>();
    // Reaches from x 10 to 110 and so past the mask's edge at 50. An element partly inside stays
    // whole in the batch, with the clip left to cut it.
    MakeImage("Inside", viewport->transform(), Rect(10, 10, 100, 10), Color::red());
    MakeImage("Outside", viewport->transform(), Rect(80, 80, 10, 10), Color::green());
    // Has the same rectangle as the green image but hangs under the canvas, not the viewport, so
    // the mask does not reach it and it survives.
    MakeImage("Free", canvas->transform(), Rect(80, 80, 10, 10), Color::blue());
    const UIGeometry g = Batch();
    EXPECT_EQ(QuadColours(g), (std::vector<Color>{Color::red(), Color::blue()}));
    // Red and blue are both plain quads and would share a batch if their clips did not differ.
    ASSERT_EQ(g.batches.size(), 2u);
    ASSERT_TRUE(g.batches[0].clip);
    EXPECT_EQ(*g.batches[0].clip, Rect(0, 0, 50, 50));
    EXPECT_FALSE(g.batches[1].clip);
}

}  // namespace
