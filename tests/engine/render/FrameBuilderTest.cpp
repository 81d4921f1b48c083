/*
 * Builds small scenes in a running engine, takes a snapshot of them as a FrameDescription and
 * checks what a drawing device would be told. A typical test makes objects with the fixture's
 * helpers, starts the fixture's engine eng_, calls BuildFrame() and compares the result with what
 * the scene should give. The description holds flat lists tied together by index: a camera lists
 * indices into the items, and an item leads to its mesh and material, so the checks often follow
 * such an index. Tests that change the scene between frames build again and compare ids, versions
 * or order. The two plain tests near the end need no engine and check the time text and the pixels
 * of the video placeholder.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ar/ARSession.h"
#include "engine/ar/SimulatedARDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/graphics/Sprite.h"
#include "engine/media/MediaPlayer.h"
#include "engine/media/PlayTime.h"
#include "engine/media/VideoPlayer.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/VideoPlaceholder.h"
#include "engine/ui/UI.h"
#include "support/EngineScreen.h"

using namespace engine;
using namespace engine::render;

namespace {

// A running engine with a small portrait screen, and helpers to make scene objects.
class FrameBuilderTest : public testsupport::EngineScreenTest<180, 320> {
  protected:
    // The main flag does nothing but set the tag. Tests with several cameras pass false for the
    // extra ones, so that a single camera carries the main tag and the isMain and mainCamera()
    // checks have one right answer.
    static Camera* MakeCamera(const std::string& name, float depth = 0, bool main = true) {
        GameObject* g = GameObject::Create(name);
        if (main) g->tag = Camera::kMainCameraTag;
        auto* c = g->AddComponent<Camera>();
        c->depth = depth;
        c->clearFlags = CameraClearFlags::SolidColor;
        return c;
    }
    // The filter and the renderer sit on the same object, and every call makes its own Material,
    // so replacing or editing one cube's material leaves the other cubes alone. The layer is set
    // on this object, not on its parent or children.
    static MeshRenderer* MakeCube(const std::string& name, Transform* parent = nullptr,
                                  int layer = 0) {
        GameObject* g = GameObject::Create(name, parent);
        g->layer = layer;
        g->AddComponent<MeshFilter>()->sharedMesh = Mesh::CreatePrimitive(PrimitiveType::Cube);
        auto* r = g->AddComponent<MeshRenderer>();
        r->sharedMaterials.push_back(std::make_shared<Material>("Standard"));
        return r;
    }
    // Gives the names in the camera's own drawing order. The camera stores indices into f.items,
    // and at() throws on an index past the end, so a broken index fails the test instead of
    // reading stray memory.
    static std::vector<std::string> ItemNames(const FrameDescription& f, const CameraEntry& c) {
        std::vector<std::string> out;
        for (uint32_t i : c.items)
            out.push_back(f.items.at(i).name);
        return out;
    }
    // Gives the names in the order of the shared list, which is scene order and not drawing order.
    // The transparency test compares the two overloads to show the difference.
    static std::vector<std::string> ItemNames(const FrameDescription& f) {
        std::vector<std::string> out;
        for (const DrawItem& i : f.items)
            out.push_back(i.name);
        return out;
    }
    static const CameraEntry* CameraNamed(const FrameDescription& f, const std::string& name) {
        for (const CameraEntry& c : f.cameras)
            if (c.name == name) return &c;
        return nullptr;
    }

    // A root overlay canvas at one pixel a unit.
    static Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject* g = CreateUIObject(name);
        auto* c = g->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        return c;
    }
    // An image at a rectangle in canvas units from the parent's lower-left corner.
    static Image* MakeImage(const std::string& name, Transform* parent, Rect r) {
        GameObject* g = CreateUIObject(name, parent);
        testsupport::PlaceAt(g, r);
        // No sprite is set. Such an image still counts as a drawn element, with an empty texture,
        // so layout and order tests need no picture.
        return g->AddComponent<Image>();
    }
    // Joins canvas and element names into one flat list, so a single comparison checks the order
    // of the canvases, the order inside them and which canvas an element was filed under.
    static std::vector<std::string> ElementNames(const FrameDescription& f) {
        std::vector<std::string> out;
        for (const UICanvas& c : f.canvases)
            for (const UIElement& e : c.elements)
                out.push_back(c.name + "/" + e.name);
        return out;
    }
};

// What a camera draws follows its culling mask, the objects' activity and the components'
// enabled flags; each case changes one thing in the same small scene.
TEST_F(FrameBuilderTest, ACameraDrawsOnlyActiveEnabledRenderersOfItsLayers) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below can't capture anything. They have to work
        // on the objects passed in, which are new for each case.
        void (*change)(Camera* cam, GameObject* parent, MeshRenderer* child, MeshRenderer* other);
        std::vector<std::string> drawn;
    };
    // Parent and Child are on layer 0 and Other is on layer 8. The mask ~(1 << 8) has every bit
    // but bit 8, which drops Other; 1 << 8 has that bit alone, which drops the other two.
    const std::vector<Case> cases = {
        {"everything",
         [](Camera*, GameObject*, MeshRenderer*, MeshRenderer*) {},
         {"Parent", "Child", "Other"}},
        {"the mask leaves out layer 8",
         [](Camera* c, GameObject*, MeshRenderer*, MeshRenderer*) { c->cullingMask = ~(1 << 8); },
         {"Parent", "Child"}},
        {"the mask holds only layer 8",
         [](Camera* c, GameObject*, MeshRenderer*, MeshRenderer*) { c->cullingMask = 1 << 8; },
         {"Other"}},
        {"an inactive parent hides its subtree",
         [](Camera*, GameObject* p, MeshRenderer*, MeshRenderer*) { p->SetActive(false); },
         {"Other"}},
        {"a disabled renderer draws nothing",
         [](Camera*, GameObject*, MeshRenderer* c, MeshRenderer*) { c->SetEnabled(false); },
         {"Parent", "Other"}},
        {"a renderer without a mesh draws nothing",
         [](Camera*, GameObject*, MeshRenderer*, MeshRenderer* o) {
             // Here the filter loses its mesh pointer altogether. The next case keeps the pointer
             // and destroys the mesh behind it, so a null check alone would not cover both.
             o->GetComponent<MeshFilter>()->sharedMesh.reset();
         },
         {"Parent", "Child"}},
        {"a destroyed mesh draws nothing",
         [](Camera*, GameObject*, MeshRenderer*, MeshRenderer* o) {
             o->GetComponent<MeshFilter>()->sharedMesh->DestroyAsset();
         },
         {"Parent", "Child"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected lists name this case's objects and no others, so the scene has to start
        // empty again and be rebuilt from scratch for each case.
        Restart();
        Camera* cam = MakeCamera("Main");
        MeshRenderer* parent = MakeCube("Parent");
        MeshRenderer* child = MakeCube("Child", parent->transform());
        MeshRenderer* other = MakeCube("Other", nullptr, 8);
        eng_->Start();
        // The change comes after Start(), so the frame has to reflect the state at the moment it
        // is built and not the state the scene started with.
        c.change(cam, parent->gameObject(), child, other);
        const FrameDescription f = BuildFrame();
        ASSERT_EQ(f.cameras.size(), 1u);
        EXPECT_EQ(ItemNames(f, f.cameras[0]), c.drawn);
    }
}

// A camera can drop out in two ways, by its own enabled flag or by its object's activity, and one
// camera is made for each. Neither of them has the main tag.
TEST_F(FrameBuilderTest, AnInactiveOrDisabledCameraIsNotInTheFrame) {
    MakeCamera("Main");
    MakeCamera("Off", 1, false)->SetEnabled(false);
    MakeCamera("Hidden", 2, false)->gameObject()->SetActive(false);
    eng_->Start();
    const FrameDescription f = BuildFrame();
    ASSERT_EQ(f.cameras.size(), 1u);
    EXPECT_EQ(f.cameras[0].name, "Main");
    EXPECT_TRUE(f.cameras[0].isMain);
}

// The world matrix is the objects' chain of position, rotation and scale, as the transforms
// place points.
TEST_F(FrameBuilderTest, AnItemsWorldMatrixPlacesPointsAsItsTransformDoes) {
    MakeCamera("Main");
    MeshRenderer* parent = MakeCube("Parent");
    // The child lies 0.5 units along the parent's x axis and the parent scales by 2, so its origin
    // ends up 1 unit from the parent's position. A matrix that left out the parent's scale or
    // rotation would miss the points checked below.
    parent->transform()->localPosition = {1, 2, 3};
    parent->transform()->localRotation = Quaternion::Euler({0, 90, 0});
    parent->transform()->localScale = {2, 2, 2};
    MeshRenderer* child = MakeCube("Child", parent->transform());
    child->transform()->localPosition = {0.5f, 0, 0};
    child->transform()->localRotation = Quaternion::Euler({30, 0, 0});
    child->transform()->localScale = {1, 3, 1};
    eng_->Start();
    const FrameDescription f = BuildFrame();
    ASSERT_EQ(f.items.size(), 2u);
    // A parent is listed before its child, so the child is the second item. The name is asserted
    // first, since comparing the parent's matrix with the child's transform would give misleading
    // failures.
    const DrawItem& item = f.items[1];
    ASSERT_EQ(item.name, "Child");
    // The origin shows just the translation; the other two points have non-zero coordinates on all
    // axes, so that errors in rotation and scale show as well.
    for (const Vector3 p : {Vector3{0, 0, 0}, Vector3{0.5f, -0.5f, 0.5f}, Vector3{1, 2, -3}}) {
        const Vector3 want = child->transform()->TransformPoint(p);
        const Vector3 got = item.world.MultiplyPoint3x4(p);
        EXPECT_NEAR(got.x, want.x, 1e-4f);
        EXPECT_NEAR(got.y, want.y, 1e-4f);
        EXPECT_NEAR(got.z, want.z, 1e-4f);
    }
}

TEST_F(FrameBuilderTest, EachSubMeshIsAnItemWithItsMaterialAndTheLastMaterialCoversTheRest) {
    MakeCamera("Main");
    GameObject* g = GameObject::Create("Multi");
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Three submeshes over the same three vertices, but two materials on the renderer: submesh 0
    // takes material 0, submesh 1 takes material 1, and submesh 2 has none of its own and falls
    // back to the last, material 1.
    mesh->subMeshes = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}};
    g->AddComponent<MeshFilter>()->sharedMesh = mesh;
    auto* r = g->AddComponent<MeshRenderer>();
    r->sharedMaterials = {std::make_shared<Material>("Standard"),
                          std::make_shared<Material>("Unlit")};
    GameObject* bare = GameObject::Create("Bare");
    bare->AddComponent<MeshFilter>()->sharedMesh = mesh;
    // This renderer has an empty material list. Its submeshes are still drawn, all with the
    // default material, rather than being skipped.
    bare->AddComponent<MeshRenderer>();
    eng_->Start();
    const FrameDescription f = BuildFrame();
    // Two objects with three submeshes each. Items 0 to 2 belong to Multi and items 3 to 5 to
    // Bare, which is why i % 3 is the submesh number below.
    ASSERT_EQ(f.items.size(), 6u);
    const std::vector<std::string> shaders = {"Standard", "Unlit",    "Unlit",
                                              "Standard", "Standard", "Standard"};
    for (size_t i = 0; i < f.items.size(); ++i) {
        EXPECT_EQ(f.items[i].subMesh, static_cast<int>(i % 3)) << i;
        EXPECT_EQ(f.materialOf(f.items[i]).shader, shaders[i]) << i;
    }
    EXPECT_FALSE(f.materialOf(f.items[1]).lit);
    EXPECT_EQ(f.materialOf(f.items[3]).source, nullptr);  // no material: the default
    // Each mesh and material is listed once.
    EXPECT_EQ(f.meshes.size(), 1u);
    // Six items but three entries: Standard, Unlit and the default that Bare's three items share.
    EXPECT_EQ(f.materials.size(), 3u);
    EXPECT_EQ(f.meshOf(f.items[5]).mesh, mesh);
}

TEST_F(FrameBuilderTest, ASkinnedMeshIsDrawnInItsBindPose) {
    MakeCamera("Main");
    GameObject* g = GameObject::Create("Skinned");
    // A skinned renderer holds its mesh itself, so no MeshFilter is added. It has no material
    // either and still yields an item.
    auto* s = g->AddComponent<SkinnedMeshRenderer>();
    s->sharedMesh = Mesh::CreatePrimitive(PrimitiveType::Quad);
    eng_->Start();
    const FrameDescription f = BuildFrame();
    ASSERT_EQ(f.items.size(), 1u);
    EXPECT_TRUE(f.items[0].skinned);
    // The entry points to the very mesh asset that was assigned, not to a deformed copy.
    EXPECT_EQ(f.meshOf(f.items[0]).mesh, s->sharedMesh);
}

// Materials: what a device needs, read from the shader name and the usual properties.
TEST_F(FrameBuilderTest, AMaterialDescribesItsColourTextureQueueAndBlending) {
    auto tex = std::make_shared<Texture2D>(4, 4);
    struct Case {
        const char* what;
        std::shared_ptr<Material> material;
        int queue;
        BlendMode blend;
        bool lit;
    };
    auto standard = std::make_shared<Material>("Standard");
    standard->SetColor("_Color", {1, 0, 0, 1});
    standard->SetTexture("_MainTex", tex);
    auto fade = std::make_shared<Material>("Standard");
    // This material has the same shader name as the opaque one, so it is the mode value alone that
    // moves it from queue 2000 to 3000 and turns blending on.
    fade->SetFloat("_Mode", 2);
    auto queued = std::make_shared<Material>("Unlit/Color");
    // Nothing in this shader's name asks for transparency. The queue is the one property set, and
    // at 3100 the material is expected to be blended as well as sorted late.
    queued->SetFloat("_RenderQueue", 3100);
    // A null material is valid input and is described like an opaque, lit Standard one. In the
    // transparent shader case the hint is a part of the shader's name, as no property is set
    // there.
    const std::vector<Case> cases = {
        {"standard opaque", standard, 2000, BlendMode::Opaque, true},
        {"standard fade", fade, 3000, BlendMode::Transparent, true},
        {"the preview", std::make_shared<Material>("Preview"), 3000, BlendMode::Transparent, false},
        {"a transparent shader", std::make_shared<Material>("Legacy/Transparent/Diffuse"), 3000,
         BlendMode::Transparent, true},
        {"an explicit queue", queued, 3100, BlendMode::Transparent, false},
        {"none", nullptr, 2000, BlendMode::Opaque, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MaterialEntry e = DescribeMaterial(c.material);
        EXPECT_EQ(e.renderQueue, c.queue);
        EXPECT_EQ(e.blend, c.blend);
        EXPECT_EQ(e.lit, c.lit);
    }
    const MaterialEntry e = DescribeMaterial(standard);
    EXPECT_EQ(e.color, Color(1, 0, 0, 1));
    EXPECT_EQ(e.mainTexture.texture, tex);
    EXPECT_EQ(e.mainTexture.id, tex->GetInstanceID());
    // e was taken before this call and keeps the old version number, so a second description must
    // be exactly one higher. That is how a device can tell that pixels it already holds are out of
    // date.
    tex->Apply();
    EXPECT_EQ(DescribeMaterial(standard).mainTexture.version, e.mainTexture.version + 1);
}

TEST_F(FrameBuilderTest, TransparentItemsComeAfterOpaqueOnesFarthestFirst) {
    Camera* cam = MakeCamera("Main");
    // From z = -10 the distances are 5 to NearGlass, 10 to Solid and 15 to FarGlass. Solid lies
    // between the two, so sorting by distance alone would put it in the middle; it has to come
    // first because it is opaque.
    cam->transform()->localPosition = {0, 0, -10};
    auto glass = std::make_shared<Material>("Preview");
    MeshRenderer* nearGlass = MakeCube("NearGlass");
    nearGlass->sharedMaterials = {glass};
    nearGlass->transform()->localPosition = {0, 0, -5};
    MeshRenderer* farGlass = MakeCube("FarGlass");
    farGlass->sharedMaterials = {glass};
    farGlass->transform()->localPosition = {0, 0, 5};
    MakeCube("Solid");
    eng_->Start();
    const FrameDescription f = BuildFrame();
    // The shared list keeps the order of creation. Sorting happens in the camera's index list, so
    // one camera's order does not disturb the items themselves.
    EXPECT_EQ(ItemNames(f), (std::vector<std::string>{"NearGlass", "FarGlass", "Solid"}));
    EXPECT_EQ(ItemNames(f, f.cameras[0]),
              (std::vector<std::string>{"Solid", "FarGlass", "NearGlass"}));
}

// A camera that draws into a render texture comes before every camera that may sample it,
// whatever the depths; the others follow their depth.
TEST_F(FrameBuilderTest, ARenderTextureCameraComesBeforeTheCameraThatSamplesIt) {
    // By depth alone the order would be Main (-1), Overlay (5), PortalCam (10). PortalCam must
    // still move to the front, or Main would sample a texture that has not been drawn for this
    // frame.
    Camera* main = MakeCamera("Main", -1);
    MakeCamera("Overlay", 5, false);
    Camera* portal = MakeCamera("PortalCam", 10, false);
    auto target = std::make_shared<RenderTexture>(64, 32);
    portal->targetTexture = target;
    portal->rect = {0.5f, 0, 0.5f, 1};
    auto mat = std::make_shared<Material>("Unlit");
    mat->SetTexture("_MainTex", target);
    MakeCube("Window")->sharedMaterials = {mat};
    eng_->Start();
    const FrameDescription f = BuildFrame();
    ASSERT_EQ(f.cameras.size(), 3u);
    EXPECT_EQ(f.cameras[0].name, "PortalCam");
    EXPECT_EQ(f.cameras[1].name, "Main");
    EXPECT_EQ(f.cameras[2].name, "Overlay");
    ASSERT_EQ(f.renderTextures.size(), 1u);  // listed once, though used twice
    EXPECT_EQ(f.renderTextures[0].id, target->GetInstanceID());
    // An index into f.renderTextures, with -1 standing for the screen. PortalCam therefore points
    // to entry 0, and Main gets the screen's full 180 by 320 viewport.
    EXPECT_EQ(f.cameras[0].targetTexture, 0);
    EXPECT_EQ(f.cameras[0].targetWidth, 64);
    // The camera's rect is a fraction of its target: x = 0.5 * 64 = 32, width = 0.5 * 64 = 32, and
    // height = 1 * 32 = 32.
    EXPECT_EQ(f.cameras[0].viewport, Rect(32, 0, 32, 32));
    EXPECT_EQ(f.cameras[1].targetTexture, -1);
    EXPECT_EQ(f.cameras[1].viewport, Rect(0, 0, 180, 320));
    // The material refers to the same entry that PortalCam draws into, which is how the device
    // connects the drawn picture with the surface showing it.
    EXPECT_EQ(f.materialOf(f.items.at(0)).mainTexture.renderTexture, 0);
    // The main camera is found by its tag, not by its place: here it is second in the list.
    EXPECT_EQ(f.mainCamera()->cameraId, main->GetInstanceID());
}

TEST_F(FrameBuilderTest, ACamerasEntryCarriesItsMatricesAndClearSettings) {
    Camera* cam = MakeCamera("Main");
    cam->transform()->localPosition = {1, 2, 3};
    cam->backgroundColor = {0.25f, 0.5f, 0.75f, 1};
    cam->clearFlags = CameraClearFlags::Depth;
    // An oblique matrix differs from the camera's ordinary projection, so equality below shows
    // that a projection set by hand is carried through and not worked out again.
    const Matrix4x4 oblique = cam->CalculateObliqueMatrix({0, 0, -1, -2});
    cam->SetProjectionMatrix(oblique);
    eng_->Start();
    const FrameDescription f = BuildFrame();
    ASSERT_EQ(f.cameras.size(), 1u);
    const CameraEntry& e = f.cameras[0];
    EXPECT_EQ(e.projection, oblique);
    EXPECT_EQ(e.view, cam->worldToCameraMatrix());
    EXPECT_EQ(e.clear, ClearMode::DepthOnly);
    // The background colour is carried even though this clear mode clears only depth.
    EXPECT_EQ(e.clearColor, Color(0.25f, 0.5f, 0.75f, 1));
}

TEST_F(FrameBuilderTest, LightsCarryTheirDirectionInTheWorld) {
    MakeCamera("Main");
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->localRotation = Quaternion::Euler({90, 0, 0});  // pointing down
    auto* l = sun->AddComponent<Light>();
    l->type = LightType::Directional;
    l->intensity = 0.8f;
    GameObject* off = GameObject::Create("Off");
    off->AddComponent<Light>()->SetEnabled(false);
    eng_->Start();
    const FrameDescription f = BuildFrame();
    ASSERT_EQ(f.lights.size(), 1u);
    EXPECT_EQ(f.lights[0].type, LightType::Directional);
    EXPECT_FLOAT_EQ(f.lights[0].intensity, 0.8f);
    // Turning forward (0, 0, 1) by 90 degrees about x gives (0, -1, 0). The comparison has a
    // tolerance because the rotation goes through floating-point arithmetic.
    EXPECT_NEAR(f.lights[0].direction.y, -1, 1e-5f);
}

// UI: canvases and their elements in the order they are drawn, with the settings a device
// needs to draw them.
TEST_F(FrameBuilderTest, CanvasesAndTheirElementsComeInDrawingOrder) {
    // Front is made first but sorts second, so the order of creation can't produce the expected
    // result by accident.
    Canvas* front = MakeCanvas("Front", 1);
    Canvas* back = MakeCanvas("Back", 0);
    MakeImage("First", back->transform(), {0, 0, 50, 50});
    Image* second = MakeImage("Second", back->transform(), {10, 10, 50, 50});
    // Inner is a child of Second and follows it directly: an element comes before its children,
    // and these come before its next sibling.
    MakeImage("Inner", second->transform(), {0, 0, 10, 10});
    MakeImage("Top", front->transform(), {0, 0, 20, 20});
    eng_->Start();
    EXPECT_EQ(ElementNames(BuildFrame()),
              (std::vector<std::string>{"Back/First", "Back/Second", "Back/Inner", "Front/Top"}));
    // A later sibling draws above an earlier one.
    second->transform()->SetAsFirstSibling();
    // Moving Second takes Inner along with it. The frame is built again without a restart, so the
    // new sibling order has to be read from the live hierarchy.
    EXPECT_EQ(ElementNames(BuildFrame()),
              (std::vector<std::string>{"Back/Second", "Back/Inner", "Back/First", "Front/Top"}));
}

// A control draws its own graphics (the visible-element listing folds them into one element);
// a nested canvas that sorts on its own is drawn in its place among the root canvases.
TEST_F(FrameBuilderTest, ControlsDrawTheirGraphicsAndAnOverridingCanvasDrawsInItsOwnPlace) {
    Canvas* back = MakeCanvas("Back", 0);
    Canvas* front = MakeCanvas("Front", 2);
    Image* button = MakeImage("Button", back->transform(), {0, 0, 100, 40});
    button->gameObject()->AddComponent<Button>();
    GameObject* label = CreateUIObject("Label", button->transform());
    RectOf(label)->Stretch();
    label->AddComponent<Text>()->SetText("Go");
    GameObject* popup = CreateUIObject("Popup", back->transform());
    auto* nested = popup->AddComponent<Canvas>();
    // Popup stands between Button and Later in the hierarchy, yet Panel is listed after Later and
    // under Popup's own name. Sorting order 1 puts it between Back (0) and Front (2).
    nested->overrideSorting = true;
    nested->sortingOrder = 1;
    MakeImage("Panel", popup->transform(), {0, 0, 10, 10});
    MakeImage("Later", back->transform(), {0, 0, 10, 10});
    MakeImage("Top", front->transform(), {0, 0, 10, 10});
    eng_->Start();
    EXPECT_EQ(ElementNames(BuildFrame()),
              (std::vector<std::string>{"Back/Button", "Back/Label", "Back/Later", "Popup/Panel",
                                        "Front/Top"}));
}

TEST_F(FrameBuilderTest, HiddenCanvasesAndElementsYieldNothing) {
    struct Case {
        const char* what;
        void (*change)(Canvas* canvas, Image* image, Text* text);
        // An empty list can mean that there is no canvas or that a canvas has no elements;
        // ElementNames does not tell these apart, and either one draws nothing.
        std::vector<std::string> drawn;
    };
    const std::vector<Case> cases = {
        {"all shown", [](Canvas*, Image*, Text*) {}, {"UI/Picture", "UI/Caption"}},
        {"a disabled canvas", [](Canvas* c, Image*, Text*) { c->SetEnabled(false); }, {}},
        {"an inactive canvas object",
         [](Canvas* c, Image*, Text*) { c->gameObject()->SetActive(false); },
         {}},
        {"a transparent image", [](Canvas*, Image* i, Text*) { i->color.a = 0; }, {"UI/Caption"}},
        {"an image filled to 0",
         [](Canvas*, Image* i, Text*) {
             // The type is set along with the amount, because the case is about a filled image
             // whose visible part has shrunk to nothing.
             i->type = ImageType::Filled;
             i->SetFillAmount(0);
         },
         {"UI/Caption"}},
        {"an empty text", [](Canvas*, Image*, Text* t) { t->SetText(""); }, {"UI/Picture"}},
        {"a disabled text", [](Canvas*, Image*, Text* t) { t->SetEnabled(false); }, {"UI/Picture"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Canvas* canvas = MakeCanvas("UI");
        Image* image = MakeImage("Picture", canvas->transform(), {0, 0, 40, 40});
        GameObject* tg = CreateUIObject("Caption", canvas->transform());
        auto* text = tg->AddComponent<Text>();
        text->SetText("Hello");
        eng_->Start();
        c.change(canvas, image, text);
        EXPECT_EQ(ElementNames(BuildFrame()), c.drawn);
    }
}

TEST_F(FrameBuilderTest, AFilledImageCarriesItsFillAndItsDrawnPart) {
    Canvas* canvas = MakeCanvas("UI");
    canvas->scaleFactor = 2;  // two pixels a unit
    Image* bar = MakeImage("Bar", canvas->transform(), {10, 20, 50, 10});
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    // For a horizontal fill, origin 1 anchors the drawn part at the right edge, so the bar loses
    // its left side as the amount falls.
    bar->fillOrigin = 1;
    bar->SetFillAmount(0.3f);
    bar->color = {0, 1, 0, 1};
    eng_->Start();
    const FrameDescription f = BuildFrame();
    ASSERT_EQ(f.canvases.size(), 1u);
    ASSERT_EQ(f.canvases[0].elements.size(), 1u);
    const UIElement& e = f.canvases[0].elements[0];
    EXPECT_FLOAT_EQ(f.canvases[0].scale, 2);
    EXPECT_EQ(e.kind, UIDrawKind::Image);
    EXPECT_EQ(e.imageType, ImageType::Filled);
    EXPECT_FLOAT_EQ(e.fillAmount, 0.3f);
    EXPECT_EQ(e.fillOrigin, 1);
    EXPECT_EQ(e.color, Color(0, 1, 0, 1));
    // Canvas units times the scale of 2: (10, 20, 50, 10) becomes (20, 40, 100, 20).
    EXPECT_EQ(e.screenRect, Rect(20, 40, 100, 20));
    // The right 30% of it.
    EXPECT_NEAR(e.drawnRect.x, 90, 1e-3f);
    // 0.3 * 100 = 30 pixels wide, ending at the right edge 120, so it starts at 90. These two
    // values have a tolerance because 0.3 has no exact float form; y is untouched by a horizontal
    // fill and is compared exactly.
    EXPECT_NEAR(e.drawnRect.width, 30, 1e-3f);
    EXPECT_EQ(e.drawnRect.y, 40);
}

TEST_F(FrameBuilderTest, ASpriteGivesItsTextureAndItsPartOfIt) {
    Canvas* canvas = MakeCanvas("UI");
    auto tex = std::make_shared<Texture2D>(200, 100);
    auto sprite = Sprite::Create(tex, Rect(50, 25, 100, 50), {0.5f, 0.5f});
    // Creating a sprite can fail, so the result is asserted before it is dereferenced on the next
    // line.
    ASSERT_TRUE(sprite.ok()) << sprite.error();
    MakeImage("Icon", canvas->transform(), {0, 0, 10, 10})->sprite = *sprite;
    MakeImage("Plain", canvas->transform(), {0, 0, 10, 10});
    eng_->Start();
    const FrameDescription f = BuildFrame();
    ASSERT_EQ(f.canvases.at(0).elements.size(), 2u);
    const UIElement& icon = f.canvases[0].elements[0];
    EXPECT_EQ(icon.texture.texture, tex);
    // The sprite's pixel rectangle divided by the texture's size: 50/200, 25/100, 100/200 and
    // 50/100.
    EXPECT_EQ(icon.uvRect, Rect(0.25f, 0.25f, 0.5f, 0.5f));
    EXPECT_TRUE(f.canvases[0].elements[1].texture.empty());
}

TEST_F(FrameBuilderTest, ATextCarriesItsStringSizeStyleAndAlignment) {
    Canvas* canvas = MakeCanvas("UI");
    GameObject* g = CreateUIObject("Title", canvas->transform());
    RectOf(g)->SetSizeDelta({100, 30});
    auto* t = g->AddComponent<Text>();
    t->SetText("Welcome");
    t->SetFontSize(22);
    t->SetBold(true);
    t->alignment = TextAnchor::MiddleCenter;
    // This is what turns wrapping off in the element checked below.
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    eng_->Start();
    const FrameDescription f = BuildFrame();
    ASSERT_EQ(f.canvases.at(0).elements.size(), 1u);
    const UIElement& e = f.canvases[0].elements[0];
    EXPECT_EQ(e.kind, UIDrawKind::Text);
    EXPECT_EQ(e.text, "Welcome");
    EXPECT_EQ(e.fontSize, 22);
    EXPECT_TRUE(e.bold);
    EXPECT_FALSE(e.italic);
    EXPECT_EQ(e.alignment, TextAnchor::MiddleCenter);
    EXPECT_FALSE(e.wrap);
    // No font was set on the text, so the element names the default one instead of leaving it
    // blank.
    EXPECT_EQ(e.font, Text::kDefaultFont);
}

TEST_F(FrameBuilderTest, AMaskClipsWhatIsBelowItAndDropsWhatLiesOutside) {
    Canvas* canvas = MakeCanvas("UI");
    Image* view = MakeImage("View", canvas->transform(), {10, 10, 50, 50});
    view->gameObject()->AddComponent<RectMask2D>();
    // In canvas units Half runs from x = 35 to 85 while the mask ends at 60, so half of its width
    // can be seen. Outside starts at 110 on both axes, past the mask, and is left out of the frame
    // entirely.
    MakeImage("Half", view->transform(), {25, 0, 50, 10});
    MakeImage("Outside", view->transform(), {100, 100, 10, 10});
    eng_->Start();
    const FrameDescription f = BuildFrame();
    EXPECT_EQ(ElementNames(f), (std::vector<std::string>{"UI/View", "UI/Half"}));
    const UIElement& half = f.canvases.at(0).elements.at(1);
    EXPECT_TRUE(half.clipped);
    // This is the mask's rectangle, not its overlap with the element. The element keeps its own
    // rectangle, and the device does the cutting.
    EXPECT_EQ(half.clipRect, Rect(10, 10, 50, 50));
    // The mask's own image is not clipped by the mask on the same object; clipping starts with its
    // children.
    EXPECT_FALSE(f.canvases[0].elements[0].clipped);
}

// The AR view: the simulated device's room and pose, in the world of the session's origin.
TEST_F(FrameBuilderTest, TheARBackgroundIsTheRoomSeenFromTheDevicePose) {
    GameObject* origin = GameObject::Create("AR Session Origin");
    // The origin is moved away from zero so that device space and world space differ. With no
    // rotation or scale, the change is exactly 5 on z and nothing on y.
    origin->transform()->localPosition = {0, 0, 5};
    auto* session = origin->AddComponent<ar::ARSession>();
    GameObject* camObject = GameObject::Create("AR Camera", origin->transform());
    camObject->tag = Camera::kMainCameraTag;
    session->camera = camObject->AddComponent<Camera>();
    eng_->Start();
    eng_->RunFrames(1);
    ar::SimulatedARDevice* device = session->simulatedDevice();
    ASSERT_NE(device, nullptr);
    // With every plane revealed, the detected planes must match the room's in number, as checked
    // further down.
    device->RevealAllPlanes();
    const FrameDescription f = BuildFrame();
    ASSERT_TRUE(f.ar.has_value());
    const ar::Room& room = device->room();
    ASSERT_EQ(f.ar->roomPlanes.size(), room.planes.size());
    // Guards the planes[0] accesses that follow.
    ASSERT_FALSE(room.planes.empty());
    const Vector3 want = room.planes[0].pose.position + Vector3{0, 0, 5};
    EXPECT_NEAR(f.ar->roomPlanes[0].pose.position.z, want.z, 1e-5f);
    EXPECT_NEAR(f.ar->roomPlanes[0].pose.position.y, want.y, 1e-5f);
    EXPECT_NEAR(f.ar->devicePose.position.z, device->devicePose().position.z + 5, 1e-5f);
    EXPECT_EQ(f.ar->detectedPlanes.size(), room.planes.size());
    ASSERT_EQ(f.cameras.size(), 1u);
    EXPECT_TRUE(f.cameras[0].drawsARBackground);
    // The room has to be drawn with the same view as the scene, or virtual objects would not line
    // up with the background.
    EXPECT_EQ(f.ar->view, f.cameras[0].view);
}

TEST_F(FrameBuilderTest, WithoutASessionThereIsNoARBackground) {
    MakeCamera("Main");
    eng_->Start();
    const FrameDescription f = BuildFrame();
    EXPECT_FALSE(f.ar.has_value());
    EXPECT_FALSE(f.cameras.at(0).drawsARBackground);
}

TEST_F(FrameBuilderTest, ContributorsAmendEveryFrameUntilRemoved) {
    MakeCamera("Main");
    eng_->Start();
    const int id = AddFrameContributor([](FrameDescription& f) {
        // There is no AR session in this scene, so the optional is empty and has to be filled
        // before the marker is set. Testing it first keeps AR data that the frame may already
        // hold.
        if (!f.ar) f.ar.emplace();
        f.ar->placementMarker = Pose({1, 0, 2}, Quaternion::identity());
    });
    FrameDescription f = BuildFrame();
    ASSERT_TRUE(f.ar && f.ar->placementMarker);
    EXPECT_EQ(f.ar->placementMarker->position, Vector3(1, 0, 2));
    RemoveFrameContributor(id);
    BuildFrame(f);  // reusing the frame clears what the last build left
    EXPECT_FALSE(f.ar.has_value());
}

// The placeholder's pixels for a time, to compare a surface's texture with.
std::vector<uint8_t> PlaceholderPixels(double ms, double lengthMs) {
    Texture2D t(kVideoPlaceholderWidth, kVideoPlaceholderHeight);
    DrawVideoPlaceholder(t, ms, lengthMs);
    return t.pixels();
}

TEST_F(FrameBuilderTest, AVideoSurfaceShowsThePlaceholderFrameOfItsPlayersTime) {
    MakeCamera("Main");
    MeshRenderer* plain = MakeCube("Plain");
    MeshRenderer* screen = MakeCube("Screen");
    auto* video = screen->gameObject()->AddComponent<VideoPlayer>();
    // The player counts in seconds and the placeholder in milliseconds, so time 1.5 of length 4 is
    // compared with PlaceholderPixels(1500, 4000).
    video->length = 4;
    video->Play();
    eng_->Step();
    // Paused so that the time stays where SetTime puts it. The version checks below rely on an
    // unchanged time between two frames.
    video->Pause();
    video->SetTime(1.5);
    // A media player's surface names its renderer; one naming another renderer shows nothing.
    MeshRenderer* panel = MakeCube("Panel");
    auto* media = GameObject::Create("Media")->AddComponent<MediaPlayer>();
    // Panel's component is given no renderer here and still shows the placeholder. Elsewhere's
    // names Plain, which is on another object, and then neither Elsewhere nor Plain gets a
    // texture.
    auto* apply = panel->gameObject()->AddComponent<ApplyToMesh>();
    apply->player = media;
    MeshRenderer* elsewhere = MakeCube("Elsewhere");
    auto* other = elsewhere->gameObject()->AddComponent<ApplyToMesh>();
    other->player = media;
    other->meshRenderer = plain;

    FrameDescription f = BuildFrame();
    // Returns a reference into f.materials, so f must stay alive and must not be rebuilt while s
    // and p are in use; the later frames go into variables of their own. A missing name is
    // recorded as a failure, and the first material is returned because the lambda has to return
    // something.
    auto materialOf = [&](const std::string& name) -> const MaterialEntry& {
        for (const DrawItem& i : f.items)
            if (i.name == name) return f.materials.at(i.materialIndex);
        ADD_FAILURE() << name;
        return f.materials.at(0);
    };
    const MaterialEntry& s = materialOf("Screen");
    ASSERT_TRUE(s.mainTexture.texture);
    EXPECT_EQ(s.mainTexture.texture->width(), kVideoPlaceholderWidth);
    EXPECT_EQ(s.mainTexture.texture->pixels(), PlaceholderPixels(1500, 4000));
    EXPECT_FALSE(s.lit);
    // The shader name is still the renderer's own. Showing a video replaces the texture and turns
    // lighting off, and the rest of the material stays recognisable.
    EXPECT_EQ(s.shader, "Standard");
    const MaterialEntry& p = materialOf("Panel");
    ASSERT_TRUE(p.mainTexture.texture);
    // The media player has nothing loaded, so its surface shows time zero and, with a length of 0,
    // no progress bar.
    EXPECT_EQ(p.mainTexture.texture->pixels(), PlaceholderPixels(0, 0));
    EXPECT_FALSE(materialOf("Plain").mainTexture.texture);
    EXPECT_FALSE(materialOf("Elsewhere").mainTexture.texture);

    // The next frame: the same texture, drawn again (a new version) only when the time moved.
    const uint64_t id = s.mainTexture.id, version = s.mainTexture.version;
    FrameDescription same = BuildFrame();
    video->SetTime(2.25);
    FrameDescription moved = BuildFrame();
    // Returns an empty reference if the item is missing, so a lost surface fails the id checks
    // instead of passing unnoticed.
    auto surface = [](const FrameDescription& d) {
        for (const DrawItem& i : d.items)
            if (i.name == "Screen") return d.materials.at(i.materialIndex).mainTexture;
        return TextureRef{};
    };
    EXPECT_EQ(surface(same).id, id);
    EXPECT_EQ(surface(same).version, version);
    EXPECT_EQ(surface(moved).id, id);
    EXPECT_GT(surface(moved).version, version);
    EXPECT_EQ(surface(moved).texture->pixels(), PlaceholderPixels(2250, 4000));

    // A disabled player shows the renderer's own material again.
    video->SetEnabled(false);
    // The cube's own material has no texture, so an empty one means that the placeholder is gone.
    EXPECT_FALSE(surface(BuildFrame()).texture);
}

TEST(VideoPlaceholder, TheTimeReadsAsMinutesSecondsAndMilliseconds) {
    // The time is rounded to whole milliseconds before it is split: 59999.6 becomes 60000 and
    // reads 01:00.000, never 00:60.000, while 61234.4 rounds down. Negative times and NaN read as
    // zero. There is no hours field, so 6000 seconds give 100 minutes and the text grows by a
    // digit.
    struct Case {
        double ms;
        const char* text;
    } cases[] = {
        {0, "00:00.000"},        {1500, "00:01.500"}, {61234.4, "01:01.234"},
        {59999.6, "01:00.000"},  {-5, "00:00.000"},   {std::nan(""), "00:00.000"},
        {6000000, "100:00.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayTimeText(c.ms), c.text) << c.ms;
}

TEST(VideoPlaceholder, TheFrameChangesOnlyWhereTheDigitsAndTheBarDo) {
    // One second later only the units of the seconds (the fifth character) and the bar move.
    const auto a = PlaceholderPixels(0, 8000), b = PlaceholderPixels(1000, 8000);
    const int w = kVideoPlaceholderWidth, h = kVideoPlaceholderHeight;
    // A glyph is three cells of 6 pixels wide with a gap of one cell, which makes an advance of
    // 24. Nine characters take 9 * 24 = 216 pixels, less the gap after the last one: 210.
    constexpr int cell = 6, advance = 24, textWidth = 9 * advance - cell;
    const int left = (w - textWidth) / 2, glyph = left + 4 * advance;
    // The bar is 8 pixels high and ends 12 pixels above the bottom edge.
    const int barTop = h - 12 - 8;
    auto at = [&](const std::vector<uint8_t>& px, int x, int y) {
        // Pixels are stored row by row with four bytes each, so pixel (x, y) starts at byte (y * w
        // + x) * 4.
        const size_t i = (static_cast<size_t>(y) * w + x) * 4;
        return std::vector<uint8_t>(px.begin() + static_cast<long>(i),
                                    px.begin() + static_cast<long>(i) + 4);
    };
    int changed = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (at(a, x, y) == at(b, x, y)) continue;
            ++changed;
            const bool inGlyph = x >= glyph && x < glyph + 3 * cell;
            const bool inBar = y >= barTop && y < barTop + 8;
            EXPECT_TRUE(inGlyph || inBar) << x << "," << y;
        }
    }
    // Without this, two identical frames would pass the loop above with nothing checked.
    EXPECT_GT(changed, 0);
    // "0" has a hollow middle, "1" a filled one: the glyph's centre cell turns to ink.
    const int cx = glyph + cell + cell / 2, cy = (h - 8 - 12 - 5 * cell) / 2 + 2 * cell + 3;
    // The sample point is the middle of the second of three columns and the third of five rows.
    // Vertically, the text is centred in the space left above the bar and its margin, which is
    // where the (h - 8 - 12 - 5 * cell) / 2 comes from.
    EXPECT_EQ(at(b, cx, cy), (std::vector<uint8_t>{235, 238, 242, 255}));
    EXPECT_NE(at(a, cx, cy), at(b, cx, cy));
    // An eighth of the length played: the bar is ink up to an eighth of its run, track after.
    const int barLeft = 12, barRun = w - 24, y = barTop + 4;
    // 1000 of 8000 ms is one eighth, taken of the run between the two 12-pixel margins. The checks
    // look one pixel to either side and leave out the edge pixel itself, where rounding could go
    // either way.
    const int end = barLeft + barRun / 8;
    EXPECT_EQ(at(b, end - 1, y), (std::vector<uint8_t>{235, 238, 242, 255}));
    EXPECT_EQ(at(b, end + 1, y), (std::vector<uint8_t>{60, 66, 78, 255}));
    // Without a length there is no bar.
    EXPECT_EQ(at(PlaceholderPixels(1000, 0), end - 1, y), (std::vector<uint8_t>{24, 28, 36, 255}));
}

TEST_F(FrameBuilderTest, WithoutAnEngineTheFrameIsEmpty) {
    MakeCamera("Main");
    MakeCube("Cube");
    eng_->Start();
    FrameDescription f = BuildFrame();
    // The frame must hold something first, or finding it empty after the engine is gone would
    // prove nothing.
    ASSERT_FALSE(f.items.empty());
    eng_.reset();
    // Building into the same frame has to clear the old contents even with no engine to read from;
    // otherwise the device would go on drawing a scene that no longer exists.
    BuildFrame(f);
    EXPECT_TRUE(f.items.empty());
    EXPECT_TRUE(f.cameras.empty());
}

}  // namespace
