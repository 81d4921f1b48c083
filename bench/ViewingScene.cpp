// The viewing scene of the renderer benchmarks (ViewingScene.h), compiled once for both.
#include "ViewingScene.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/BuildSettings.h"
#include "backend/CatalogueRecords.h"
#include "core/ExperienceViewer.h"
#include "core/Velm.h"
#include "engine/ar/ARSession.h"
#include "engine/ar/SimulatedARDevice.h"
#include "engine/core/GameObject.h"
#include "menus/MenuDirector.h"
#include "modules/BundleTools.h"
#include "support/BundleBuilder.h"
#include "support/BundleFormat.h"
#include "support/FakeBackend.h"
#include "support/TempDir.h"
#include "support/app/AppHarness.h"

namespace bench::viewing {

namespace {

namespace fs = std::filesystem;
using engine::serialize::Json;

// 200 x 125 quads of two triangles: 50,000 triangles.
constexpr int kRing = 200, kTube = 125;
// Ties the triangle count published in the header to this grid: 2 * 200 * 125 = 50,000. Changing
// one without the other stops the build.
static_assert(kTriangles == 2 * kRing * kTube);

// An ofstream does not create folders, so the parent is made first. Binary mode writes the text
// byte for byte.
void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(text.data(), std::streamsize(text.size()));
}

// A torus 40 cm across standing on the floor, seamed (the last ring and tube vertices repeat
// the first) so its texture wraps once around each way.
std::vector<std::uint8_t> TorusGlb() {
    constexpr float kMajor = 0.15f, kMinor = 0.05f, kPi = 3.14159265f;
    std::vector<float> pos, nrm, uv;
    // Both loops include their end value, which gives 201 * 126 = 25,326 vertices. The repeated
    // ones share a position with the first but need their own texture coordinates.
    for (int i = 0; i <= kRing; ++i) {
        const float a = 2 * kPi * float(i) / kRing;
        for (int j = 0; j <= kTube; ++j) {
            const float b = 2 * kPi * float(j) / kTube;
            // The normal is worked out for a ring lying flat in the x-z plane. Position and normal
            // then both swap y and z to stand it up, so a change to one swap must be made to the
            // other.
            const float nx = std::cos(b) * std::cos(a), ny = std::sin(b),
                        nz = std::cos(b) * std::sin(a);
            // Upright (the ring in the x-y plane), its lowest point on y = 0.
            pos.insert(pos.end(),
                       {kMajor * std::cos(a) + kMinor * nx,
                        kMajor * std::sin(a) + kMinor * nz + kMajor + kMinor, kMinor * ny});
            nrm.insert(nrm.end(), {nx, nz, ny});
            // u runs from 0 to 8 along the ring and v from 0 to 1 around the tube. Both end on
            // whole numbers, so a repeating texture meets itself at the seams.
            uv.insert(uv.end(), {float(i) / kRing * 8, float(j) / kTube});
        }
    }
    std::vector<std::uint32_t> idx;
    for (int i = 0; i < kRing; ++i)
        for (int j = 0; j < kTube; ++j) {
            // One ring step is kTube + 1 = 126 vertices because of the seam vertex. The first quad
            // has a = 0, b = 1, c = 126, d = 127 and gives triangles (0, 126, 1) and (1, 126,
            // 127), counter-clockwise seen from outside.
            const std::uint32_t a = std::uint32_t(i * (kTube + 1) + j), b = a + 1,
                                c = a + kTube + 1, d = c + 1;
            idx.insert(idx.end(), {a, c, b, b, c, d});
        }
    // The bounds are passed beside the vertices and must match them: x within 0.2 of the centre, y
    // from 0 to 0.4, z within 0.05.
    const float extent = kMajor + kMinor;
    return testsupport::GlbMesh("Torus", pos, nrm, uv, idx, {-extent, 0, -kMinor},
                                {extent, 2 * extent, kMinor});
}

// The experience folder as an author writes it, packed with the pack command's code: the torus
// with the demo cube's checker picture, turned by a rotator as the demo's cube is.
fs::path PackTorusBundle(const fs::path& scratch) {
    const fs::path src = scratch / "torus-experience";
    // The environment variable wins over the path compiled in, so the binary can use a source tree
    // that has moved.
    const char* root = std::getenv("VELMORA_SOURCE_DIR");
    const fs::path checker = fs::path(root ? root : VELMORA_SOURCE_DIR) /
                             "demo/experiences/rotating-cube/textures/checker.png";
    fs::create_directories(src / "textures");
    fs::copy_file(checker, src / "textures/checker.png", fs::copy_options::overwrite_existing);
    Write(src / "meshes/torus.glb", TorusGlb());
    // The "$asset" values here and in anchor.json are names listed in the manifest, not file
    // paths, so renaming an asset means changing both ends.
    WriteText(src / "materials/torus.json",
              Json{{"shader", "Standard"},
                   {"textures", {{"_MainTex", {{"$asset", "Checker"}}}}},
                   {"colors", {{"_Color", {{"r", 1}, {"g", 0.7}, {"b", 0.4}, {"a", 1}}}}}}
                  .dump(1));
    WriteText(
        src / "manifest.json",
        Json{
            {"format", "zorv"},
            {"version", 1},
            {"assets",
             {{{"name", "Data"}, {"type", "ExperienceInfo"}, {"path", "data.json"}},
              {{"name", "AnchorForAR"}, {"type", "GameObject"}, {"path", "anchor.json"}},
              {{"name", "Torus"}, {"type", "Mesh"}, {"path", "meshes/torus.glb"}},
              {{"name", "Checker"}, {"type", "Texture2D"}, {"path", "textures/checker.png"}},
              {{"name", "TorusMaterial"}, {"type", "Material"}, {"path", "materials/torus.json"}}}}}
            .dump(1));
    WriteText(
        src / "anchor.json",
        Json{{"name", "AnchorForAR"},
             {"children",
              {{{"name", "Torus"},
                {"components",
                 {{{"$type", "MeshFilter"}, {"mesh", {{"$asset", "Torus"}}}},
                  {{"$type", "MeshRenderer"}, {"materials", {{{"$asset", "TorusMaterial"}}}}}}}}}}}
            .dump(1));
    // The rotator's targetName repeats the name of the child object in anchor.json; the two have
    // to change together.
    WriteText(
        src / "data.json",
        Json{{"arType", 0},
             {"version", "0.1"},
             {"orientation", 0},
             {"modules",
              {{{"$type", "RotatorModule"}, {"targetName", "Torus"}, {"yRotationSpeed", 30}}}}}
            .dump(1));
    const fs::path out = scratch / "torus.zorv";
    // There is nothing to measure without the bundle, so a packing failure ends the whole process.
    if (auto packed = velmora::PackBundle(src.string(), out.string()); !packed) {
        std::fprintf(stderr, "cannot pack the bundle: %s\n", packed.error().c_str());
        std::exit(1);
    }
    fs::remove_all(src);
    return out;
}

// Looked up afresh on each call, and the result can be null, which the caller tests.
velmora::MenuDirector* Director() {
    return engine::FindObjectOfType<velmora::MenuDirector>();
}

}  // namespace

