// The OpenGL device on small frames (180 x 320, four samples), drawn on EGL's surfaceless
// platform and compared with the pictures in references/ (docs/rendering.md).
#include "engine/gl/GLDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "ReferencePicture.h"
#include "engine/ar/Room.h"
#include "engine/assets/ImageConversion.h"
#include "engine/graphics/Mesh.h"
#include "engine/math/CameraMath.h"
#include "engine/math/Quaternion.h"
#include "support/TempDir.h"

namespace {

using engine::Color;
using engine::Matrix4x4;
using engine::Mesh;
using engine::PrimitiveType;
using engine::Quaternion;
using engine::Vector3;
using engine::Vector4;
namespace render = engine::render;

constexpr int kW = 180, kH = 320;
constexpr Color kBackground{0.1f, 0.2f, 0.3f, 1};

render::CameraEntry CameraAt(const Vector3& position, const Quaternion& rotation, int width = kW,
                             int height = kH) {
    render::CameraEntry c;
    c.view = engine::CameraMath::WorldToCameraMatrix(position, rotation);
    c.projection = Matrix4x4::Perspective(60, float(width) / float(height), 0.3f, 100);
    c.position = position;
    c.clear = render::ClearMode::SolidColor;
    c.clearColor = kBackground;
    c.viewport = engine::Rect(0, 0, float(width), float(height));
    c.targetWidth = width;
    c.targetHeight = height;
    return c;
}

render::MaterialEntry Lit(const Color& color) {
    render::MaterialEntry m;
    m.shader = "Standard";
    m.color = color;
    return m;
}

render::MaterialEntry Unlit(const Color& color) {
    render::MaterialEntry m;
    m.shader = "Unlit";
    m.lit = false;
    m.color = color;
    return m;
}

// Adds an item drawn by every camera of the frame.
void Add(render::FrameDescription& frame, const std::shared_ptr<Mesh>& mesh,
         const render::MaterialEntry& material, const Matrix4x4& world, int layer = 0) {
    render::DrawItem item;
    item.meshIndex = static_cast<uint32_t>(frame.meshes.size());
    frame.meshes.push_back({mesh, static_cast<uint64_t>(mesh->GetInstanceID()), mesh->version()});
    item.materialIndex = static_cast<uint32_t>(frame.materials.size());
    frame.materials.push_back(material);
    item.world = world;
    item.layer = layer;
    for (auto& camera : frame.cameras)
        camera.items.push_back(static_cast<uint32_t>(frame.items.size()));
    frame.items.push_back(std::move(item));
}

render::FrameDescription Frame(std::vector<render::CameraEntry> cameras) {
    render::FrameDescription frame;
    frame.screenWidth = kW;
    frame.screenHeight = kH;
    frame.cameras = std::move(cameras);
    return frame;
}

render::LightEntry Sun(const Vector3& direction) {
    render::LightEntry l;
    l.type = engine::LightType::Directional;
    l.direction = direction;
    l.intensity = 1;
    return l;
}

// Where a world point lands in the read-back picture (top row first).
struct Pixel {
    int x, y;
};
Pixel ScreenOf(const render::CameraEntry& camera, const Vector3& world, int height = kH) {
    Vector3 v = engine::CameraMath::WorldToViewportPoint(camera.projection, camera.view, world);
    return {static_cast<int>(v.x * camera.viewport.width),
            height - 1 - static_cast<int>(v.y * camera.viewport.height)};
}

class GLDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::gl::GLDeviceOptions options;
        options.samples = 4;  // pinned: multisampling changes every edge
        auto device = engine::gl::GLDevice::Create(options);
        if (!device) GTEST_SKIP() << "no OpenGL context: " << device.error();
        device_ = std::move(*device);
    }

    gltest::Picture Draw(const render::FrameDescription& frame) {
        auto begun = device_->BeginFrame(frame.screenWidth, frame.screenHeight);
        EXPECT_TRUE(begun.ok()) << begun.error();
        auto stats = device_->Render(frame);
        EXPECT_TRUE(stats.ok()) << stats.error();
        if (stats) stats_ = *stats;
        auto pixels = device_->ReadPixels();
        EXPECT_TRUE(pixels.ok()) << pixels.error();
        if (!pixels) return {};
        return {(*pixels)->width(), (*pixels)->height(), (*pixels)->pixels()};
    }

    std::unique_ptr<engine::gl::GLDevice> device_;
    render::FrameStatistics stats_;
};

