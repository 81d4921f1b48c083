// The viewer's operations on hand-made scenes: module order, orientation, the placement
// preview, placement and image anchors, name lookups and temporary files.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backend/ArcClient.h"
#include "backend/CatalogueRecords.h"
#include "core/ExperienceViewer.h"
#include "core/Velm.h"
#include "engine/assets/AssetBundle.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/ShareSheet.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/media/AudioListener.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Canvas.h"
#include "modules/ModuleHost.h"
#include "modules/interaction/InputOutputModule.h"
#include "modules/portal/PortalModule.h"
#include "modules/quiz/Quiz.h"
#include "modules/rotator/RotatorModule.h"
#include "modules/ui/UIModule.h"
#include "modules/video/VideoActor.h"
#include "modules/video/VideoModule.h"
#include "support/BundleBuilder.h"
#include "support/MathExpect.h"
#include "support/TempDir.h"
#include "support/WebPump.h"
#include "support/app/AppHarness.h"

using namespace velmora;
using engine::GameObject;
using engine::Vector3;

namespace {

// Builds a viewer by hand in the menu scene and fills in the objects its operations work on, so
// that they can be called one at a time without loading a record.
class Viewer : public ::testing::Test {
  protected:
    void SetUp() override {
        // The app is brought up first, since the viewer's tests use its engine, its data folder
        // and the module host.
        ASSERT_TRUE(app.RunUntilScene("menu"));
        GameObject* main = GameObject::Create("_viewerUnderTest");
        viewer = main->AddComponent<ExperienceViewer>();
        viewer->arAnchor = GameObject::Create("ARAnchor");
        viewer->previewAnchor = GameObject::Create("PreviewAnchor");
        // The rotator sits below the preview anchor: moving or hiding the anchor affects the
        // preview, while spinning turns this inner object alone.
        viewer->previewAnchorRotator =
            GameObject::Create("Rotator", viewer->previewAnchor->transform());
        viewer->previewExperience = viewer->previewAnchor->AddComponent<PreviewExperience>();
        viewer->previewMaterial = std::make_shared<engine::Material>("Preview");
        viewer->customCanvasTransform = GameObject::Create("CustomCanvas")->transform();
        // One frame for the new components to start before a test calls them.
        app.eng().Step();
    }
    // The listener volume is static, so a muted test would carry over into the next.
    void TearDown() override { engine::AudioListener::volume = 1; }

    testsupport::AppHarness app;
    ExperienceViewer* viewer = nullptr;
};

// Makes a cube object that the preview builder will copy: it needs both a mesh filter and a
// renderer. The materials are separate objects, so tests can tell them apart by pointer.
GameObject* WithMesh(const std::string& name, engine::Transform* parent, int materials = 1) {
    GameObject* g = GameObject::Create(name, parent);
    g->AddComponent<engine::MeshFilter>()->sharedMesh =
        engine::Mesh::CreatePrimitive(engine::PrimitiveType::Cube);
    auto* r = g->AddComponent<engine::MeshRenderer>();
    for (int i = 0; i < materials; ++i)
        r->sharedMaterials.push_back(std::make_shared<engine::Material>("Standard"));
    return g;
}

}  // namespace

// Duplicates of a kind stay together in their input order. Portal, rotator, ui, portal2, io
// becomes ui, io, portal, portal2, rotator: the listed kinds move forward and the rotator, which
// is not listed, comes last.
TEST_F(Viewer, ModuleOrderPutsTheListedKindsFirstAndKeepsTheRestInOrder) {
    auto portal = std::make_shared<PortalModule>();
    auto rotator = std::make_shared<RotatorModule>();
    auto ui = std::make_shared<UIModule>();
    auto portal2 = std::make_shared<PortalModule>();
    auto io = std::make_shared<InputOutputModule>();
    auto video = std::make_shared<VideoModule>();
    auto rotator2 = std::make_shared<RotatorModule>();
    std::vector<std::shared_ptr<ExperienceModule>> input{portal, rotator, ui, portal2, io};
    auto ordered = viewer->SetModuleOrder(input);
    EXPECT_EQ(ordered,
              (std::vector<std::shared_ptr<ExperienceModule>>{ui, io, portal, portal2, rotator}));
    // The listed modules are taken out of the caller's vector, which is left with the rest. A
    // caller must go on with the returned list, not with the one it passed in.
    EXPECT_EQ(input, (std::vector<std::shared_ptr<ExperienceModule>>{rotator}));

    // With two unlisted modules the rest keeps its order: rotator stays ahead of rotator2,
    // although both now follow ui and video.
    std::vector<std::shared_ptr<ExperienceModule>> second{rotator, video, rotator2, ui};
    EXPECT_EQ(viewer->SetModuleOrder(second),
              (std::vector<std::shared_ptr<ExperienceModule>>{ui, video, rotator, rotator2}));
}

