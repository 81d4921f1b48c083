// The statistics overlay on the OpenGL device: its glyphs are drawn inside its plate in the
// upper-left corner and nowhere else, and it reports what the device counted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gl/GLDevice.h"
#include "engine/graphics/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/StatsOverlay.h"
#include "engine/ui/RectTransform.h"

namespace {

using namespace engine;

constexpr int kW = 360, kH = 640;

TEST(StatsOverlayFrame, GlyphsAreDrawnInsideThePlateInTheCornerOnly) {
    EngineOptions o;
    o.screenWidth = kW;
    o.screenHeight = kH;
    Engine eng(o);
    gl::GLDeviceOptions options;
    options.samples = 4;
    auto device = gl::GLDevice::Create(options);
    if (!device) GTEST_SKIP() << "no OpenGL context: " << device.error();
    render::InstallRenderDevice(eng, std::move(*device));
    eng.Start();
    GameObject* cameraObject = GameObject::Create("Camera");
    cameraObject->tag = Camera::kMainCameraTag;
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::black();
    auto overlayTemplate = render::CreateStatsOverlayTemplate();
    auto* overlay = Instantiate(*overlayTemplate)->GetComponent<render::StatsOverlay>();
    ASSERT_NE(overlay, nullptr);
    // The text shown is of the frame before; three frames give it a frame drawn with it.
    eng.RunFrames(3);

    // The device's own counts for the overlay: the plate and the glyphs, two triangles each.
    const render::FrameStatistics stats = render::LastFrameStatistics();
    EXPECT_GE(stats.drawCalls, 1);
    EXPECT_GE(stats.triangles, 4);
    const std::string text = overlay->text->text();
    EXPECT_NE(text.find(std::to_string(stats.drawCalls) + " draw calls  "), std::string::npos)
        << text;
    EXPECT_NE(text.find(" triangles"), std::string::npos) << text;

    auto pixels = render::CurrentRenderDevice()->ReadPixels();
    ASSERT_TRUE(pixels) << pixels.error();
    const std::vector<uint8_t>& rgba = (*pixels)->pixels();
    // The plate's rectangle in rows from the top, with a pixel of slack for its edges.
    const Rect plate = RectOf(overlay->text->transform()->parent()->gameObject())->screenRect();
    const int x0 = static_cast<int>(plate.x) - 1, x1 = static_cast<int>(plate.xMax()) + 1;
    const int y0 = kH - static_cast<int>(plate.yMax()) - 1, y1 = kH - static_cast<int>(plate.y) + 1;
    EXPECT_LT(x0, kW / 8);
    EXPECT_LT(y0, kH / 8);
    int litInside = 0, litOutside = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
            if (p[0] <= 8 && p[1] <= 8 && p[2] <= 8) continue;
            const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
            (inside ? litInside : litOutside) += 1;
        }
    }
    // Two lines of 8-pixel glyphs light a few hundred pixels.
    EXPECT_GT(litInside, 200);
    EXPECT_EQ(litOutside, 0);
    render::InstallRenderDevice(eng, nullptr);
}

}  // namespace