bool IsBackground(const gltest::Picture& p, Pixel at) {
    const auto* px = p.at(at.x, at.y);
    return std::abs(px[0] - 26) <= 2 && std::abs(px[1] - 51) <= 2 && std::abs(px[2] - 77) <= 2;
}

int Brightness(const gltest::Picture& p, Pixel at) {
    const auto* px = p.at(at.x, at.y);
    return px[0] + px[1] + px[2];
}

void ExpectReference(const gltest::Picture& picture, const std::string& name) {
    const gltest::Verdict v = gltest::MatchesReference(picture, name);
    EXPECT_TRUE(v.same) << name << ": " << v.why;
}

TEST_F(GLDeviceTest, EmptySceneClearsToItsColour) {
    const auto picture = Draw(Frame({CameraAt({0, 0, -3}, Quaternion::identity())}));
    ASSERT_EQ(picture.width, kW);
    ASSERT_EQ(picture.height, kH);
    for (int y = 0; y < kH; y += 7)
        for (int x = 0; x < kW; x += 5)
            ASSERT_TRUE(IsBackground(picture, {x, y})) << x << "," << y;
    EXPECT_EQ(picture.at(0, 0)[3], 255);
    EXPECT_EQ(stats_.drawCalls, 0);
    ExpectReference(picture, "empty");
}

TEST_F(GLDeviceTest, ReadingBeforeAnyFrameFails) {
    auto pixels = device_->ReadPixels();
    EXPECT_FALSE(pixels.ok());
}

// A cube turned to show its top and two sides under a light from straight above: the top is
// lit, the sides have only the ambient light.
TEST_F(GLDeviceTest, CubeCoversItsPixelsAndItsLitFaceIsBrighter) {
    const Quaternion look = Quaternion::Euler(25, 0, 0);  // looking down a little
    auto camera = CameraAt({0, 1.4f, -3}, look);
    auto frame = Frame({camera});
    frame.lights.push_back(Sun({0, -1, 0}));
    auto cube = Mesh::CreatePrimitive(PrimitiveType::Cube);
    const Quaternion turn = Quaternion::Euler(0, 45, 0);
    const Matrix4x4 world = Matrix4x4::TRS({0, 0, 0}, turn, {1, 1, 1});
    Add(frame, cube, Lit({0.9f, 0.6f, 0.3f, 1}), world);
    const auto picture = Draw(frame);
    EXPECT_EQ(stats_.drawCalls, 1);
    EXPECT_EQ(stats_.triangles, 12);

    // The cube's screen box is where its corners project; outside it only the background.
    int minX = kW, maxX = 0, minY = kH, maxY = 0;
    for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f}) {
                Pixel p = ScreenOf(camera, world.MultiplyPoint3x4({x, y, z}));
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
    int covered = 0, outside = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool inBox = x >= minX - 1 && x <= maxX + 1 && y >= minY - 1 && y <= maxY + 1;
            const bool background = IsBackground(picture, {x, y});
            if (!inBox && !background) ++outside;
            if (inBox && !background) ++covered;
        }
    EXPECT_EQ(outside, 0) << "pixels drawn outside the cube's box";
    // A turned cube seen from above fills well over half of its box.
    EXPECT_GT(covered, (maxX - minX) * (maxY - minY) * 6 / 10);

    // The top against each side face turned to the camera (their centres, a little low so the
    // sample stays off the top edge).
    const Pixel top = ScreenOf(camera, world.MultiplyPoint3x4({0, 0.5f, 0}));
    int sides = 0;
    for (const Vector3 n : {Vector3{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}}) {
        const Vector3 centre = world.MultiplyPoint3x4(n * 0.5f + Vector3{0, -0.1f, 0});
        if (Vector3::Dot(world.MultiplyVector(n), camera.position - centre) <= 0) continue;
        ++sides;
        EXPECT_GT(Brightness(picture, top), 2 * Brightness(picture, ScreenOf(camera, centre)));
        EXPECT_FALSE(IsBackground(picture, ScreenOf(camera, centre)));
    }
    EXPECT_EQ(sides, 2);
    ExpectReference(picture, "cube");
}