TEST_F(Viewer, SetOrientationFollowsItsTable) {
    using O = ExperienceInfo::Orientation;
    struct Case {
        O value;
        const char* line;
        bool portrait, landscape;
        engine::ScreenOrientation screen;
    };
    const Case cases[] = {
        {O::auto_, "Auto orientation", true, true, engine::ScreenOrientation::AutoRotation},
        {O::portrait, "portrait orientation", true, false, engine::ScreenOrientation::Portrait},
        {O::landscape, "landscape orientation", false, true,
         engine::ScreenOrientation::LandscapeLeft},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Both flags start as true, so finding them false afterwards proves that the call cleared
        // them and did not merely leave them alone.
        engine::Screen::autorotateToPortraitUpsideDown = true;
        engine::Screen::autorotateToLandscapeRight = true;
        // A fresh capture per case, so that a line logged for an earlier orientation cannot
        // satisfy this one.
        engine::LogCapture log;
        viewer->SetOrientation(c.value);
        EXPECT_TRUE(log.Contains(c.line));
        EXPECT_EQ(engine::Screen::autorotateToPortrait, c.portrait);
        EXPECT_EQ(engine::Screen::autorotateToLandscapeLeft, c.landscape);
        EXPECT_FALSE(engine::Screen::autorotateToPortraitUpsideDown);
        EXPECT_FALSE(engine::Screen::autorotateToLandscapeRight);
        EXPECT_EQ(engine::Screen::orientation(), c.screen);
    }
    // A value outside the table changes nothing.
    engine::Screen::autorotateToLandscapeRight = true;
    // The cast makes a value that no enumerator has. The flag set just before and the landscape
    // screen left by the last case must both survive the call.
    viewer->SetOrientation(static_cast<O>(7));
    EXPECT_TRUE(engine::Screen::autorotateToLandscapeRight);
    EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::LandscapeLeft);
}

// The tree is Body with Arm and Hand nested below it, an object without a mesh and an inactive
// one. Body alone should reach the preview.
TEST_F(Viewer, PreviewCopiesMeshesWithThePreviewMaterialAndLeavesTheBlacklistOut) {
    GameObject* root = GameObject::Create("ExperienceAnchor", viewer->arAnchor->transform());
    // Two materials on one renderer, so the copy has to fill both slots and not just the first.
    GameObject* body = WithMesh("Body", root->transform(), 2);
    body->transform()->localPosition = {1, 0, 0};
    body->transform()->localScale = {2, 2, 2};
    auto* bodyRenderer = body->GetComponent<engine::MeshRenderer>();
    // Both shadow settings are set explicitly on the source so that the checks on the copy compare
    // against known values.
    bodyRenderer->receiveShadows = false;
    bodyRenderer->shadowCastingMode = engine::ShadowCastingMode::Off;
    // Blacklisting Arm by its path must also drop Hand, which is its child and is not named in the
    // list itself.
    GameObject* arm = WithMesh("Arm", body->transform());
    WithMesh("Hand", arm->transform());
    GameObject::Create("Empty", root->transform());  // no renderer: no copy
    GameObject* hidden = WithMesh("Hidden", root->transform());
    hidden->SetActive(false);

    GameObject* preview = GameObject::Create("ExperienceAnchor_preview");
    viewer->BuildPreviewObject(*root, *preview, {"Body/Arm", ""});
    engine::Transform* p = preview->transform();
    ASSERT_EQ(p->childCount(), 1);  // flat: Body only; Arm and Hand blacklisted, Hidden inactive
    engine::Transform* copy = p->GetChild(0);
    EXPECT_EQ(copy->gameObject()->name, "Body");
    // The copy hangs directly below the preview root, which stands at the origin here, so its
    // world position equals Body's offset of (1, 0, 0).
    EXPECT_TRUE(testsupport::Near(copy->position(), Vector3(1, 0, 0)));
    EXPECT_TRUE(testsupport::Near(copy->localScale, Vector3(2, 2, 2)));
    auto* r = copy->gameObject()->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(r);
    ASSERT_EQ(r->sharedMaterials.size(), 2u);
    // The original materials are replaced by the viewer's one shared preview material, compared
    // here by pointer.
    for (auto& m : r->sharedMaterials)
        EXPECT_EQ(m, viewer->previewMaterial);
    EXPECT_FALSE(r->receiveShadows);
    EXPECT_EQ(r->shadowCastingMode, engine::ShadowCastingMode::Off);
    auto* f = copy->gameObject()->GetComponent<engine::MeshFilter>();
    ASSERT_TRUE(f && f->sharedMesh);
    // A copy of the mesh, so the preview never changes the experience's own.
    EXPECT_NE(f->sharedMesh, body->GetComponent<engine::MeshFilter>()->sharedMesh);
    // An equal vertex count together with the different pointer above shows a real duplicate and
    // not an empty mesh.
    EXPECT_EQ(f->sharedMesh->vertices.size(),
              body->GetComponent<engine::MeshFilter>()->sharedMesh->vertices.size());
    // The experience keeps every part and its own materials.
    EXPECT_TRUE(root->transform()->Find("Body/Arm/Hand"));
    EXPECT_NE(bodyRenderer->sharedMaterials[0], viewer->previewMaterial);

    // Hands the two roots and the list to the PreviewExperience component, the preview root first.
    // The parts themselves were already left out by BuildPreviewObject.
    viewer->BlacklistPreview(*preview, *root, {"Body/Arm"});
    EXPECT_EQ(viewer->previewExperience->experienceAnchor.get(), p);
    EXPECT_EQ(viewer->previewExperience->aRExperienceAnchor.get(), root->transform());
    EXPECT_EQ(viewer->previewExperience->previewBlacklist, std::vector<std::string>{"Body/Arm"});
}

