// The UI batch: filled images, texture coordinates, drawing order, batch breaks, clipping, and
// texts whose glyphs land in their rectangles.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/ui/UIBatch.h"

namespace {

using namespace rendertest;

// The area the triangles of a batch cover (they never overlap).
float Area(const UIGeometry& g, const UIBatch& b) {
    float area = 0;
    // A batch is a range of the shared index list, three indices to a triangle, so the walk starts
    // at firstIndex and not at zero.
    for (std::uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; i += 3) {
        const UIVertex& p = g.vertices[g.indices[i]];
        const UIVertex& q = g.vertices[g.indices[i + 1]];
        const UIVertex& r = g.vertices[g.indices[i + 2]];
        // The cross product is twice the signed area, positive for counter-clockwise corners with
        // y up. For (100,200), (400,200), (400,300) it is 300 * 100 - 0 * 300 = 30000, which adds
        // 15000. The small negative tolerance admits slivers that rounding has flattened.
        const float cross = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
        EXPECT_GE(cross, -1e-3f) << "triangle " << i / 3 << " turns clockwise";
        area += cross / 2;
    }
    return area;
}

// Starts inside out, so the first vertex replaces all four limits; a batch without indices would
// leave x0 above x1.
struct Bounds {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
};
// Goes through the indices and not the whole vertex list, because the batches share one list and
// only this batch's corners may count.
Bounds BoundsOf(const UIGeometry& g, const UIBatch& b) {
    Bounds r;
    for (std::uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; ++i) {
        const UIVertex& v = g.vertices[g.indices[i]];
        r.x0 = std::min(r.x0, v.x);
        r.y0 = std::min(r.y0, v.y);
        r.x1 = std::max(r.x1, v.x);
        r.y1 = std::max(r.y1, v.y);
    }
    return r;
}

// Builds a filled image on a fixed rectangle, x 100..400 and y 200..300. Its sides differ, so a
// fill that swaps width and height gives wrong numbers in the tests that use it.
UIImageDraw Filled(FillMethod m, float amount, int origin = 0, bool clockwise = true) {
    UIImageDraw im;
    im.rect = Rect(100, 200, 300, 100);
    im.type = ImageType::Filled;
    im.fillMethod = m;
    im.fillAmount = amount;
    im.fillOrigin = origin;
    im.fillClockwise = clockwise;
    return im;
}

TEST(UIBatch, LinearFillsCoverTheirShareFromTheirOrigin) {
    // Origin 0 fills from the left or the bottom, origin 1 from the right or the top. A horizontal
    // 0.3 of 300 is 90 wide, giving 100..190 or 310..400; a vertical 0.3 of 100 is 30 high, giving
    // 200..230 or 270..300.
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        Bounds expected;
    };
    // The rectangle: x 100..400, y 200..300.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.3f, {100, 200, 190, 300}},
        {FillMethod::Horizontal, 1, 0.3f, {310, 200, 400, 300}},
        {FillMethod::Vertical, 0, 0.3f, {100, 200, 400, 230}},
        {FillMethod::Vertical, 1, 0.3f, {100, 270, 400, 300}},
        {FillMethod::Horizontal, 0, 1.0f, {100, 200, 400, 300}},
        {FillMethod::Horizontal, 0, 7.0f, {100, 200, 400, 300}},  // clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.method) * 10 + c.origin);
        // No fonts are passed, since images alone are added; the tests that add text hand over
        // Fonts().
        UIBatchBuilder b(nullptr);
        b.AddImage(Filled(c.method, c.amount, c.origin));
        const UIGeometry& g = b.geometry();
        ASSERT_EQ(g.batches.size(), 1u);
        const Bounds r = BoundsOf(g, g.batches[0]);
        EXPECT_NEAR(r.x0, c.expected.x0, 1e-3);
        EXPECT_NEAR(r.y0, c.expected.y0, 1e-3);
        EXPECT_NEAR(r.x1, c.expected.x1, 1e-3);
        EXPECT_NEAR(r.y1, c.expected.y1, 1e-3);
    }
}

