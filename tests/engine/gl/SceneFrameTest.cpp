// The device behind the engine's frame hook: scenes built of components come out on screen
// where their cameras see them, the right way round.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/gl/GLDevice.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/render/RenderDevice.h"

namespace {

using namespace engine;

constexpr int kW = 180, kH = 320;

class SceneFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EngineOptions o;
        o.screenWidth = kW;
        o.screenHeight = kH;
        eng_ = std::make_unique<Engine>(o);
        gl::GLDeviceOptions options;
        options.samples = 4;
        auto device = gl::GLDevice::Create(options);
        if (!device) GTEST_SKIP() << "no OpenGL context: " << device.error();
        render::InstallRenderDevice(*eng_, std::move(*device));
    }
    void TearDown() override {
        if (eng_) render::InstallRenderDevice(*eng_, nullptr);
        eng_.reset();
    }

    static void MakeCamera() {
        GameObject* g = GameObject::Create("Camera");
        g->tag = Camera::kMainCameraTag;
        g->transform()->SetPosition({0, 0, -4});
        auto* c = g->AddComponent<Camera>();
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = Color::black();
    }
    static void MakeCube(const Vector3& at, const Color& color) {
        GameObject* g = GameObject::Create("Cube");
        g->transform()->SetPosition(at);
        g->transform()->localScale = {0.6f, 0.6f, 0.6f};
        g->AddComponent<MeshFilter>()->sharedMesh = Mesh::CreatePrimitive(PrimitiveType::Cube);
        auto material = std::make_shared<Material>("Standard");
        material->SetColor("_Color", color);
        g->AddComponent<MeshRenderer>()->sharedMaterials.push_back(material);
    }

    std::unique_ptr<Engine> eng_;
};

// Four cubes at the four sides of the view, each its own colour, under a light from behind the
// camera: each shows on its side of the picture.
TEST_F(SceneFrameTest, CubesShowWhereTheCameraSeesThem) {
    MakeCamera();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(10, 0, 0));  // along +z, a little down
    sun->AddComponent<Light>()->type = LightType::Directional;
    MakeCube({1, 0, 0}, Color::red());      // right
    MakeCube({-1, 0, 0}, Color::green());   // left
    MakeCube({0, 1.6f, 0}, Color::blue());  // top
    MakeCube({0, -1.6f, 0}, {1, 1, 0, 1});  // bottom, yellow
    eng_->RunFrames(1);
    auto* device = render::CurrentRenderDevice();
    ASSERT_NE(device, nullptr);
    auto picture = device->ReadPixels();
    ASSERT_TRUE(picture.ok()) << picture.error();
    ASSERT_EQ((*picture)->width(), kW);
    ASSERT_EQ((*picture)->height(), kH);
    auto at = [&](int x, int y) { return (*picture)->pixels().data() + (y * kW + x) * 4; };

    struct Case {
        const char* where;
        int x, y;
        bool r, g, b;  // which channels are lit
    };
    // 4 m away the camera sees 2.31 m up and down and 1.3 m to each side.
    const Case cases[] = {{"right", 159, kH / 2, true, false, false},
                          {"left", 21, kH / 2, false, true, false},
                          {"top", kW / 2, 49, false, false, true},
                          {"bottom", kW / 2, 271, true, true, false}};
    for (const auto& c : cases) {
        const auto* px = at(c.x, c.y);
        const bool lit[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k) {
            if (lit[k])
                EXPECT_GT(px[k], 200) << c.where << " channel " << k;
            else
                EXPECT_LT(px[k], 30) << c.where << " channel " << k;
        }
    }
    EXPECT_EQ(at(kW / 2, kH / 2)[0], 0) << "nothing in the middle";
    EXPECT_EQ(render::LastFrameStatistics().drawCalls, 4);
}

}  // namespace