// A skinned character becomes a plain mesh in the preview: the vertices are taken as stored,
// without applying the bones.
TEST_F(Viewer, PreviewShowsASkinnedMeshInItsBindPoseAndRefusesAMissingBlacklistPath) {
    GameObject* root = GameObject::Create("ExperienceAnchor", viewer->arAnchor->transform());
    GameObject* character = GameObject::Create("Character", root->transform());
    character->transform()->localPosition = {0, 0, 3};
    auto* skinned = character->AddComponent<engine::SkinnedMeshRenderer>();
    auto mesh = engine::Mesh::CreatePrimitive(engine::PrimitiveType::Cube);
    // Repeating the first sub-mesh gives two sub-meshes against a single material. The preview
    // must size its material list by the sub-meshes, hence the 2 expected below.
    mesh->subMeshes.push_back(mesh->subMeshes.front());  // two sub-meshes, one material
    skinned->sharedMesh = mesh;
    skinned->sharedMaterials = {std::make_shared<engine::Material>("Standard")};
    GameObject* bone = GameObject::Create("Bone", character->transform());
    skinned->bones = {bone->transform()};
    bone->transform()->localRotation = engine::Quaternion::Euler(0, 90, 0);  // a bent pose

    GameObject* preview = GameObject::Create("ExperienceAnchor_preview");
    viewer->BuildPreviewObject(*root, *preview, {});
    ASSERT_EQ(preview->transform()->childCount(), 1);
    GameObject* copy = preview->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(copy->name, "Character");
    // The copy has no skinned renderer; a mesh filter and an ordinary renderer take its place.
    EXPECT_FALSE(copy->GetComponent<engine::SkinnedMeshRenderer>());
    auto* f = copy->GetComponent<engine::MeshFilter>();
    ASSERT_TRUE(f && f->sharedMesh);
    // Compared with the source mesh itself. The bone is turned by 90 degrees, so vertices baked
    // from the current pose could differ from these.
    EXPECT_EQ(f->sharedMesh->vertices, mesh->vertices);  // the bind pose
    EXPECT_TRUE(testsupport::Near(copy->transform()->position(), Vector3(0, 0, 3)));
    auto* r = copy->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(r);
    ASSERT_EQ(r->sharedMaterials.size(), 2u);  // every sub-mesh gets the preview material
    EXPECT_EQ(r->sharedMaterials[1], viewer->previewMaterial);

    // A fresh root, so that the failing call does not work on the preview already checked.
    GameObject* other = GameObject::Create("ExperienceAnchor_preview2");
    // A blacklist path that does not resolve throws, unlike FindTransformByName, which logs the
    // miss and returns null.
    EXPECT_THROW(viewer->BuildPreviewObject(*root, *other, {"No/Such"}), std::exception);
}