TEST(UIBatch, FillsAtZeroAndTransparentImagesYieldNothing) {
    for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial90,
                         FillMethod::Radial180, FillMethod::Radial360}) {
        UIBatchBuilder b(nullptr);
        b.AddImage(Filled(m, 0));
        // NaN compares false with every number, so a clamp built on comparisons can let it
        // through. It has to count as an empty fill, or broken coordinates would reach the
        // vertices.
        b.AddImage(Filled(m, std::nanf("")));
        EXPECT_TRUE(b.geometry().indices.empty()) << static_cast<int>(m);
    }
    UIBatchBuilder b(nullptr);
    UIImageDraw clear;
    clear.rect = Rect(0, 0, 10, 10);
    // The rectangle has a real area, so it is the zero opacity alone that makes the builder skip
    // this image.
    clear.color = Color::clear();
    b.AddImage(clear);
    EXPECT_TRUE(b.geometry().indices.empty());
}

TEST(UIBatch, RadialFillsCoverTheirShareOfTheArea) {
    // Shares whose area is exact by the square's symmetry (the fill is angular in the
    // rectangle's own proportions).
    struct Case {
        FillMethod method;
        int origin;
        float amount;
    };
    // The amount is a share of the method's own sweep: 0.125 of Radial360 is 45 degrees, while 0.5
    // of Radial180 is 90 and 0.5 of Radial90 is 45. By symmetry the covered area is the same
    // share, for instance 0.25 of 30000 is 7500.
    const Case cases[] = {
        {FillMethod::Radial360, 0, 0.125f}, {FillMethod::Radial360, 0, 0.25f},
        {FillMethod::Radial360, 1, 0.5f},   {FillMethod::Radial360, 2, 0.75f},
        {FillMethod::Radial360, 3, 0.999f}, {FillMethod::Radial180, 0, 0.5f},
        {FillMethod::Radial180, 1, 0.5f},   {FillMethod::Radial90, 0, 0.5f},
        {FillMethod::Radial90, 2, 0.5f},
    };
    // Reversing the direction mirrors the shape and must not change its area. Area also checks the
    // winding of each triangle, so both directions have to emit their corners counter-clockwise.
    for (bool clockwise : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.method)) + " origin " +
                         std::to_string(c.origin) + " amount " + std::to_string(c.amount) +
                         (clockwise ? " cw" : " ccw"));
            UIBatchBuilder b(nullptr);
            b.AddImage(Filled(c.method, c.amount, c.origin, clockwise));
            const UIGeometry& g = b.geometry();
            ASSERT_EQ(g.batches.size(), 1u);
            // The tolerance is 0.2 percent of the rectangle, 60 square pixels. It also takes in
            // the 0.999 case, whose share is not exact by symmetry.
            EXPECT_NEAR(Area(g, g.batches[0]), 300 * 100 * c.amount, 300 * 100 * 0.002f);
            const Bounds r = BoundsOf(g, g.batches[0]);
            // The area alone would not reveal a triangle that sticks out on one side and falls
            // short on another, so the limits are checked too.
            EXPECT_GE(r.x0, 100 - 1e-3);
            EXPECT_LE(r.x1, 400 + 1e-3);
            EXPECT_GE(r.y0, 200 - 1e-3);
            EXPECT_LE(r.y1, 300 + 1e-3);
        }
    }
}

TEST(UIBatch, RadialFillsSweepFromTheirOriginInTheirDirection) {
    // A quarter of a full turn: which quadrant of the rectangle (x 100..400, y 200..300).
    struct Case {
        // Origins count 0 for the bottom, 1 for the right and 2 for the top. The sweep turns about
        // the centre (250, 250), so a quarter turn from the middle of a side fills exactly one
        // quadrant.
        int origin;
        bool clockwise;
        Bounds quadrant;
    };
    const Case cases[] = {
        {2, true, {250, 250, 400, 300}},   // from the top, clockwise: upper right
        {2, false, {100, 250, 250, 300}},  // from the top, counter-clockwise: upper left
        {0, true, {100, 200, 250, 250}},   // from the bottom, clockwise: lower left
        {1, true, {250, 200, 400, 250}},   // from the right, clockwise: lower right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin * 2 + (c.clockwise ? 1 : 0));
        UIBatchBuilder b(nullptr);
        b.AddImage(Filled(FillMethod::Radial360, 0.25f, c.origin, c.clockwise));
        const UIGeometry& g = b.geometry();
        ASSERT_EQ(g.batches.size(), 1u);
        const Bounds r = BoundsOf(g, g.batches[0]);
        EXPECT_NEAR(r.x0, c.quadrant.x0, 1e-2);
        EXPECT_NEAR(r.y0, c.quadrant.y0, 1e-2);
        EXPECT_NEAR(r.x1, c.quadrant.x1, 1e-2);
        EXPECT_NEAR(r.y1, c.quadrant.y1, 1e-2);
    }
}

