// The real text metrics the UI layer lays out with once installed.
#include <gtest/gtest.h>

#include <memory>

#include "RenderTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/render/ui/TextMeasure.h"
#include "engine/ui/UI.h"
#include "support/EngineScreen.h"

namespace {

using namespace rendertest;

// A scaled canvas on a 1080 by 1920 screen makes canvas units differ from pixels, so a size that
// mixes up the two shows in the checks.
class TextMeasureTest : public testsupport::EngineScreenTest<1080, 1920> {
  protected:
    void SetUp() override {
        EngineScreenTest::SetUp();
        GameObject* root = CreateUIObject("Canvas");
        canvas_ = root->AddComponent<Canvas>();
        root->AddComponent<CanvasScaler>();  // 1.6875 pixels a unit on this screen
    }
    void TearDown() override {
        // InstallTextMeasure names no Text, so what it sets outlives the objects of a test;
        // removing it here keeps one test's metrics out of the next.
        UninstallTextMeasure();
        EngineScreenTest::TearDown();
    }
    Text* MakeText(const std::string& s, int size) {
        GameObject* g = CreateUIObject("Label", canvas_->transform());
        Text* t = g->AddComponent<Text>();
        t->SetText(s);
        t->SetFontSize(size);
        return t;
    }
    Canvas* canvas_ = nullptr;
};

TEST_F(TextMeasureTest, TextsAreDrawnAtTheirSizeTimesTheCanvasScale) {
    Text* t = MakeText("Hi", 20);
    t->SetBold(true);
    t->alignment = TextAnchor::LowerRight;
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    t->SetLineSpacing(1.5f);
    const float ppu = PixelsPerUnit(*t);
    EXPECT_NEAR(ppu, 1.6875f, 1e-4);
    const TextStyle s = StyleOf(*t, ppu);
    EXPECT_EQ(s.pixelSize, 34);  // 33.75 rounded
    EXPECT_TRUE(s.bold);
    EXPECT_EQ(s.alignment, TextAnchor::LowerRight);
    EXPECT_EQ(s.wrap, HorizontalWrapMode::Overflow);
    EXPECT_FLOAT_EQ(s.lineSpacing, 1.5f);
}

TEST_F(TextMeasureTest, InstalledMetricsSizeTextsAsTheyAreDrawn) {
    Text* t = MakeText("Velmora player", 20);
    const Vector2 estimate = t->preferredSize();
    InstallTextMeasure(Fonts());
    const Vector2 real = t->preferredSize();
    const TextStyle s = StyleOf(*t, 1.6875f);
    // MeasureText answers in pixels and preferredSize in canvas units, hence the division by
    // 1.6875 pixels a unit before the two are compared.
    const Vector2 drawn = MeasureText(Fonts(), t->text(), s, -1);
    EXPECT_NEAR(real.x, drawn.x / 1.6875f, 1e-3);
    EXPECT_NEAR(real.y, drawn.y / 1.6875f, 1e-3);
    // If both were equal, the checks above would not prove that installing changed anything.
    EXPECT_NE(real.x, estimate.x);
    // Wrapped at its own width, the text keeps one line; at half of it, more.
    EXPECT_NEAR(t->preferredSize(real.x).y, real.y, 1e-3);
    // Half the width forces at least a second line, and two lines are well over one and a half
    // times the height of one.
    EXPECT_GT(t->preferredSize(real.x / 2).y, real.y * 1.5f);
    UninstallTextMeasure();
    // Uninstalling has to bring back the exact estimate, even for a Text that was already measured
    // with the real metrics.
    EXPECT_EQ(t->preferredSize(), estimate);
}

TEST_F(TextMeasureTest, WithoutAFontTheEstimateStays) {
    Text* t = MakeText("Velmora", 20);
    const Vector2 estimate = t->preferredSize();
    // Neither path exists, so the measure is installed without a usable font and preferredSize has
    // to fall back to the estimate.
    FontFiles none{"/nonexistent/a.ttf", "/nonexistent/b.ttf", "", ""};
    FontSet fonts(none);
    InstallTextMeasure(fonts);
    EXPECT_EQ(t->preferredSize(), estimate);
}

}  // namespace