void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Members are destroyed in reverse order: the harness, then the server, then the scratch folder.
// The optional lets the harness be built later than the server, once the routes are set.
struct PlacedTorus::App {
    testsupport::TempDir scratch;
    testsupport::FakeBackend server;
    std::optional<testsupport::AppHarness> harness;  // goes first, before its backend
};

// Brings the app from the menus to a placed torus, in steps that each need the one before. A step
// that fails sets error_ and returns early, leaving ready_ false.
PlacedTorus::PlacedTorus() : app_(std::make_unique<App>()) {
    testsupport::UseAppBundleFormat();  // as the host does before it loads a bundle
    // The routes are set before the harness exists, so even a request made during startup finds
    // its answer.
    app_->server.ServeJson("api/xapi/*", "{}");
    app_->server.ServeJson("api/experiences/torus", R"({"id":"torus","targets":[]})");
    app_->harness.emplace(velmora::content::BuildSettings{}, true, kScreenWidth, kScreenHeight);
    if (error_ = app_->harness->StartInMenus(app_->server.Url("api/")); !error_.empty()) return;

    auto record = std::make_shared<velmora::ExperienceMenuObject>();
    record->id = "torus";
    record->experienceAsset =
        velmora::ExperienceAsset{app_->server.Url("files/torus.zorv"), "torus-zorv"};
    const std::string cached = record->experienceAsset.GetCacheLocation();
    // The server is given no route for files/torus.zorv, so the bundle must lie at its cache
    // location before LoadExperience is called.
    fs::create_directories(fs::path(cached).parent_path());
    fs::copy_file(PackTorusBundle(app_->scratch.path()), cached,
                  fs::copy_options::overwrite_existing);
    auto* velm = velmora::Velm::Instance();
    if (!velm) {
        error_ = "no controller in the menu scene";
        return;
    }
    velm->LoadExperience(record);
    // Loading counts as finished only when the scene has switched, the experience info is there,
    // and the view menu is current with no menu change still running. The order matters: each
    // pointer is tested before it is used.
    auto shown = [&] {
        auto* d = Director();
        return app_->harness->sceneName() == "viewExperience" &&
               velmora::ExperienceViewer::Instance() &&
               velmora::ExperienceViewer::Instance()->currentExperienceInfo && d &&
               d->viewMenu.get() && d->GetCurrentMenu() == d->viewMenu.get() &&
               d->runningChanges() == 0;
    };
    // The limit of 2,000 steps turns a load that never completes into an error instead of a hang.
    // The loop can also end by reaching it, hence the second check below.
    for (int k = 0; k < 2000 && !shown(); ++k)
        app_->harness->eng().Step();
    if (!shown()) {
        error_ = "the view menu was never shown";
        return;
    }
    // As the demo's walk-through does: the device looks down at the floor until the
    // placement marker is on it, and the experience is placed there.
    auto* session = engine::ar::ARSession::current();
    auto* device = session ? session->simulatedDevice() : nullptr;
    if (!device) {
        error_ = "no simulated AR session in the viewing scene";
        return;
    }
    device->GlideTo(engine::Pose({0, -0.3f, 0.2f}, engine::Quaternion::Euler(45, 0, 0)), 150);
    app_->harness->eng().RunFrames(210);
    // The call's outcome is not read here; hasPlaced is read only after more frames have run and
    // the menus have settled.
    velmora::ExperienceViewer::Instance()->PlaceObject();
    app_->harness->eng().RunFrames(5);
    app_->harness->SettleMenus();
    ready_ = velmora::ExperienceViewer::Instance()->hasPlaced;
    if (!ready_) error_ = "the experience was not placed";
}

// Defaulted here because unique_ptr needs the complete App to delete it, and the header only
// declares that type.
PlacedTorus::~PlacedTorus() = default;

// The harness is created before the constructor's first early return, so this reference is valid
// even when ready() is false.
engine::Engine& PlacedTorus::eng() {
    return app_->harness->eng();
}

}  // namespace bench::viewing