TEST(UIBatch, SpriteTextureCoordinatesFollowTheSpriteAndTheFill) {
    // The sprite is the picture's right half's lower half.
    auto tex = std::make_shared<Texture2D>(200, 100);
    UIImageDraw im;
    im.rect = Rect(0, 0, 50, 50);
    im.texture.texture = tex;
    // The sprite's rectangle is in fractions of the picture with y counting up from the bottom,
    // while a vertex's v counts down from the top. So y 0..0.5 turns into v 1..0.5, and x 0.5..1
    // stays u 0.5..1.
    im.uvRect = Rect(0.5f, 0, 0.5f, 0.5f);
    UIBatchBuilder b(nullptr);
    b.AddImage(im);
    // The same struct is changed and added again. The first quad must keep the values it was added
    // with, so its vertices are 0 to 3 and the half-filled ones are 4 to 7.
    im.type = ImageType::Filled;
    im.fillMethod = FillMethod::Horizontal;
    im.fillAmount = 0.5f;
    b.AddImage(im);
    const UIGeometry& g = b.geometry();
    ASSERT_EQ(g.batches.size(), 1u);  // one texture, one batch
    EXPECT_EQ(g.batches[0].kind, UITextureKind::Texture);
    EXPECT_EQ(g.batches[0].texture.texture, tex);
    // Two quads of four vertices; the two triangles of a quad share corners through the indices.
    ASSERT_EQ(g.vertices.size(), 8u);
    // Lower-left corner: u at the sprite's left, v at its bottom row (v counts down from the
    // top row, the sprite's bottom is the picture's bottom).
    EXPECT_FLOAT_EQ(g.vertices[0].u, 0.5f);
    EXPECT_FLOAT_EQ(g.vertices[0].v, 1.0f);
    EXPECT_FLOAT_EQ(g.vertices[2].u, 1.0f);  // upper right
    EXPECT_FLOAT_EQ(g.vertices[2].v, 0.5f);
    // Half filled: half of the sprite's width.
    EXPECT_FLOAT_EQ(g.vertices[4 + 2].u, 0.75f);
    // Position and u shrink together, 25 of 50 pixels and 0.25 of the sprite's 0.5, so the fill
    // cuts the picture off and does not squeeze it.
    EXPECT_FLOAT_EQ(g.vertices[4 + 2].x, 25);
}

TEST(UIBatch, PreserveAspectCentresTheSpriteInTheRectangle) {
    auto tex = std::make_shared<Texture2D>(100, 50);
    UIImageDraw im;
    im.rect = Rect(0, 0, 100, 100);
    im.texture.texture = tex;
    // The 100 by 50 texture is twice as wide as high, so in a square of 100 it keeps the full
    // width and a height of 50. The 50 left over is split evenly, which puts y at 25..75.
    im.preserveAspect = true;
    UIBatchBuilder b(nullptr);
    b.AddImage(im);
    const Bounds r = BoundsOf(b.geometry(), b.geometry().batches[0]);
    EXPECT_FLOAT_EQ(r.x0, 0);
    EXPECT_FLOAT_EQ(r.x1, 100);
    EXPECT_FLOAT_EQ(r.y0, 25);
    EXPECT_FLOAT_EQ(r.y1, 75);
}

