// The development build's statistics overlay: its text shows the device's counts and the
// frame time of a clock, updated a few times a second; it draws above other canvases, takes
// no touch, and one copy survives scene loads.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/StatsOverlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;
using namespace engine::render;

namespace {

// Reports fixed counts, so the overlay's text can only have them from the device.
class FixedCountDevice : public RenderDevice {
  public:
    FrameStatistics counts;
    [[nodiscard]] std::string name() const override { return "fixed"; }
    Result<void> BeginFrame(int, int) override { return Ok(); }
    Result<FrameStatistics> Render(const FrameDescription&) override { return counts; }
    [[nodiscard]] bool canReadPixels() const override { return false; }
    Result<std::unique_ptr<Texture2D>> ReadPixels() override { return Fail("cannot"); }
};

class StatsOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EngineOptions o;
        o.screenWidth = 360;
        o.screenHeight = 640;
        eng_ = std::make_unique<Engine>(o);
    }
    void TearDown() override { eng_.reset(); }

    // An overlay made from the template, timed by `now_` (seconds).
    StatsOverlay* MakeOverlay() {
        GameObject* g = Instantiate(Template());
        auto* overlay = g->GetComponent<StatsOverlay>();
        overlay->clock = [this] { return now_; };
        return overlay;
    }
    // Steps one frame that took `seconds` of the overlay's clock.
    void Frame(double seconds) {
        now_ += seconds;
        eng_->Step();
    }
    static const GameObject& Template() {
        static std::unique_ptr<GameObject> t = CreateStatsOverlayTemplate();
        return *t;
    }

    std::unique_ptr<Engine> eng_;
    double now_ = 10;
};

TEST_F(StatsOverlayTest, TextShowsTheDevicesCountsAndTheMeasuredFrameTime) {
    auto device = std::make_unique<FixedCountDevice>();
    device->counts.drawCalls = 7;
    device->counts.triangles = 1234567;
    InstallRenderDevice(*eng_, std::move(device));
    eng_->Start();
    StatsOverlay* overlay = MakeOverlay();
    ASSERT_TRUE(overlay->text.get());
    // The copy's text is the copy's own, not the template's.
    EXPECT_EQ(overlay->text->gameObject()->transform()->root(), overlay->transform());

    Frame(0.02);  // the overlay's first frame starts the measured span; nothing drawn yet
    EXPECT_EQ(overlay->text->text(), "-- ms  -- fps\n0 draw calls  0 triangles");
    Frame(0.02);  // a first measured frame shows at once
    EXPECT_EQ(overlay->text->text(), "20.0 ms  50 fps\n7 draw calls  1,234,567 triangles");
}

TEST_F(StatsOverlayTest, TextChangesOncePerIntervalWithTheSpansAverage) {
    auto owned = std::make_unique<FixedCountDevice>();
    FixedCountDevice* device = owned.get();
    device->counts.drawCalls = 3;
    device->counts.triangles = 40;
    InstallRenderDevice(*eng_, std::move(owned));
    eng_->Start();
    StatsOverlay* overlay = MakeOverlay();
    Frame(0.01);
    Frame(0.01);
    const std::string first = overlay->text->text();
    EXPECT_EQ(first, "10.0 ms  100 fps\n3 draw calls  40 triangles");

    // Inside the interval (0.25 s) nothing changes, however the counts do.
    device->counts.drawCalls = 9;
    for (int i = 0; i < 4; ++i)
        Frame(0.05);
    EXPECT_EQ(overlay->text->text(), first);
    // The fifth frame ends the span: 0.25 s over 5 frames, and the last frame's counts.
    Frame(0.05);
    EXPECT_EQ(overlay->text->text(), "50.0 ms  20 fps\n9 draw calls  40 triangles");
}

TEST_F(StatsOverlayTest, WithoutADeviceTheCountsAreZero) {
    eng_->Start();
    StatsOverlay* overlay = MakeOverlay();
    Frame(1.0 / 60);
    Frame(1.0 / 60);
    EXPECT_EQ(overlay->text->text(), "16.7 ms  60 fps\n0 draw calls  0 triangles");
}