TEST_F(Viewer, PlacingTwiceKeepsTheFirstPoseAndAudioStartsAtPlacement) {
    // Starts silent, the state in which loading leaves the app, so the volume of 1 below must come
    // from the placement.
    engine::AudioListener::volume = 0;
    int placed = 0;
    ExperienceViewer::onExperiencePlaced.Add([&] { ++placed; });
    viewer->PlaceObject(Vector3(1, 0, 2), engine::Quaternion::identity());
    EXPECT_TRUE(viewer->hasPlaced);
    EXPECT_TRUE(viewer->arAnchor->activeSelf());
    EXPECT_FALSE(viewer->previewAnchor->activeSelf());
    EXPECT_EQ(engine::AudioListener::volume, 1);
    // The second call has a clearly different position and rotation. Neither the pose nor the
    // event count may react to it.
    viewer->PlaceObject(Vector3(5, 5, 5), engine::Quaternion::Euler(0, 90, 0));
    EXPECT_TRUE(testsupport::Near(viewer->arAnchor->transform()->position(), Vector3(1, 0, 2)));
    EXPECT_EQ(placed, 1);
}

// Image anchors follow another rule than PlaceObject: a later image takes the experience over and
// raises the placed event again.
TEST_F(Viewer, ASecondImageAnchorTakesTheExperienceOverUpright) {
    int placed = 0;
    ExperienceViewer::onExperiencePlaced.Add([&] { ++placed; });
    GameObject* first = GameObject::Create("ImageA");
    // Tilted by -90 degrees about x, while the second image gets both a tilt and a turn. The
    // experience must not inherit either rotation.
    first->transform()->SetPositionAndRotation(Vector3(1, 0, 0),
                                               engine::Quaternion::Euler(-90, 0, 0));
    GameObject* second = GameObject::Create("ImageB");
    second->transform()->SetPositionAndRotation(Vector3(0, 1, 4),
                                                engine::Quaternion::Euler(-60, 30, 0));
    viewer->OnImageAnchor(*first);
    viewer->OnImageAnchor(*second);
    engine::Transform* a = viewer->arAnchor->transform();
    // The anchor becomes a child of the second image, so it follows that image when it moves.
    EXPECT_EQ(a->parent(), second->transform());
    EXPECT_TRUE(testsupport::Near(a->position(), Vector3(0, 1, 4)));
    // Upright means world up and world forward together: the second image's 30 degree turn is
    // dropped along with its tilt.
    EXPECT_TRUE(testsupport::Near(a->rotation() * Vector3::up(), Vector3::up()));
    EXPECT_TRUE(testsupport::Near(a->rotation() * Vector3::forward(), Vector3::forward()));
    EXPECT_TRUE(viewer->hasPlaced);
    // One event per image anchor, where placing twice by PlaceObject gives one in total.
    EXPECT_EQ(placed, 2);
}

// Two trees are searched: plain paths start at the given root and paths beginning with [UI] start
// at the custom canvas. A name found in one tree does not answer for the other.
TEST_F(Viewer, NamesResolveBelowTheExperienceTheCanvasAndReportMisses) {
    GameObject* root = GameObject::Create("ExperienceAnchor");
    GameObject* part =
        GameObject::Create("Part", GameObject::Create("Body", root->transform())->transform());
    GameObject* button = GameObject::Create(
        "Button", GameObject::Create("Panel", viewer->customCanvasTransform.get())->transform());
    engine::Transform* r = root->transform();
    // The token returns the very transform that was passed in.
    EXPECT_EQ(viewer->FindTransformByName("[root]", r), r);
    EXPECT_EQ(viewer->FindTransformByName("[UI]", r), viewer->customCanvasTransform.get());
    EXPECT_EQ(viewer->FindTransformByName("Body/Part", r), part->transform());
    // The token also works as a prefix; the remainder, Panel/Button, is then resolved below the
    // canvas.
    EXPECT_EQ(viewer->FindTransformByName("[UI]/Panel/Button", r), button->transform());
    engine::LogCapture log;
    EXPECT_EQ(viewer->FindTransformByName("Panel/Button", r), nullptr);  // not below the root
    EXPECT_TRUE(log.ContainsSubstring("Couldn't find transform: Panel/Button"));
    // A null root is reported in the log and gives null, so callers have to check the result
    // before using it.
    EXPECT_EQ(viewer->FindTransformByName("Body", nullptr), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("experienceAnchor not set"));
    // The modules reach the same canvas through their host while the viewer runs.
    EXPECT_EQ(ModuleHost::Current().CustomCanvas(), viewer->customCanvasTransform.get());
    EXPECT_EQ(ModuleHost::Current().ExperienceViewer(), viewer);
}