TEST(UIBatch, ElementsKeepTheirOrderAndBatchesBreakWhereTextureOrClipChanges) {
    // The two textures have the same size, so the batches can differ by the texture object alone.
    auto texA = std::make_shared<Texture2D>(4, 4);
    auto texB = std::make_shared<Texture2D>(4, 4);
    // An empty pointer makes a plain coloured quad, which lands in a batch of kind None.
    auto image = [](float x, const std::shared_ptr<Texture2D>& tex) {
        UIImageDraw im;
        im.rect = Rect(x, 0, 10, 10);
        im.texture.texture = tex;
        return im;
    };
    UIBatchBuilder b(&Fonts());
    b.AddImage(image(0, {}));
    b.AddImage(image(10, {}));  // same: same batch
    b.AddImage(image(20, texA));
    b.AddImage(image(30, texA));
    b.AddImage(image(40, texB));
    // A clip applies to what is added after it. This one is wide enough to hide nothing, so the
    // break between the two texB images comes from the change of clip alone.
    b.SetClip(Rect(0, 0, 1000, 1000));
    b.AddImage(image(50, texB));
    b.AddText({Rect(60, 0, 200, 40), Color::black(), "Hi", TextStyle{}});
    // The last image matches the first two in texture and clip, yet it must open a new batch:
    // joining theirs would draw it before everything added in between.
    b.SetClip(std::nullopt);
    b.AddImage(image(70, {}));
    const UIGeometry& g = b.geometry();
    struct Want {
        UITextureKind kind;
        std::shared_ptr<Texture2D> tex;
        bool clipped;
        int quads;
    };
    const std::vector<Want> want = {
        {UITextureKind::None, {}, false, 2},      {UITextureKind::Texture, texA, false, 2},
        {UITextureKind::Texture, texB, false, 1}, {UITextureKind::Texture, texB, true, 1},
        {UITextureKind::Glyphs, {}, true, 2},     {UITextureKind::None, {}, false, 1},
    };
    ASSERT_EQ(g.batches.size(), want.size());
    std::uint32_t next = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        const UIBatch& batch = g.batches[i];
        EXPECT_EQ(batch.kind, want[i].kind);
        EXPECT_EQ(batch.texture.texture, want[i].tex);
        EXPECT_EQ(batch.clip.has_value(), want[i].clipped);
        // A quad is two triangles and so six indices; the plain pair at the start takes 12.
        EXPECT_EQ(batch.indexCount, static_cast<std::uint32_t>(want[i].quads * 6));
        EXPECT_EQ(batch.firstIndex, next);  // batches follow each other without gaps
        next += batch.indexCount;
    }
    EXPECT_EQ(next, g.indices.size());
    // Drawing order is the order added: the quads' left edges climb.
    float lastX = -1;
    for (std::size_t q = 0; q < g.vertices.size(); q += 4) {
        // Where glyphs start depends on the font's own metrics, so they are left out of the
        // comparison. Quads 0 to 5 and quad 8 are the images.
        if (q / 4 == 6 || q / 4 == 7) continue;  // the two glyphs
        EXPECT_GT(g.vertices[q].x, lastX);
        lastX = g.vertices[q].x;
    }
}

TEST(UIBatch, WhatAClipHidesWhollyIsLeftOut) {
    UIBatchBuilder b(&Fonts());
    b.SetClip(Rect(0, 0, 100, 100));
    UIImageDraw im;
    im.rect = Rect(200, 200, 50, 50);
    b.AddImage(im);
    // Text is tested against the clip as well; otherwise a glyph batch would appear and the count
    // below would be two.
    b.AddText({Rect(200, 200, 200, 50), Color::black(), "Outside", TextStyle{}});
    im.rect = Rect(90, 90, 50, 50);  // partly inside: kept whole, the device scissors it
    b.AddImage(im);
    const UIGeometry& g = b.geometry();
    // One batch means the hidden elements did not even leave an empty one behind.
    ASSERT_EQ(g.batches.size(), 1u);
    EXPECT_EQ(g.batches[0].indexCount, 6u);
    EXPECT_EQ(*g.batches[0].clip, Rect(0, 0, 100, 100));
}

TEST(UIBatch, ATextsGlyphsLieInsideItsRectangleAndCoverIt) {
    // The word as a device would show it: coverage inside the rectangle, none outside.
    const int W = 180, H = 80;
    // Leaves 20 pixels free on every side of the 180 by 80 picture, so that glyphs drawn outside
    // the rectangle still hit pixels that are counted.
    const Rect rect(20, 20, 140, 40);
    for (TextAnchor anchor :
         {TextAnchor::UpperLeft, TextAnchor::MiddleCenter, TextAnchor::LowerRight}) {
        SCOPED_TRACE(static_cast<int>(anchor));
        UIBatchBuilder b(&Fonts());
        TextStyle s;
        s.pixelSize = 24;
        s.alignment = anchor;
        b.AddText({rect, Color::white(), "Velmora", s});
        const UIGeometry& g = b.geometry();
        ASSERT_FALSE(g.batches.empty());
        for (const UIVertex& v : g.vertices) {
            EXPECT_GE(v.x, rect.x);
            EXPECT_LE(v.x, rect.xMax());
            EXPECT_GE(v.y, rect.y);
            EXPECT_LE(v.y, rect.yMax());
        }
        const Picture p = RasteriseGlyphs(g, W, H);
        int inside = 0, outside = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                // The upper limits are exclusive: with x 20..160, column 159 is the last one
                // inside and any coverage in column 160 counts as outside.
                const bool in = x >= rect.x && x < rect.xMax() && y >= rect.y && y < rect.yMax();
                if (p.at(x, y) > 0) ++(in ? inside : outside);
            }
        }
        EXPECT_GT(inside, 150);  // seven letters of real strokes
        EXPECT_EQ(outside, 0);
        // Strokes, not boxes: much of the text's box stays empty.
        EXPECT_LT(inside, static_cast<int>(rect.width * rect.height) / 2);
    }
}