// Two cubes on layers 0 and 8; the camera's mask says which show.
TEST_F(GLDeviceTest, CullingMaskHidesLayers) {
    struct Case {
        const char* name;
        int mask;
        bool left, right;
    };
    const Case cases[] = {
        {"every layer", -1, true, true},
        {"all but layer 8", ~(1 << 8), true, false},
        {"layer 8 alone", 1 << 8, false, true},
        {"none", 0, false, false},
    };
    auto cube = Mesh::CreatePrimitive(PrimitiveType::Cube);
    for (const auto& c : cases) {
        auto camera = CameraAt({0, 0, -4}, Quaternion::identity());
        camera.cullingMask = c.mask;
        auto frame = Frame({camera});
        const Vector3 l{-0.8f, 0, 0}, r{0.8f, 0, 0};
        Add(frame, cube, Unlit(Color::red()),
            Matrix4x4::TRS(l, Quaternion::identity(), {0.6f, 0.6f, 0.6f}));
        Add(frame, cube, Unlit(Color::green()),
            Matrix4x4::TRS(r, Quaternion::identity(), {0.6f, 0.6f, 0.6f}), 8);
        const auto picture = Draw(frame);
        EXPECT_EQ(!IsBackground(picture, ScreenOf(camera, l)), c.left) << c.name;
        EXPECT_EQ(!IsBackground(picture, ScreenOf(camera, r)), c.right) << c.name;
        if (c.mask == ~(1 << 8)) ExpectReference(picture, "culling-mask");
    }
}

// A second camera draws a green cube in the top half of its view over red into a render
// texture; a quad in front of the main camera shows that texture, the right way up.
TEST_F(GLDeviceTest, RenderTextureShowsTheSecondCamerasPicture) {
    constexpr int kRt = 64;
    auto portal = CameraAt({0, 0, -50}, Quaternion::identity(), kRt, kRt);
    portal.clearColor = Color::red();
    portal.targetTexture = 0;
    portal.cullingMask = 1 << 3;
    auto main = CameraAt({0, 0, -3}, Quaternion::identity());
    main.cullingMask = 1;
    auto frame = Frame({portal, main});
    render::RenderTextureEntry rt;
    rt.id = 777;
    rt.width = rt.height = kRt;
    frame.renderTextures.push_back(rt);

    auto cube = Mesh::CreatePrimitive(PrimitiveType::Cube);
    // Fills the upper half of the portal camera's view: 50 m away it sees 29 m up and down.
    Add(frame, cube, Unlit(Color::green()),
        Matrix4x4::TRS({0, 15, 0}, Quaternion::identity(), {60, 30, 1}), 3);
    auto quad = Mesh::CreatePrimitive(PrimitiveType::Quad);
    auto screen = Unlit(Color::white());
    screen.mainTexture.renderTexture = 0;
    screen.mainTexture.id = rt.id;
    Add(frame, quad, screen, Matrix4x4::TRS({0, 0, 0}, Quaternion::identity(), {1.5f, 1.5f, 1}));
    const auto picture = Draw(frame);
    EXPECT_EQ(stats_.renderTargets, 1);

    const auto* upper = picture.at(ScreenOf(main, {0, 0.4f, 0}).x, ScreenOf(main, {0, 0.4f, 0}).y);
    const auto* lower =
        picture.at(ScreenOf(main, {0, -0.4f, 0}).x, ScreenOf(main, {0, -0.4f, 0}).y);
    EXPECT_GT(upper[1], 200);
    EXPECT_LT(upper[0], 50);
    EXPECT_GT(lower[0], 200);
    EXPECT_LT(lower[1], 50);
    ExpectReference(picture, "render-texture");

    // The texture itself, read back: green above, red below.
    auto texture = device_->ReadRenderTexture(rt.id);
    ASSERT_TRUE(texture.ok()) << texture.error();
    ASSERT_EQ((*texture)->width(), kRt);
    const auto& px = (*texture)->pixels();
    EXPECT_GT(px[(8 * kRt + kRt / 2) * 4 + 1], 200);
    EXPECT_GT(px[((kRt - 8) * kRt + kRt / 2) * 4 + 0], 200);
    EXPECT_FALSE(device_->ReadRenderTexture(12345).ok());
}

