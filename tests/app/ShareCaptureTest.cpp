// What the share button shares when a drawing device is installed: the frame drawn with the
// watermark menu on and the view menu off, not a black picture nor an older frame. And the
// development build's statistics overlay: one for the whole run when devBuild, none otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backend/BuildSettings.h"
#include "backend/CatalogueRecords.h"
#include "core/ExperienceViewer.h"
#include "core/Velm.h"
#include "engine/ar/ARSession.h"
#include "engine/ar/Room.h"
#include "engine/ar/SimulatedARDevice.h"
#include "engine/assets/ImageConversion.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ShareSheet.h"
#include "engine/gl/GLDevice.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/StatsOverlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "menus/MenuDirector.h"
#include "menus/ViewMenu.h"
#include "modules/BundleTools.h"
#include "spine/SceneDirector.h"
#include "support/FakeBackend.h"
#include "support/TempDir.h"
#include "support/WebPump.h"
#include "support/app/AppHarness.h"

using namespace velmora;

namespace {

constexpr int kW = 360, kH = 640;

std::string Source() {
    const char* src = std::getenv("VELMORA_SOURCE_DIR");
    return src ? src : ".";
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first
};

Picture Of(const engine::Texture2D& t) {
    return {t.width(), t.height(), t.pixels()};
}

// The mean brightness (0..255, channels averaged) of a screen rectangle given from the
// lower-left corner, as rect transforms give it.
double MeanBrightness(const Picture& p, const engine::Rect& r) {
    const int x0 = std::max(0, static_cast<int>(std::ceil(r.x)));
    const int x1 = std::min(p.width, static_cast<int>(r.xMax()));
    const int y0 = std::max(0, p.height - static_cast<int>(r.yMax()));
    const int y1 = std::min(p.height, p.height - static_cast<int>(std::ceil(r.y)));
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
            sum += (px[0] + px[1] + px[2]) / 3.0;
            ++n;
        }
    }
    return n ? sum / n : -1;
}

class Sharing : public ::testing::Test {
  protected:
    void SetUp() override {
        server.ServeJson("api/xapi/*", "{}");
        server.ServeJson("api/experiences/cube", R"({"id":"cube","targets":[]})");
        ASSERT_EQ(app.StartInMenus(server.Url("api/")), "");
    }
    void TearDown() override {
        engine::render::InstallRenderDevice(app.eng(), nullptr);
        engine::ShareSheet::SetCurrent(nullptr);
        BackendBuildSettings::Current() = {};
        engine::ar::ResetConfiguredRoom();
    }

    // Packs the demo cube and puts it in the cache, so the viewer loads it at once.
    std::shared_ptr<ExperienceMenuObject> CachedCube() {
        auto r = std::make_shared<ExperienceMenuObject>();
        r->id = "cube";
        r->experienceAsset = ExperienceAsset{server.Url("files/cube.zorv"), "cube-zorv", "1"};
        const std::string out = app.dataRoot() + "/packed-cube.zorv";
        auto packed = PackBundle(Source() + "/demo/experiences/rotating-cube", out);
        EXPECT_TRUE(packed) << (packed ? "" : packed.error());
        testsupport::WriteBytes(r->experienceAsset.GetCacheLocation(), testsupport::ReadBytes(out));
        return r;
    }
    bool Until(const std::function<bool()>& done) {
        return testsupport::StepUntil(app.eng(), done);
    }
    static Picture Screen() {
        auto pixels = engine::render::CurrentRenderDevice()->ReadPixels();
        EXPECT_TRUE(pixels) << pixels.error();
        return pixels ? Of(**pixels) : Picture{};
    }
    static engine::Rect ScreenRectOf(engine::GameObject* g) {
        return engine::RectOf(g)->screenRect();
    }

    testsupport::FakeBackend server;
    engine::LogCapture log;
    testsupport::AppHarness app{{}, true, kW, kH};
};