TEST(UIBatch, DifferentWordsMakeDifferentPictures) {
    // Returns only the coverage of the rasterised word, so two words can be compared pixel by
    // pixel.
    auto picture = [](const std::string& word) {
        UIBatchBuilder b(&Fonts());
        TextStyle s;
        s.pixelSize = 20;
        b.AddText({Rect(0, 0, 120, 30), Color::white(), word, s});
        return RasteriseGlyphs(b.geometry(), 120, 30).cover;
    };
    // Drawing one word twice has to give identical coverage; only then does the difference below,
    // where just the last letter changes, say something about the glyphs.
    EXPECT_EQ(picture("Scan"), picture("Scan"));
    EXPECT_NE(picture("Scan"), picture("Scam"));
}

}  // namespace

namespace {

TEST(UIBatch, AFramesCanvasesAreBatchedInOrderWithTheirClipsAndScale) {
    UIElement bar;
    bar.kind = UIDrawKind::Image;
    bar.screenRect = Rect(0, 0, 200, 20);
    bar.imageType = ImageType::Filled;
    bar.fillAmount = 0.3f;
    UIElement label;
    label.kind = UIDrawKind::Text;
    label.screenRect = Rect(0, 100, 300, 60);
    label.text = "Hi";
    label.fontSize = 20;
    label.clipped = true;
    label.clipRect = Rect(0, 0, 1000, 1000);
    // A copy of the bar whose clip, 500..510 both ways, does not touch its rectangle at 0..200 by
    // 0..20, so nothing of it can be visible.
    UIElement hiddenByMask = bar;
    hiddenByMask.clipped = true;
    hiddenByMask.clipRect = Rect(500, 500, 10, 10);
    UICanvas first;
    // The scale acts on the font size and not on the rectangles, which are already in pixels: the
    // bar's edge stays at 0.3 of 200 = 60 and does not move to 120.
    first.scale = 2;
    first.elements = {bar, label};
    UICanvas second;
    second.elements = {hiddenByMask, bar};
    UIBatchBuilder b(&Fonts());
    b.AddCanvases({first, second});
    const UIGeometry& g = b.geometry();
    // The bar and the label of the first canvas and the visible bar of the second. The two bars
    // look alike but stay apart, because the label is drawn between them.
    ASSERT_EQ(g.batches.size(), 3u);
    EXPECT_EQ(g.batches[0].kind, UITextureKind::None);
    EXPECT_FALSE(g.batches[0].clip);
    EXPECT_NEAR(BoundsOf(g, g.batches[0]).x1, 60, 1e-3);  // 0.3 of 200
    EXPECT_EQ(g.batches[1].kind, UITextureKind::Glyphs);
    EXPECT_EQ(g.batches[1].clip, Rect(0, 0, 1000, 1000));
    // The canvas's scale makes 20 units 40 pixels: the text is as tall as a 40-pixel one.
    const Bounds text = BoundsOf(g, g.batches[1]);
    // Asks for the glyph at 40 pixels directly. Its height stands for that of the whole word, and
    // the tolerance of one pixel allows for the other letter and for rounding.
    const GlyphInfo* h = Fonts().Glyph(U'H', false, 40);
    ASSERT_NE(h, nullptr);
    EXPECT_NEAR(text.y1 - text.y0, h->height, 1);
    EXPECT_EQ(g.batches[2].kind, UITextureKind::None);  // the masked-away copy left nothing
    EXPECT_EQ(g.batches[2].indexCount, 6u);
}

}  // namespace