TEST_F(Viewer, TemporaryFilesStayInTheTemporaryFolder) {
    // The returned path is the full location below the app's cache folder, ready to be opened by
    // the caller.
    const std::string path = viewer->SaveLocalTempFile({1, 2, 3}, "clip.mp4");
    EXPECT_EQ(path, app.dataRoot() + "/cache/temp/clip.mp4");
    EXPECT_EQ(std::filesystem::file_size(path), 3u);
    for (const char* bad : {"../escape.mp4", "a/b.mp4", "", ".."}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(viewer->SaveLocalTempFile({1}, bad), "");
    }
    // Checks the disk as well as the return value: from cache/temp, the name ../escape.mp4 would
    // have landed exactly here.
    EXPECT_FALSE(std::filesystem::exists(app.dataRoot() + "/cache/escape.mp4"));
}

TEST_F(Viewer, AMissingTemplateNameGivesNothing) {
    // Static because the viewer's table holds raw pointers: the template has to outlive the entry
    // that refers to it.
    static auto tmpl = GameObject::CreateTemplate("InputOutput");
    viewer->moduleTemplates = {{"InputOutput", tmpl.get()}};
    EXPECT_EQ(viewer->GetModuleTemplate("InputOutput"), tmpl.get());
    engine::LogCapture log;
    // The lookup compares names exactly. A miss gives null and a log line that quotes the name as
    // it was asked for.
    EXPECT_EQ(viewer->GetModuleTemplate("inputoutput"), nullptr);  // names are case-sensitive
    EXPECT_TRUE(log.ContainsSubstring("No module template named: inputoutput"));
}

// Covers one listener and three canvases. A canvas drawn in world space is part of the scene and
// stays, while the two screen-bound ones are switched off.
TEST_F(Viewer, PurgingDisablesListenersAndScreenCanvasesButKeepsWorldCanvases) {
    GameObject* root = GameObject::Create("ExperienceAnchor");
    auto* listener =
        GameObject::Create("Ears", root->transform())->AddComponent<engine::AudioListener>();
    // Keeps the render mode it is created with, and is expected to be disabled just like the
    // camera canvas.
    auto* overlay = GameObject::Create("Hud", root->transform())->AddComponent<engine::Canvas>();
    auto* cameraCanvas =
        GameObject::Create("Cam", root->transform())->AddComponent<engine::Canvas>();
    cameraCanvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    auto* world = GameObject::Create("Sign", root->transform())->AddComponent<engine::Canvas>();
    world->renderMode = engine::RenderMode::WorldSpace;
    // The components are disabled in place and not removed, so the pointers taken above can still
    // be read.
    viewer->PurgeUnwantedComponents(*root);
    EXPECT_FALSE(listener->enabled());
    EXPECT_FALSE(overlay->enabled());
    EXPECT_FALSE(cameraCanvas->enabled());
    EXPECT_TRUE(world->enabled());
}

// Needs the controller of the running app but no viewer, so it uses the harness directly instead
// of the fixture.
TEST(DebugSound, TheControllerPlaysItThroughItsAudioSource) {
    testsupport::AppHarness app;
    ASSERT_TRUE(app.RunUntilScene("menu"));
    auto* velm = Velm::Instance();
    ASSERT_TRUE(velm && velm->debugAudioSrc);
    // Checked before the call as well, so that a source already playing from the start could not
    // pass for the sound being triggered.
    EXPECT_FALSE(velm->debugAudioSrc->isPlaying());
    velm->PlayDebugSound();
    EXPECT_TRUE(velm->debugAudioSrc->isPlaying());
}