TEST_F(Sharing, TheSharedPictureIsTheFrameWithTheWatermarkAndWithoutTheViewMenu) {
    engine::gl::GLDeviceOptions options;
    options.samples = 4;
    auto device = engine::gl::GLDevice::Create(options);
    if (!device) GTEST_SKIP() << "no OpenGL context: " << device.error();
    engine::render::InstallRenderDevice(app.eng(), std::move(*device));
    auto sheet = std::make_shared<engine::SimulatedShareSheet>();
    engine::ShareSheet::SetCurrent(sheet);

    Velm::Instance()->LoadExperience(CachedCube());
    ASSERT_TRUE(Until([&] { return app.sceneName() == "viewExperience"; }));
    ASSERT_TRUE(Until([&] { return log.Contains("Finished loading modules"); }));
    app.SettleMenus();
    auto* director = engine::FindObjectOfType<MenuDirector>();
    ASSERT_TRUE(director);
    auto* view = dynamic_cast<ViewMenu*>(director->viewMenu.get());
    ASSERT_TRUE(view && view->shareButtonGO.get() && view->placeButtonGO.get());
    // The share button comes with placement: down to the floor, and place.
    auto* session = engine::ar::ARSession::current();
    ASSERT_TRUE(session && session->simulatedDevice());
    session->simulatedDevice()->GlideTo({{0, 0, 0}, engine::Quaternion::Euler(60, 0, 0)}, 30);
    ASSERT_TRUE(Until([&] { return view->placeButtonGO->activeSelf(); }));
    ASSERT_TRUE(view->placeButtonGO->GetComponent<engine::Button>()->Press());
    ASSERT_TRUE(view->shareButtonGO->activeSelf());
    app.eng().RunFrames(5);
    engine::GameObject* logo = engine::GameObject::Find("MenuCanvas/SafeArea/WatermarkMenu/Logo");
    ASSERT_EQ(logo, nullptr);  // the watermark menu is hidden
    const engine::Rect shareRect = ScreenRectOf(view->shareButtonGO.get());
    const Picture before = Screen();
    ASSERT_EQ(before.width, kW);

    // Through the view menu's share button, as a user shares.
    ASSERT_TRUE(view->shareButtonGO->GetComponent<engine::Button>()->Press());
    ASSERT_EQ(director->GetCurrentMenu(), director->watermarkMenu.get());
    logo = engine::GameObject::Find("MenuCanvas/SafeArea/WatermarkMenu/Logo");
    ASSERT_TRUE(logo);
    const engine::Rect logoRect = ScreenRectOf(logo);
    ASSERT_TRUE(Until([&] { return !sheet->requests().empty(); }));
    EXPECT_EQ(director->GetCurrentMenu(), director->viewMenu.get());
    app.eng().RunFrames(2);
    const Picture after = Screen();

    const auto bytes = testsupport::ReadBytes(sheet->requests()[0].filePath);
    auto decoded = engine::ImageConversion::Decode(bytes, 4096);
    ASSERT_TRUE(decoded) << decoded.error();
    const Picture shared = Of(**decoded);
    ASSERT_EQ(shared.width, kW);
    ASSERT_EQ(shared.height, kH);

    // The room is in the picture: not the black of a capture without a device, nor a menu
    // covering it (a strip at the left, away from the buttons and the turning cube).
    EXPECT_GT(MeanBrightness(shared, {0, 0, kW, kH}), 60);
    const engine::Rect side{0, kH * 0.35f, kW * 0.2f, kH * 0.3f};
    EXPECT_NEAR(MeanBrightness(shared, side), MeanBrightness(before, side), 3);
    // The share button's dark plate is there before and after, not in the shared picture.
    const double buttonBefore = MeanBrightness(before, shareRect);
    EXPECT_GT(MeanBrightness(shared, shareRect), buttonBefore + 25);
    EXPECT_NEAR(MeanBrightness(after, shareRect), buttonBefore, 3);
    // The watermark's dark plate is only in the shared picture.
    const double logoBefore = MeanBrightness(before, logoRect);
    EXPECT_LT(MeanBrightness(shared, logoRect), logoBefore - 25);
    EXPECT_NEAR(MeanBrightness(after, logoRect), logoBefore, 3);
}

// devBuild comes from the host's build settings; the menu scene's controller makes the overlay.
TEST(StatsOverlayInTheApp, OnlyADevelopmentBuildHasOneAndItStaysAcrossScenes) {
    {
        testsupport::AppHarness app;
        ASSERT_TRUE(app.RunUntilScene("menu"));
        app.eng().RunFrames(3);
        EXPECT_TRUE(engine::FindObjectsOfType<engine::render::StatsOverlay>().empty());
    }
    content::BuildSettings build;
    build.devBuild = true;
    testsupport::AppHarness app(build);
    ASSERT_TRUE(app.RunUntilScene("menu"));
    app.eng().RunFrames(3);
    ASSERT_EQ(engine::FindObjectsOfType<engine::render::StatsOverlay>().size(), 1u);
    auto* overlay = engine::FindObjectOfType<engine::render::StatsOverlay>();
    EXPECT_NE(overlay->text->text().find("draw calls"), std::string::npos);
    // The menu scene again (through staging) builds another controller, and no second overlay.
    SceneDirector::ChangeScene(SceneDirector::Scenes::menu);
    ASSERT_TRUE(app.RunUntilScene("staging"));
    ASSERT_TRUE(app.RunUntilScene("menu"));
    app.eng().RunFrames(3);
    ASSERT_EQ(engine::FindObjectsOfType<engine::render::StatsOverlay>().size(), 1u);
    EXPECT_EQ(engine::FindObjectOfType<engine::render::StatsOverlay>(), overlay);
}

}  // namespace