TEST_F(StatsOverlayTest, DrawsAboveOtherCanvasesInTheUpperLeftCornerAndTakesNoTouch) {
    auto null = std::make_unique<NullRenderDevice>(1);
    NullRenderDevice* device = null.get();
    InstallRenderDevice(*eng_, std::move(null));
    eng_->Start();
    // An app canvas with a full-screen button, sorted high as menu layers are.
    GameObject* app = CreateUIObject("App");
    app->AddComponent<Canvas>()->sortingOrder = 3;
    GameObject* buttonObject = CreateUIObject("Button", app->transform());
    RectOf(buttonObject)->Stretch();
    buttonObject->AddComponent<Image>();
    auto* button = buttonObject->AddComponent<Button>();
    GameObject* overlayObject = MakeOverlay()->gameObject();
    Frame(0.02);
    Frame(0.02);

    const FrameDescription* frame = device->lastFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_GE(frame->canvases.size(), 2u);
    const UICanvas& top = frame->canvases.back();
    EXPECT_EQ(top.name, "StatsOverlay");
    ASSERT_EQ(top.elements.size(), 2u);  // the plate, then the text
    const UIElement& text = top.elements[1];
    EXPECT_EQ(text.kind, UIDrawKind::Text);
    EXPECT_NE(text.text.find("draw calls"), std::string::npos);
    // In the upper-left corner, below the menus' top bars: (6, 112) canvas units from it, at
    // 0.5625 pixels a unit.
    const float scale = 360.0f / 640;
    EXPECT_NEAR(top.elements[0].screenRect.x, 6 * scale, 0.01f);
    EXPECT_NEAR(top.elements[0].screenRect.yMax(), 640 - 112 * scale, 0.01f);
    EXPECT_LT(top.elements[0].screenRect.xMax(), 360 * 0.5f);

    // A touch on the overlay reaches the button under it.
    const Rect plate = top.elements[0].screenRect;
    const Vector2 centre{plate.x + plate.width / 2, plate.y + plate.height / 2};
    EXPECT_EQ(EventSystem::RaycastTopmost(centre), buttonObject->GetComponent<Image>());
    EXPECT_EQ(EventSystem::ControlAt(centre), button);

    // A notch: the plate keeps its place from the safe area's corner at the next update.
    Screen::SimulateSafeArea({20, 0, 340, 600});
    Frame(0.3);
    const Rect moved =
        RectOf(overlayObject->transform()->Find("Plate")->gameObject())->screenRect();
    EXPECT_NEAR(moved.x, 20 + 6 * scale, 0.01f);
    EXPECT_NEAR(moved.yMax(), 600 - 112 * scale, 0.01f);
}

TEST_F(StatsOverlayTest, OneOverlaySurvivesSceneLoadsAndASecondCopyRemovesItself) {
    int loads = 0;
    eng_->RegisterScene(0, "first", [&](Scene&) {
        ++loads;
        Instantiate(Template());
    });
    eng_->RegisterScene(1, "second", [&](Scene&) { Instantiate(Template()); });
    eng_->Start();
    eng_->RunFrames(2);
    ASSERT_EQ(FindObjectsOfType<StatsOverlay>().size(), 1u);
    StatsOverlay* first = FindObjectOfType<StatsOverlay>();
    SceneManager::LoadScene(1);
    eng_->RunFrames(3);
    ASSERT_EQ(FindObjectsOfType<StatsOverlay>().size(), 1u);
    EXPECT_EQ(FindObjectOfType<StatsOverlay>(), first);
    SceneManager::LoadScene(0);
    eng_->RunFrames(3);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(FindObjectsOfType<StatsOverlay>().size(), 1u);
    EXPECT_EQ(FindObjectOfType<StatsOverlay>(), first);
}

}  // namespace