// A red cube near the camera hides a blue one behind it; an oblique near plane between them
// cuts the red one away.
TEST_F(GLDeviceTest, ObliquePlaneCutsWhatLiesBeforeIt) {
    struct Case {
        const char* name;
        bool oblique;
        bool seesRed;
    };
    auto cube = Mesh::CreatePrimitive(PrimitiveType::Cube);
    for (const auto& c : {Case{"plain", false, true}, Case{"oblique", true, false}}) {
        auto camera = CameraAt({0, 0, -3}, Quaternion::identity());
        if (c.oblique) {
            // Camera space looks along -z: world z = 0 is camera z = -3; keep what lies beyond.
            const Vector4 plane{0, 0, -1, -3};
            camera.projection =
                engine::CameraMath::CalculateObliqueMatrix(camera.projection, plane);
            camera.obliqueClipPlane = plane;
        }
        auto frame = Frame({camera});
        Add(frame, cube, Unlit(Color::red()),
            Matrix4x4::TRS({0, 0, -1.5f}, Quaternion::identity(), {0.5f, 0.5f, 0.5f}));
        Add(frame, cube, Unlit(Color::blue()),
            Matrix4x4::TRS({0, 0, 1}, Quaternion::identity(), {1, 1, 1}));
        const auto picture = Draw(frame);
        const auto* centre = picture.at(kW / 2, kH / 2);
        EXPECT_EQ(centre[0] > 200, c.seesRed) << c.name;
        EXPECT_EQ(centre[2] > 200, !c.seesRed) << c.name;
        if (c.oblique) ExpectReference(picture, "oblique");
    }
}

// A half-transparent white quad over a blue cube blends with it, even when the frame lists
// it first.
TEST_F(GLDeviceTest, TransparentItemsBlendOverOpaqueOnes) {
    auto camera = CameraAt({0, 0, -3}, Quaternion::identity());
    auto frame = Frame({camera});
    auto glass = Unlit({1, 1, 1, 0.5f});
    glass.blend = render::BlendMode::Transparent;
    Add(frame, Mesh::CreatePrimitive(PrimitiveType::Quad), glass,
        Matrix4x4::TRS({0, 0, -1}, Quaternion::identity(), {1, 1, 1}));
    Add(frame, Mesh::CreatePrimitive(PrimitiveType::Cube), Unlit(Color::blue()),
        Matrix4x4::TRS({0, 0, 0}, Quaternion::identity(), {1, 1, 1}));
    const auto picture = Draw(frame);
    const auto* centre = picture.at(kW / 2, kH / 2);
    EXPECT_NEAR(centre[0], 128, 4);
    EXPECT_NEAR(centre[1], 128, 4);
    EXPECT_NEAR(centre[2], 255, 4);
}