TEST_F(Viewer, ThePreviewFacesTheUserAndOneFingerSpinsIt) {
    GameObject* camera = GameObject::Create("Camera");
    // The camera is 1.5 above the floor and the preview 2 in front of it. The direction from the
    // preview to the camera is (0, 1.5, -2); with the height left out it becomes (0, 0, -1).
    camera->transform()->SetPosition(Vector3(0, 1.5f, 0));
    viewer->previewAnchor->transform()->SetPosition(Vector3(0, 0, 2));
    auto* rotator = viewer->gameObject()->AddComponent<PreviewRotator>();
    // The rotator reaches the preview through the viewer and the user through the camera
    // transform, so both are set before its first frame.
    rotator->experienceViewer = viewer;
    rotator->cameraT = camera->transform();
    app.eng().Step();
    engine::Transform* r = viewer->previewAnchorRotator->transform();
    // Level, towards the camera: forward is -z.
    EXPECT_TRUE(testsupport::Near(r->forward(), Vector3(0, 0, -1)));
    EXPECT_EQ(rotator->rotationValue(), 0);

    engine::Input::SimulateTouchBegin(0, {500, 900});
    // A frame between touch and move lets the rotator see where the finger began; the drag is then
    // 100 pixels to the right.
    app.eng().Step();
    engine::Input::SimulateTouchMove(0, {600, 900});
    app.eng().Step();
    const float spun = rotator->rotationValue();
    EXPECT_LT(spun, 0);  // a drag to the right turns it the other way round
    // The spin is added on top of facing the camera: the expected forward is the camera direction
    // turned about the vertical axis by the current value.
    EXPECT_TRUE(testsupport::Near(
        r->forward(), engine::Quaternion::AngleAxis(spun, Vector3::up()) * Vector3(0, 0, -1)));
    // Two fingers do not spin it.
    engine::Input::SimulateTouchBegin(1, {100, 100});
    app.eng().Step();
    // The first finger moves another 300 pixels to the right, which would turn the preview if one
    // finger were down. With two the value must stay as it was.
    engine::Input::SimulateTouchMove(0, {900, 900});
    app.eng().Step();
    EXPECT_EQ(rotator->rotationValue(), spun);
    // Both fingers are lifted, because simulated touches would otherwise still be down in the
    // steps that follow.
    engine::Input::SimulateTouchEnd(0, {900, 900});
    engine::Input::SimulateTouchEnd(1, {100, 100});
    app.eng().Step();
    // Hidden preview: the rotator leaves it alone.
    viewer->previewAnchor->SetActive(false);
    // The camera moves to the side, at (5, 0, 2). A rotator still at work would have to turn the
    // preview from -z to +x, so an unchanged rotation shows that it stopped.
    camera->transform()->SetPosition(Vector3(5, 0, 2));
    const auto before = r->rotation();
    app.eng().Step();
    EXPECT_TRUE(testsupport::SameRotation(r->rotation(), before));
}

TEST_F(Viewer, SharingFromTheViewerHasNoSubjectOrText) {
    auto sheet = std::make_shared<engine::SimulatedShareSheet>();
    // The simulated sheet records requests instead of opening the platform's dialog.
    engine::ShareSheet::SetCurrent(sheet);
    viewer->OnShareButton();
    // The request is looked for after a few frames, not directly after the button call.
    app.eng().RunFrames(3);
    ASSERT_EQ(sheet->requests().size(), 1u);
    EXPECT_EQ(sheet->requests()[0].subject, "");
    EXPECT_EQ(sheet->requests()[0].text, "");
    // The file must still exist at the time the sheet receives its path.
    EXPECT_TRUE(std::filesystem::exists(sheet->requests()[0].filePath));
    // The current sheet is static, so it is put back and later tests do not write into this test's
    // recorder.
    engine::ShareSheet::SetCurrent(nullptr);
}

