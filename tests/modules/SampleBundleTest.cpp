/*
 * Packs the demo experience folder into a bundle file, loads it back through the engine and checks
 * the result, from the module data to two instantiated copies of a prefab. A second test runs the
 * same packing step on a temporary copy whose manifest has been edited, and expects an error value
 * with no throw and no output file. Both tests find the sample through one helper and write only
 * into temporary folders. The global test environment registered here sets the bundle format
 * before either test body runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "modules/BundleTools.h"
#include "modules/ExperienceInfo.h"
#include "modules/interaction/InputOutputModule.h"
#include "modules/rotator/RotatorModule.h"
#include "support/BundleFormat.h"
#include "support/TempDir.h"

using namespace velmora;

namespace {

// The host names its bundle format before it loads a bundle; so does this test program.
const auto* const kAppFormat =
    ::testing::AddGlobalTestEnvironment(new testsupport::AppBundleFormat);

// Falls back to the working directory when VELMORA_SOURCE_DIR is unset, so a run started in the
// source root needs no setup.
std::string SampleDir() {
    const char* src = std::getenv("VELMORA_SOURCE_DIR");
    return std::string(src ? src : ".") + "/demo/experiences/rotating-cube";
}
}  // namespace

TEST(SampleBundle, PacksLoadsAndInstantiates) {
    testsupport::TempDir dir;
    std::string out = (dir.path() / "cube.zorv").string();
    auto packed = PackBundle(SampleDir(), out);
    ASSERT_TRUE(packed) << packed.error();
    auto loaded = engine::AssetBundle::LoadFromFile(out);
    ASSERT_TRUE(loaded) << loaded.error();
    std::shared_ptr<engine::AssetBundle> bundle = *loaded;

    auto info = bundle->LoadAsset<ExperienceInfo>("Data");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->arType, ExperienceInfo::ARType::SLAM);
    ASSERT_EQ(info->modules.size(), 2u);
    // The modules are held through a base pointer, so the cast proves that packing and loading
    // kept the concrete type. A null result stops the test before it is dereferenced.
    auto* rotator = dynamic_cast<RotatorModule*>(info->modules[0].get());
    ASSERT_TRUE(rotator);
    EXPECT_EQ(rotator->targetName, "Cube");
    EXPECT_FLOAT_EQ(rotator->yRotationSpeed, 45);
    auto* io = dynamic_cast<InputOutputModule*>(info->modules[1].get());
    ASSERT_TRUE(io);
    ASSERT_EQ(io->inputOutputSets.size(), 1u);
    EXPECT_TRUE(dynamic_cast<TouchObjectInputSubModule*>(io->inputOutputSets[0].input.get()));
    EXPECT_TRUE(dynamic_cast<ToggleEnabledOutputSubmodule*>(io->inputOutputSets[0].output.get()));

    engine::Engine eng;
    eng.RegisterScene(0, "view", [](engine::Scene&) {});
    eng.Start();
    auto anchor = bundle->LoadAsset<engine::GameObject>("AnchorForAR");
    ASSERT_TRUE(anchor);
    engine::GameObject* a = engine::Instantiate(*anchor);
    engine::GameObject* b = engine::Instantiate(*anchor);
    engine::Transform* glowA = a->transform()->Find("Cube/Glow");
    engine::Transform* glowB = b->transform()->Find("Cube/Glow");
    ASSERT_TRUE(glowA && glowB);
    EXPECT_FALSE(glowA->gameObject()->activeSelf());
    auto* rendererA = glowA->gameObject()->GetComponent<engine::MeshRenderer>();
    auto* rendererB = glowB->gameObject()->GetComponent<engine::MeshRenderer>();
    // Each copy's renderer must point at the Cube of its own copy. A clone that kept the prefab's
    // reference, or shared one with the other copy, would fail at least one of these two checks.
    EXPECT_EQ(rendererA->probeAnchor.get(), a->transform()->Find("Cube"));
    EXPECT_EQ(rendererB->probeAnchor.get(), b->transform()->Find("Cube"));
    auto* cube = a->transform()->Find("Cube")->gameObject();
    // "Cube" is an asset name here, while in the Find calls above it is a child's path inside the
    // prefab.
    EXPECT_EQ(cube->GetComponent<engine::MeshFilter>()->sharedMesh,
              bundle->LoadAsset<engine::Mesh>("Cube"));
    auto material = cube->GetComponent<engine::MeshRenderer>()->sharedMaterial();
    ASSERT_TRUE(material);
    EXPECT_EQ(material->GetTexture("_MainTex")->width(), 8);
}

TEST(SampleBundle, AManifestFieldOfTheWrongKindIsAnErrorNotACrash) {
    // Each case replaces the sample's "Cube" entry.
    for (const std::string entry : {R"({"name": 7, "type": "Mesh", "primitive": "cube"})",
                                    R"({"name": "Cube", "type": ["Mesh"], "primitive": "cube"})"}) {
        testsupport::TempDir dir;
        const auto src = std::filesystem::path(SampleDir());
        std::filesystem::copy(src, dir.path() / "in", std::filesystem::copy_options::recursive);
        const auto manifest = dir.path() / "in" / "manifest.json";
        std::ifstream in(manifest);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string cube = R"({"name": "Cube", "type": "Mesh", "primitive": "cube"})";
        // The entry has to match the manifest's text exactly, spacing included. Without this check
        // a miss would make the replace below throw.
        ASSERT_NE(text.find(cube), std::string::npos);
        text.replace(text.find(cube), cube.size(), entry);
        // The unnamed stream closes at the end of the statement, so the edited manifest is on disk
        // before PackBundle reads it.
        std::ofstream(manifest, std::ios::trunc) << text;

        engine::Result<void> packed;
        EXPECT_NO_THROW(
            packed = PackBundle((dir.path() / "in").string(), (dir.path() / "out.zorv").string()))
            << entry;
        EXPECT_FALSE(packed) << entry;
        // The message must name the entry by its index, so reordering the sample's assets changes
        // the 5 expected here.
        EXPECT_NE(packed.error().find("assets[5]"), std::string::npos)
            << entry << ": " << packed.error();
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.zorv")) << entry;
    }
}