// The AR camera's background is the room seen from the device: from the default room's start
// the floor fills the bottom of the picture, the backdrop the top; content draws over it.
TEST_F(GLDeviceTest, ARViewOfTheDefaultRoomShowsTheFloorBelowTheHorizon) {
    const engine::ar::Room room = engine::ar::Room::Default();
    auto camera = CameraAt(room.cameraStart.position, room.cameraStart.rotation);
    camera.drawsARBackground = true;
    auto frame = Frame({camera});
    render::ARBackground ar;
    for (const auto& p : room.planes)
        ar.roomPlanes.push_back({p.name, p.pose, p.size});
    ar.devicePose = room.cameraStart;
    ar.view = camera.view;
    ar.projection = camera.projection;
    frame.ar = ar;
    // A small red cube under the floor: hidden in a room, drawn over a camera picture.
    Add(frame, Mesh::CreatePrimitive(PrimitiveType::Cube), Unlit(Color::red()),
        Matrix4x4::TRS({1, -2, 4}, Quaternion::identity(), {0.5f, 0.5f, 0.5f}));
    const auto picture = Draw(frame);

    const auto* floor = picture.at(kW / 2, kH - 10);
    const auto* above = picture.at(kW / 2, kH / 4);
    EXPECT_GT(floor[0], floor[2] + 15) << "the floor's warm tiles";
    EXPECT_GE(above[2], above[0]) << "the pale backdrop";
    EXPECT_FALSE(IsBackground(picture, {kW / 2, kH / 4})) << "the camera's clear is covered";
    const Pixel cube = ScreenOf(camera, {1, -2, 4});
    EXPECT_GT(picture.at(cube.x, cube.y)[0], 200);
    EXPECT_LT(picture.at(cube.x, cube.y)[1], 50);
    ExpectReference(picture, "ar-default-room");
}