// Loads the same descriptor through the viewer and through Velm and compares the order and wording
// of what they report, since the two accept different module kinds.
TEST_F(Viewer, TheViewerAndTheInPlacePathKnowDifferentKindsAndOrders) {
    // The order is deliberately not the loading order: UIModule stands last here but has to be
    // handled first by both paths.
    const engine::serialize::Json data = {{"arType", 0},
                                          {"modules",
                                           {{{"$type", "QuizModule"}},
                                            {{"$type", "VideoModule"}, {"videoRenderer", "Screen"}},
                                            {{"$type", "RotatorModule"}},
                                            {{"$type", "CameraSettingsModule"}},
                                            {{"$type", "UIModule"}}}}};
    const engine::serialize::Json anchor = {{"name", "AnchorForAR"},
                                            {"children", {{{"name", "Screen"}}}}};
    auto bytes = testsupport::BundleBuilder()
                     .Json("Data", "ExperienceInfo", "data.json", data)
                     .Json("AnchorForAR", "GameObject", "anchor.json", anchor)
                     .Build();

    struct Case {
        const char* who;
        std::vector<std::string> lines;
    };
    // Starting from quiz, video, rotator, camera, UI, the viewer brings UI, video and camera
    // forward. Velm brings UI and camera forward and leaves quiz, video and rotator in their given
    // order, reporting the first two as unknown.
    const Case cases[] = {
        {"viewer",
         {"Found UIModule", "Found Video module", "Found Camera Settings module",
          "Found Quiz module", "Found Rotator module"}},
        {"velm",
         {"Found UIModule", "Found Camera Settings module", "Found unknown module: QuizModule",
          "Found unknown module: VideoModule", "Found Rotator module"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        // A bundle each: the ordered list replaces the descriptor's own.
        auto bundle = engine::AssetBundle::LoadFromMemory(bytes);
        ASSERT_TRUE(bundle) << bundle.error();
        GameObject* root = engine::Instantiate(*(*bundle)->LoadAsset<GameObject>("AnchorForAR"));
        int finished = 0;
        engine::LogCapture log;
        if (std::string(c.who) == "viewer") {
            ExperienceViewer::onExperienceFinishedLoading.Add([&] { ++finished; });
            // The viewer reads the bundle it loaded; hand it this one the way loading does.
            viewer->OnExperienceAssetBundleLoaded(*bundle, "Success");
            // The viewer finishes over several frames, so the announcement has to be waited for.
            ASSERT_TRUE(testsupport::StepUntil(app.eng(), [&] { return finished == 1; }));
        } else {
            auto* velm = Velm::Instance();
            ASSERT_NE(velm, nullptr);
            Velm::onExperienceFinishedLoading.Add([&] { ++finished; });
            // The routine receives just the root object, so the bundle to read the descriptor from
            // must be set on the controller beforehand.
            velm->currentLoadedAssetBundle = *bundle;
            velm->LoadExperienceModulesRoutine(*root);
            // No frames are stepped here: in spite of its name the routine has finished by the
            // time it returns.
            EXPECT_EQ(finished, 1);
        }
        std::vector<std::string> found;
        // rfind with position 0 matches at the very start of a line, so lines that merely contain
        // "Found " further on are not collected.
        for (const auto& line : log.entries())
            if (line.text.rfind("Found ", 0) == 0) found.push_back(line.text);
        // Compares the whole list, so a missing line, an extra one or a changed order all fail.
        EXPECT_EQ(found, c.lines);
        if (std::string(c.who) == "viewer") {
            // The actors of the kinds: the quiz on the experience root, the video on its screen.
            // Not yet placed: the experience is inactive.
            engine::Transform* shown = viewer->arAnchor->transform();
            // The argument true includes inactive objects; without it the search would come back
            // empty before placement.
            auto* quiz = shown->gameObject()->GetComponentInChildren<Quiz>(true);
            ASSERT_NE(quiz, nullptr);
            // The quiz actor must be linked to its module, not merely present on the object.
            EXPECT_NE(quiz->quizModule, nullptr);
            auto* video = shown->gameObject()->GetComponentInChildren<VideoActor>(true);
            ASSERT_NE(video, nullptr);
            // "Screen" is the videoRenderer named in the descriptor, so the actor was put on that
            // object and not on the root.
            EXPECT_EQ(video->gameObject()->name, "Screen");
        }
    }
}

// The viewer distinguishes two states, portrait and landscape-left. Other device orientations
// raise nothing and do not change the remembered state.
TEST_F(Viewer, OrientationEventsFollowTheTwoStateRuleAndTrackingIsRelayed) {
    using D = engine::DeviceOrientation;
    std::vector<D> raised;
    ExperienceViewer::onOrientationChanged.Add([&](D o) { raised.push_back(o); });
    int found = 0, lost = 0;
    ExperienceViewer::onTrackingFound.Add([&] { ++found; });
    ExperienceViewer::onTrackingLost.Add([&] { ++lost; });
    // Portrait to landscape-left counts; landscape-right and upside-down do not; back to
    // portrait counts.
    for (D o : {D::LandscapeRight, D::LandscapeLeft, D::PortraitUpsideDown, D::Portrait}) {
        engine::Device::SimulateOrientation(o);
        // A frame after each change, because several changes within one frame could hide the ones
        // in between.
        app.eng().Step();
    }
    EXPECT_EQ(raised, (std::vector<D>{D::LandscapeLeft, D::Portrait}));
    // Tracking calls are passed on one for one. Two losses in a row give two events, with no check
    // whether tracking was already lost.
    viewer->_OnTrackingFound();
    viewer->_OnTrackingLost();
    viewer->_OnTrackingLost();
    EXPECT_EQ(found, 1);
    EXPECT_EQ(lost, 2);
}

TEST_F(Viewer, ResetShadersGivesEveryPlacedMaterialTheStandardShader) {
    // Placed below the AR anchor, which is the tree that both PrintObjInfo and ResetShaders go
    // through.
    GameObject* part = WithMesh("Part", viewer->arAnchor->transform());
    // Keeps the shared material itself. ResetShaders changes that object in place, so the new
    // shader is visible through this pointer.
    auto material = part->GetComponent<engine::MeshRenderer>()->sharedMaterial();
    material->shader = "Custom/Glow";
    engine::LogCapture log;
    // Called before the reset, while the custom shader name can still appear in the listing.
    viewer->PrintObjInfo();
    EXPECT_TRUE(log.ContainsSubstring("Experience renderer: Part"));
    EXPECT_TRUE(log.ContainsSubstring("Custom/Glow"));
    EXPECT_TRUE(log.ContainsSubstring("Experience MeshFilter: "));
    viewer->ResetShaders();
    EXPECT_EQ(material->shader, "Standard");
}

TEST_F(Viewer, ThePreviewResolvesNamesBelowItsOwnRootOnly) {
    GameObject* previewRoot = GameObject::Create("ExperienceAnchor_preview");
    GameObject* copy = GameObject::Create("Body", previewRoot->transform());
    GameObject* experience = GameObject::Create("ExperienceAnchor");
    GameObject::Create("Arm", experience->transform());
    PreviewExperience* preview = viewer->previewExperience.get();
    // The preview root comes first and the experience root second. Names are resolved below the
    // first, which is why Arm is not found although it exists in the experience.
    preview->Initialize(previewRoot->transform(), experience->transform(), {"Arm"});
    EXPECT_EQ(PreviewExperience::instance.get(), preview);
    // Uses the same [root] token as the viewer, but here it means the preview's root.
    EXPECT_EQ(preview->FindTransformByName("[root]"), previewRoot->transform());
    EXPECT_EQ(preview->FindTransformByName("Body"), copy->transform());
    engine::LogCapture log;
    EXPECT_EQ(preview->FindTransformByName("Arm"), nullptr);  // the experience's, not the preview's
    EXPECT_TRUE(log.ContainsSubstring("Couldn't find transform: Arm"));
    EXPECT_EQ(preview->FindTransformByName("[UI]"), nullptr);  // no canvas tokens here
}

// Reads the viewer's state through the interface that modules use, without going through the
// viewer itself.
TEST_F(Viewer, TheModulesSeeTheShownRecordAndTheViewersServicesThroughTheHost) {
    // Taken once and kept: the host looks at the current record on each call, so the changes made
    // below show up through this same reference.
    const ModuleHost& host = ModuleHost::Current();
    // The record is static and could be left over from another test, so the case without a record
    // is set up explicitly.
    ExperienceViewer::currentlyLoadedExperienceInfo.reset();
    EXPECT_EQ(host.CurrentExperienceId(), "");
    EXPECT_FALSE(host.CurrentStreamUrl());
    auto record = std::make_shared<ExperienceMenuObject>();
    record->id = "exp-9";
    ExperienceViewer::currentlyLoadedExperienceInfo = record;
    EXPECT_EQ(host.CurrentExperienceId(), "exp-9");
    EXPECT_FALSE(host.CurrentStreamUrl());  // no stream info: none, not an empty URL
    // Creates the stream info first, since the URL can be set only once it exists.
    record->streamInfo = StreamInfo{};
    record->streamInfo->url = "rtmp://live.test/s";
    EXPECT_EQ(host.CurrentStreamUrl(), "rtmp://live.test/s");
    // Clears the static record again so that it does not outlive this test.
    ExperienceViewer::currentlyLoadedExperienceInfo.reset();

    // Static for the same reason as the other template: the table stores a raw pointer.
    static auto tmpl = GameObject::CreateTemplate("Video");
    viewer->moduleTemplates = {{"Video", tmpl.get()}};
    EXPECT_EQ(host.ModuleTemplate("Video"), tmpl.get());
    EXPECT_EQ(host.SaveLocalTempFile({7, 8}, "v.mp4"), app.dataRoot() + "/cache/temp/v.mp4");
    EXPECT_EQ(host.SaveLocalTempFile({7}, "../v.mp4"), "");
    // The host gives out the address of the viewer's own event, so a module that subscribes
    // through it joins the same list of listeners.
    EXPECT_EQ(host.ExperiencePlaced(), &ExperienceViewer::onExperiencePlaced);
}

TEST_F(Viewer, TheQuizClockCountsWholeSecondsSinceTheExperienceWasOpened) {
    // Fixes the simulated time per frame, so the result does not depend on how fast the test
    // machine runs.
    app.eng().SetFrameDelta(0.1);
    // Marks the moment the experience is opened, from which the seconds are counted.
    ArcClient::SubmitOpenExperienceTrigger("exp-1");
    // 907 frames of 0.1 s make 90.7 s. Rounding would give 91, so the expected 90 shows that the
    // fraction is cut off, and the total lies well clear of a whole second where float error could
    // tip it.
    for (int i = 0; i < 907; ++i)
        app.eng().Step();
    EXPECT_EQ(ModuleHost::Current().SecondsSinceExperienceLoad(), 90);  // 90.7 s
}