// A picture hung on a wall of the room shows on it the right way up: green over blue, as its
// file has it; one that does not decode shows as a blank sheet.
TEST_F(GLDeviceTest, RoomPicturesHangOnTheirWallsTheRightWayUp) {
    testsupport::TempDir dir;
    engine::Texture2D poster(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            auto* p = poster.pixels().data() + (y * 8 + x) * 4;
            p[0] = 0, p[1] = y < 4 ? 255 : 0, p[2] = y < 4 ? 0 : 255, p[3] = 255;
        }
    const auto png = engine::ImageConversion::EncodeToPNG(poster);
    const std::string good = (dir.path() / "poster.png").string();
    std::ofstream(good, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    const std::string bad = (dir.path() / "broken.png").string();
    std::ofstream(bad) << "not a picture";

    auto camera = CameraAt({0, 0, 0}, Quaternion::identity());
    camera.drawsARBackground = true;
    auto frame = Frame({camera});
    render::ARBackground ar;
    const Quaternion facingStart = Quaternion::Euler(-90, 0, 0);
    ar.roomPlanes.push_back({"wall", engine::Pose({0, 0, 3}, facingStart), {6, 6}});
    ar.roomImages.push_back({"poster", engine::Pose({-0.5f, 0, 2.99f}, facingStart), 0.6f, good});
    ar.roomImages.push_back({"broken", engine::Pose({0.5f, 0, 2.99f}, facingStart), 0.6f, bad});
    ar.view = camera.view;
    ar.projection = camera.projection;
    frame.ar = ar;
    for (int round = 0; round < 2; ++round) {  // the second frame draws from the kept pictures
        const auto picture = Draw(frame);
        const Pixel upper = ScreenOf(camera, {-0.5f, 0.15f, 3});
        const Pixel lower = ScreenOf(camera, {-0.5f, -0.15f, 3});
        EXPECT_GT(picture.at(upper.x, upper.y)[1], 2 * picture.at(upper.x, upper.y)[2]) << round;
        EXPECT_GT(picture.at(lower.x, lower.y)[2], 2 * picture.at(lower.x, lower.y)[1]) << round;
        const Pixel blank = ScreenOf(camera, {0.5f, 0, 3});
        const Pixel wall = ScreenOf(camera, {0, -1, 3});
        const auto* b = picture.at(blank.x, blank.y);
        const auto* w = picture.at(wall.x, wall.y);
        EXPECT_GT(b[0] + b[1] + b[2], w[0] + w[1] + w[2]) << "a white sheet on the wall";
    }
}

// The canvases over the cameras: a red bar, a green bar filled to 0.3 from the left over it
// (the later sibling on top), and a white text whose glyphs stay inside its rectangle.
TEST_F(GLDeviceTest, CanvasesDrawOverTheCamerasInTheirOrder) {
    auto camera = CameraAt({0, 0, -3}, Quaternion::identity());
    camera.clearColor = Color::black();
    auto frame = Frame({camera});
    render::UICanvas canvas;
    const engine::Rect bar(20, 20, 140, 80);  // pixels from the lower left
    render::UIElement red;
    red.screenRect = bar;
    red.color = Color::red();
    render::UIElement green = red;
    green.color = Color::green();
    green.imageType = engine::ImageType::Filled;
    green.fillMethod = engine::FillMethod::Horizontal;
    green.fillAmount = 0.3f;
    render::UIElement text;
    text.kind = render::UIDrawKind::Text;
    text.screenRect = engine::Rect(20, 200, 140, 60);
    text.color = Color::white();
    text.text = "Velmora";
    text.fontSize = 28;
    text.alignment = engine::TextAnchor::MiddleCenter;
    canvas.elements = {red, green, text};
    canvas.pixelRect = engine::Rect(0, 0, kW, kH);
    frame.canvases.push_back(canvas);
    const auto picture = Draw(frame);

    auto up = [&](int x, int y) { return picture.at(x, kH - 1 - y); };
    EXPECT_GT(up(40, 60)[1], 200) << "the filled part";
    EXPECT_LT(up(40, 60)[0], 30);
    EXPECT_GT(up(120, 60)[0], 200) << "beyond the fill, the bar below";
    EXPECT_LT(up(120, 60)[1], 30);
    EXPECT_LT(up(10, 60)[0], 30) << "outside the bar";
    int inside = 0, outside = 0;
    for (int y = 150; y < 300; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool lit = up(x, y)[0] > 60;
            const bool in = x >= 20 && x < 160 && y >= 200 && y < 260;
            (in ? inside : outside) += lit ? 1 : 0;
        }
    EXPECT_GT(inside, 100) << "the text's glyphs";
    EXPECT_EQ(outside, 0);
    ExpectReference(picture, "ui");
}

// Meshes are uploaded once per id and version; a new version shows its new shape.
TEST_F(GLDeviceTest, MeshesUploadOncePerVersion) {
    auto camera = CameraAt({0, 0, -3}, Quaternion::identity());
    auto quad = Mesh::CreatePrimitive(PrimitiveType::Quad);
    auto frameOf = [&] {
        auto frame = Frame({camera});
        Add(frame, quad, Unlit(Color::white()), Matrix4x4::identity());
        Add(frame, quad, Unlit(Color::white()),
            Matrix4x4::TRS({0, 1, 0}, Quaternion::identity(), {0.5f, 0.5f, 1}));
        return frame;
    };
    const auto before = device_->uploads().meshes;
    (void)Draw(frameOf());
    (void)Draw(frameOf());
    EXPECT_EQ(device_->uploads().meshes, before + 1);

    // Moved half a metre right: the old left edge is background after the new version.
    for (auto& v : quad->vertices)
        v.x += 0.5f;
    quad->MarkModified();
    const auto picture = Draw(frameOf());
    EXPECT_EQ(device_->uploads().meshes, before + 2);
    EXPECT_TRUE(IsBackground(picture, ScreenOf(camera, {-0.3f, 0, 0})));
    EXPECT_FALSE(IsBackground(picture, ScreenOf(camera, {0.7f, 0, 0})));
}

// Bundle meshes are outside input: indices past the vertices must not reach the GPU, and the
// mesh's good triangles still draw.
TEST_F(GLDeviceTest, TrianglesWithIndicesPastTheVerticesAreLeftOut) {
    auto camera = CameraAt({0, 0, -3}, Quaternion::identity());
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    mesh->subMeshes = {{0, 1, 2, 0, 2, 3, 0, 2, 4000000000u, 1, 99, 2}};
    auto frame = Frame({camera});
    Add(frame, mesh, Lit(Color::white()), Matrix4x4::identity());
    const auto picture = Draw(frame);
    EXPECT_EQ(stats_.triangles, 2);
    EXPECT_FALSE(IsBackground(picture, ScreenOf(camera, {0.2f, 0.2f, 0})));
    EXPECT_FALSE(IsBackground(picture, ScreenOf(camera, {-0.2f, -0.2f, 0})));
}

// A texture whose pixels are fewer than its size says (a released bundle texture, a caller's
// mistake) must not make the upload read past them: it draws as white.
TEST_F(GLDeviceTest, TextureShorterThanItsSizeDrawsWhite) {
    auto camera = CameraAt({0, 0, -3}, Quaternion::identity());
    auto texture = std::make_shared<engine::Texture2D>(512, 512);
    texture->pixels().assign(16, 0);  // black, and far too few
    auto material = Unlit(Color::white());
    material.mainTexture.texture = texture;
    material.mainTexture.id = texture->GetInstanceID();
    auto frame = Frame({camera});
    Add(frame, Mesh::CreatePrimitive(PrimitiveType::Quad), material, Matrix4x4::identity());
    const auto picture = Draw(frame);
    const auto* centre = picture.at(kW / 2, kH / 2);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[2], 255);
    EXPECT_EQ(device_->uploads().textures, 0u);
}

TEST_F(GLDeviceTest, SampleCountIsClampedToTheDrivers) {
    engine::gl::GLDeviceOptions options;
    options.samples = 1000;
    auto device = engine::gl::GLDevice::Create(options);
    ASSERT_TRUE(device.ok()) << device.error();
    EXPECT_GT((*device)->samples(), 1);
    EXPECT_LT((*device)->samples(), 1000);
    options.samples = 1;
    auto single = engine::gl::GLDevice::Create(options);
    ASSERT_TRUE(single.ok()) << single.error();
    EXPECT_EQ((*single)->samples(), 0);
}

// A window's device draws on the window's context, current when it is called: here the
// context another device made.
TEST_F(GLDeviceTest, DrawsOnAContextItDoesNotOwn) {
    engine::gl::GLDeviceOptions options;
    options.samples = 0;
    auto guest = engine::gl::GLDevice::CreateForCurrentContext(options);
    ASSERT_TRUE(guest.ok()) << guest.error();
    EXPECT_EQ((*guest)->description(), device_->description());
    auto frame = Frame({CameraAt({0, 0, -3}, Quaternion::identity())});
    frame.cameras[0].clearColor = Color::green();
    ASSERT_TRUE((*guest)->BeginFrame(kW, kH).ok());
    ASSERT_TRUE((*guest)->Render(frame).ok());
    auto pixels = (*guest)->ReadPixels();
    ASSERT_TRUE(pixels.ok()) << pixels.error();
    EXPECT_EQ((*pixels)->pixels()[1], 255);
    EXPECT_EQ((*pixels)->pixels()[0], 0);
}

TEST(GLDeviceStart, OnTheCurrentContextFailsWithoutOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto device = engine::gl::GLDevice::CreateForCurrentContext();
            if (device) std::exit(1);
            std::fprintf(stderr, "[%s]\n", device.error().c_str());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "\\[GL: no current OpenGL context to draw with\\]");
}

// Without a usable EGL driver the device does not start, and says why in one line. Run in a
// fresh process: the driver list is read once per process.
TEST(GLDeviceStart, FailsWithOneLineWithoutADriver) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/egl_vendor.json", 1);
            auto device = engine::gl::GLDevice::Create();
            if (device) std::exit(1);
            std::fprintf(stderr, "[%s]\n", device.error().c_str());
            std::exit(device.error().find('\n') == std::string::npos ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "\\[EGL: .* failed .*\\]");
}

}  // namespace
