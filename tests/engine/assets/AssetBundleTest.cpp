/*
 * Builds bundles in memory as ZIP archives with a manifest, loads them through AssetBundle and
 * checks the objects that come out or the reason a load gives for failing. One well-formed bundle
 * with an asset of many kinds serves the tests of normal loading; the failure cases damage its
 * bytes or build a small bundle with something wrong in it. Assets are taken by name and type, and
 * a reference from one asset to another leads to the same shared object that LoadAsset returns.
 * The bundle format name is set for the whole process, so the test that changes it must set it
 * back.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TextAsset.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Texture2D.h"
#include "engine/media/Animation.h"
#include "engine/media/AnimatorController.h"
#include "engine/media/AudioClip.h"
#include "engine/physics/Rigidbody.h"
#include "support/BundleBuilder.h"
#include "support/BundleFormat.h"
#include "support/TempDir.h"

using namespace engine;
using serialize::Json;
using testsupport::BundleBuilder;
using testsupport::Bytes;

namespace {

// The host names its bundle format before it loads a bundle; so does this test program.
const auto* const kAppFormat =
    ::testing::AddGlobalTestEnvironment(new testsupport::AppBundleFormat);

// Has three kinds of field: a plain text, a reference to another asset of the bundle, and a link
// to another card. The link is what lets the failure cases build a cycle of "$ref". Fields ties
// the JSON keys to the members.
struct Card {
    virtual ~Card() = default;
    std::string title = "none";
    std::shared_ptr<TextAsset> notes;
    std::shared_ptr<Card> next;
    static void Fields(serialize::FieldList<Card>& f) {
        f("title", &Card::title)("notes", &Card::notes)("next", &Card::next);
    }
};
// Stands at the root of a JSON asset, so its registered name can be used as an asset type in the
// manifest. The cards inside are chosen by their own "$type".
struct Deck {
    std::vector<std::shared_ptr<Card>> cards;
    static void Fields(serialize::FieldList<Deck>& f) { f("cards", &Deck::cards); }
};
// Runs during static initialisation, so both names are known before the first test starts. The &&
// stops at a first failure, and the flag is asserted where the types are first needed.
const bool registered = serialize::RegisterType<Card>("BundleTestCard") &&
                        serialize::RegisterType<Deck>("BundleTestDeck");

// Makes a fresh builder on each call, so a test can add to it without affecting the others. The
// ten assets are counted by one test, and the entries notes.bin and data.json are damaged by name
// in others, so a change here reaches beyond the loading test.
BundleBuilder Everything() {
    BundleBuilder b;
    // References between assets use the manifest name, not the path: Red points at "Logo", which
    // is stored as textures/logo.png, and the card in Data points at "Notes".
    b.Asset("Logo", "Texture2D", "textures/logo.png", testsupport::PngBytes(3, 2, 255, 0, 0))
        .Asset("Photo", "Texture2D", "textures/photo.jpg", testsupport::JpegBytes(8, 4))
        .Primitive("Cube", "cube")
        .Asset("Tri", "Mesh", "meshes/tri.glb", testsupport::GlbTriangle())
        .Asset("Beep", "AudioClip", "audio/beep.wav", testsupport::WavBytes(2, 8000, 4000))
        .Asset("Notes", "TextAsset", "notes.bin", testsupport::ToBytes("hello\x01"))
        .Json("Red", "Material", "materials/red.json",
              {{"shader", "Standard"},
               {"textures", {{"_MainTex", {{"$asset", "Logo"}}}}},
               {"floats", {{"_Glossiness", 0.25}}},
               {"colors", {{"_Color", {{"r", 1}, {"g", 0}, {"b", 0}}}}}})
        .Json("Door", "AnimatorController", "anim/door.json",
              {{"parameters",
                {{{"name", "Open"}, {"type", 3}},
                 {{"name", "Step"}, {"type", 1}, {"defaultInt", 2}}}},
               {"states", {{{"name", "Closed"}}, {{"name", "Opened"}}}},
               {"transitions",
                {{{"from", "Closed"},
                  {"to", "Opened"},
                  {"conditions", {{{"mode", 1}, {"parameter", "Open"}}}}}}}})
        .Json("Swing", "AnimationClip", "anim/swing.json", {{"length", 1.5}, {"wrapMode", 2}})
        .Json(
            "Data", "BundleTestDeck", "data.json",
            {{"cards",
              {{{"$type", "BundleTestCard"}, {"title", "a"}, {"notes", {{"$asset", "Notes"}}}}}}});
    return b;
}

}  // namespace

TEST(AssetBundle, LoadsEveryAssetKind) {
    // If the registration had failed, the load below would fail on the asset type of Data; this
    // check gives the plain cause first.
    ASSERT_TRUE(registered);
    Bytes zip = Everything().Build();
    auto loaded = AssetBundle::LoadFromMemory(zip);
    ASSERT_TRUE(loaded) << loaded.error();
    std::shared_ptr<AssetBundle> bundle = *loaded;

    auto logo = bundle->LoadAsset<Texture2D>("Logo");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->name, "Logo");
    EXPECT_EQ(logo->width(), 3);
    EXPECT_EQ(logo->height(), 2);
    EXPECT_EQ(logo->pixels()[0], 255);
    EXPECT_EQ(logo->pixels()[1], 0);
    auto photo = bundle->LoadAsset<Texture2D>("Photo");
    ASSERT_TRUE(photo);
    // JPEG is lossy, so the size is compared and the colours are not.
    EXPECT_EQ(photo->width(), 8);

    auto cube = bundle->LoadAsset<Mesh>("Cube");
    ASSERT_TRUE(cube);
    // A cube has 6 faces with 4 corners of their own, which makes 24 vertices, and 2 triangles a
    // face, which makes 6 * 2 * 3 = 36 indices. With shared corners there would be 8 vertices.
    EXPECT_EQ(cube->vertices.size(), 24u);
    EXPECT_EQ(cube->triangles().size(), 36u);
    EXPECT_EQ(cube->boundsMax(), Vector3(0.5f, 0.5f, 0.5f));

    auto tri = bundle->LoadAsset<Mesh>("Tri");
    ASSERT_TRUE(tri);
    ASSERT_EQ(tri->vertices.size(), 3u);
    EXPECT_EQ(tri->vertices[1], Vector3(1, 0, 0));
    // Right-handed source: z mirrored and the winding flipped.
    EXPECT_EQ(tri->triangles(), (std::vector<std::uint32_t>{0, 2, 1}));

    auto beep = bundle->LoadAsset<AudioClip>("Beep");
    ASSERT_TRUE(beep);
    EXPECT_EQ(beep->channels(), 2);
    EXPECT_EQ(beep->frequency(), 8000);
    // The length is 4000 frames at 8000 a second, which is 0.5 seconds. A frame holds a sample for
    // both channels, so the channel count does not change it.
    EXPECT_FLOAT_EQ(beep->length(), 0.5f);

    auto notes = bundle->LoadAsset<TextAsset>("Notes");
    ASSERT_TRUE(notes);
    // The control byte at the end has to come through unchanged.
    EXPECT_EQ(notes->text(), "hello\x01");

    auto red = bundle->LoadAsset<Material>("Red");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->shader, "Standard");
    // This compares pointers: the material holds the very texture that LoadAsset returned, not a
    // second copy decoded from the same entry.
    EXPECT_EQ(red->GetTexture("_MainTex"), logo);
    EXPECT_FLOAT_EQ(red->GetFloat("_Glossiness"), 0.25f);
    // The JSON gives r, g and b but no alpha, which then comes out as 1.
    EXPECT_EQ(red->GetColor("_Color"), Color(1, 0, 0, 1));

    auto door = bundle->LoadAsset<AnimatorController>("Door");
    ASSERT_TRUE(door);
    ASSERT_EQ(door->parameters.size(), 2u);
    // The JSON carries enum values as plain numbers. Type 3 reads as Trigger here, and below, mode
    // 1 reads as If and wrapMode 2 as Loop. Renumbering those enums would change the meaning of
    // existing bundles.
    EXPECT_EQ(door->parameters[0].type, AnimatorControllerParameterType::Trigger);
    // The controller's JSON names no entry state, and the first state in its list serves as one.
    EXPECT_EQ(door->entryState()->name, "Closed");
    ASSERT_EQ(door->transitions.size(), 1u);
    EXPECT_EQ(door->transitions[0].to, "Opened");
    ASSERT_EQ(door->transitions[0].conditions.size(), 1u);
    EXPECT_EQ(door->transitions[0].conditions[0].mode, AnimatorConditionMode::If);

    auto swing = bundle->LoadAsset<AnimationClip>("Swing");
    ASSERT_TRUE(swing);
    EXPECT_EQ(swing->name, "Swing");
    EXPECT_FLOAT_EQ(swing->length, 1.5f);
    EXPECT_EQ(swing->wrapMode, WrapMode::Loop);

    auto deck = bundle->LoadAsset<Deck>("Data");
    ASSERT_TRUE(deck);
    ASSERT_EQ(deck->cards.size(), 1u);
    // Again the same object and not an equal one, this time through a field of a registered type
    // nested in a list.
    EXPECT_EQ(deck->cards[0]->notes, notes);
}

TEST(AssetBundle, LoadAssetChecksTheType) {
    auto loaded = AssetBundle::LoadFromMemory(Everything().Build());
    ASSERT_TRUE(loaded) << loaded.error();
    std::shared_ptr<AssetBundle> bundle = *loaded;
    // The name exists but belongs to a texture. A wrong type gives an empty pointer, just as an
    // unknown name does on the next line.
    EXPECT_FALSE(bundle->LoadAsset<Mesh>("Logo"));
    EXPECT_FALSE(bundle->LoadAsset<Texture2D>("Missing"));
    EXPECT_TRUE(bundle->Contains("Beep"));
    EXPECT_EQ(bundle->GetAllAssetNames().size(), 10u);
}

TEST(AssetBundle, LoadsFromAFileAsFromMemory) {
    testsupport::TempDir dir;
    std::string path = (dir.path() / "b.zorv").string();
    Everything().WriteTo(path);
    auto loaded = AssetBundle::LoadFromFile(path);
    ASSERT_TRUE(loaded) << loaded.error();
    std::shared_ptr<AssetBundle> bundle = *loaded;
    EXPECT_TRUE(bundle->LoadAsset<Texture2D>("Photo"));
    // The bundle reports the path exactly as it was passed in.
    EXPECT_EQ(bundle->source(), path);
}

TEST(AssetBundle, UnloadKeepsOrDestroysWhatWasTaken) {
    Bytes zip = Everything().Build();
    std::shared_ptr<AssetBundle> kept = AssetBundle::LoadFromMemory(zip).value();
    auto logo = kept->LoadAsset<Texture2D>("Logo");
    // With false, the bundle stops handing out assets, even one it gave before, but an object
    // already taken stays usable.
    kept->Unload(false);
    EXPECT_FALSE(kept->LoadAsset<Texture2D>("Logo"));
    EXPECT_TRUE(logo->IsAlive());
    EXPECT_EQ(logo->width(), 3);

    std::shared_ptr<AssetBundle> gone = AssetBundle::LoadFromMemory(zip).value();
    auto logo2 = gone->LoadAsset<Texture2D>("Logo");
    // This reference is made while the texture is alive, so its turning empty below is the effect
    // of the unload.
    Ref<Texture2D> weak(logo2.get());
    gone->Unload(true);
    // The shared pointer still keeps the C++ object allocated, so these calls are valid. Destroyed
    // means that it reports itself dead and has let go of its pixels, not that its memory is gone.
    EXPECT_FALSE(logo2->IsAlive());
    EXPECT_FALSE(weak);
    EXPECT_TRUE(logo2->pixels().empty());
}

TEST(AssetBundle, AsyncLoadReportsProgressAndCanBeAwaited) {
    Engine eng;
    // A running engine is what spreads the load over frames. Without one, an asynchronous load is
    // finished when the call returns, and the check for an unfinished request below would fail.
    eng.Start();
    BundleBuilder big = Everything();
    // 12u << 20 is 12 MiB. With the steps below set to 1 MiB, reading this entry takes at least 12
    // frames, which the frame count at the end relies on.
    big.Asset("Blob", "TextAsset", "blob.bin", Bytes(12u << 20, 7));
    AssetBundleLimits limits;
    limits.readChunkBytes = 1 << 20;
    limits.asyncStepBytes = 1 << 20;
    auto request = AssetBundle::LoadFromMemoryAsync(big.Build(), limits);
    EXPECT_FALSE(request->IsDone());

    std::shared_ptr<AssetBundle> got;
    // Minus one marks a routine that has not resumed yet.
    int resumedAt = -1;
    GameObject* host = GameObject::Create("host");
    // The routine needs a component to run on, and this empty one serves for that.
    struct Host : Component {};
    auto* c = host->AddComponent<Host>();
    // The lambda captures nothing on purpose of lifetime: it is a temporary that ends with this
    // statement, and captures would end with it. Parameters are kept in the coroutine's own frame.
    // The request is passed by value and stays alive there, while the two references point at
    // locals that outlast the steps below.
    c->StartRoutine([](std::shared_ptr<AssetBundle::CreateRequest> r,
                       std::shared_ptr<AssetBundle>& out, int& frame) -> Routine {
        co_await r;
        out = r->assetBundle();
        frame = static_cast<int>(Time::frameCount());
    }(request, got, resumedAt));

    std::vector<float> seen;
    // The cap of 200 frames makes a stuck load fail at the assertion below instead of running on
    // without end.
    for (int i = 0; i < 200 && !request->IsDone(); ++i) {
        eng.Step();
        seen.push_back(request->progress());
    }
    ASSERT_TRUE(request->IsDone());
    EXPECT_TRUE(request->assetBundle());
    // is_sorted accepts equal neighbours, so progress may stand still between frames but must not
    // go back.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GE(seen.size(), 12u) << "at most 1 MB is read per frame";
    // One further frame gives the waiting routine its turn to resume after the request is done.
    eng.Step();
    EXPECT_EQ(got, request->assetBundle());
    EXPECT_GT(resumedAt, 0);
}

TEST(AssetBundle, TemplatesCarryComponentsAssetsAndInnerReferences) {
    BundleBuilder b = Everything();
    // The object marked "box" has a renderer whose probeAnchor refers back to "box", so a
    // reference may name the object that encloses it. The other children cover an inactive object
    // with a layer, components with asset references and plain flags, and a renderer that is given
    // no bounds.
    b.Json("AnchorForAR", "GameObject", "anchor.json",
           {{"name", "AnchorForAR"},
            {"children",
             {{{"name", "Box"},
               {"$id", "box"},
               {"transform", {{"position", {{"x", 1}}}, {"euler", {{"y", 90}}}}},
               {"components",
                {{{"$type", "MeshFilter"}, {"mesh", {{"$asset", "Cube"}}}},
                 {{"$type", "MeshRenderer"},
                  {"materials", {{{"$asset", "Red"}}}},
                  {"probeAnchor", {{"$ref", "box"}}}}}}},
              {{"name", "Hidden"}, {"active", false}, {"layer", 8}},
              {{"name", "Gate"},
               {"components",
                {{{"$type", "Animation"},
                  {"clip", {{"$asset", "Swing"}}},
                  {"clips", {{{"$asset", "Swing"}}}},
                  {"playAutomatically", false}},
                 {{"$type", "Rigidbody"}, {"isKinematic", true}}}}},
              {{"name", "Flat"},
               {"components",
                {{{"$type", "MeshFilter"}, {"mesh", {{"$asset", "Tri"}}}},
                 {{"$type", "MeshRenderer"}}}}}}}});
    auto loaded = AssetBundle::LoadFromMemory(b.Build());
    ASSERT_TRUE(loaded) << loaded.error();
    std::shared_ptr<AssetBundle> bundle = *loaded;
    auto root = bundle->LoadAsset<GameObject>("AnchorForAR");
    ASSERT_TRUE(root);
    // The loaded tree is marked as a template.
    EXPECT_TRUE(root->isTemplate());
    Transform* box = root->transform()->Find("Box");
    ASSERT_TRUE(box);
    // The JSON sets x alone; y and z come out as 0.
    EXPECT_EQ(box->localPosition, Vector3(1, 0, 0));
    EXPECT_EQ(box->gameObject()->GetComponent<MeshFilter>()->sharedMesh,
              bundle->LoadAsset<Mesh>("Cube"));
    Transform* hidden = root->transform()->Find("Hidden");
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(hidden->gameObject()->activeSelf());
    EXPECT_EQ(hidden->gameObject()->layer, 8);
    GameObject* gate = root->transform()->Find("Gate")->gameObject();
    ASSERT_TRUE(gate->GetComponent<Animation>());
    // The clip in the tree is the same object that the bundle gives under the name Swing.
    EXPECT_EQ(gate->GetComponent<Animation>()->clip, bundle->LoadAsset<AnimationClip>("Swing"));
    EXPECT_FALSE(gate->GetComponent<Animation>()->playAutomatically);
    ASSERT_TRUE(gate->GetComponent<Rigidbody>());
    EXPECT_TRUE(gate->GetComponent<Rigidbody>()->isKinematic);
    // A renderer's local box is its mesh's.
    auto* flat = root->transform()->Find("Flat")->gameObject()->GetComponent<MeshRenderer>();
    ASSERT_TRUE(flat);
    // Tri spans 0 to 1 in x and y and lies flat at z = 0, so the box measures 1 by 1 by 0 with its
    // centre at 0.5, 0.5, 0.
    EXPECT_EQ(flat->localBounds.size(), Vector3(1, 1, 0));
    EXPECT_EQ(flat->localBounds.center, Vector3(0.5f, 0.5f, 0));
}

namespace {

// One failure case: a label for the trace, a function that makes the bytes, and a piece of text
// the error must contain. The bytes are made when the case has its turn, so the large ones are not
// all held in memory together.
struct Bad {
    const char* what;
    std::function<Bytes()> make;
    const char* error;
};

// Finds where the central directory record and the local header of an entry start in a freshly
// built archive, and lets the callback change bytes in place. ZIP keeps an entry's sizes in both
// records, so an edit that should leave them in agreement must write to both.
Bytes Damaged(std::function<void(Bytes&, std::size_t central, std::size_t local)> edit,
              const std::string& entry) {
    Bytes zip = Everything().Build();
    std::size_t central = 0, local = 0;
    // A missing entry throws and fails the test with the entry's name, so a renamed entry cannot
    // leave a case running on undamaged bytes.
    if (!testsupport::FindZipRecords(zip, entry, central, local)) throw std::runtime_error(entry);
    edit(zip, central, local);
    return zip;
}

// Lists an asset in the manifest without adding its entry to the archive, which the builder's
// Asset would do. Json::array makes the list of one explicit and does not depend on how nested
// braces are read.
Json ManifestWith(Json asset) {
    return {{"format", "zorv"}, {"version", 1}, {"assets", Json::array({asset})}};
}

}  // namespace

TEST(AssetBundle, HostileOrDamagedFilesFailWithAReason) {
    // The cases run from the container through the manifest to the contents of single assets. Most
    // messages begin with the asset and its entry, then the place inside the JSON, so the text
    // shows how far the load got.
    const std::vector<Bad> cases = {
        {"empty", [] { return Bytes(); }, "no data"},
        {"not a zip", [] { return testsupport::ToBytes("PK\x03\x04 nonsense"); },
         "not a readable ZIP archive"},
        {"truncated",
         [] {
             Bytes z = Everything().Build();
             // A ZIP archive has its central directory at the end, so cutting off the second half
             // removes the index and not just some data.
             z.resize(z.size() / 2);
             return z;
         },
         "not a readable ZIP archive"},
        {"corrupt stored data",
         [] {
             return Damaged(
                 [](Bytes& z, std::size_t, std::size_t local) {
                     // The local header has 30 fixed bytes, followed by the name and an extra
                     // field, whose lengths are stored at offsets 26 and 28, low byte first. For
                     // notes.bin, with 9 letters and no extra field, the data starts at local + 30
                     // + 9 = local + 39.
                     std::size_t data = local + 30 + (z[local + 26] | (z[local + 27] << 8)) +
                                        (z[local + 28] | (z[local + 29] << 8));
                     // Flipping the bits of one byte changes no size and no structure, so the
                     // checksum is what has to notice it.
                     z[data + 2] ^= 0xFF;
                 },
                 "notes.bin");
         },
         "Notes (notes.bin): integrity check failed"},
        {"declared size far beyond the file",
         [] {
             return Damaged(
                 [](Bytes& z, std::size_t central, std::size_t local) {
                     // Offsets 20 and 24 of the central record, and 18 and 22 of the local header,
                     // hold the compressed and the full size. All four get the same value, so the
                     // records agree with each other and the claim conflicts with the length of
                     // the file instead.
                     testsupport::PutLe32(z, central + 20, 0x7FFFFFF0);
                     testsupport::PutLe32(z, central + 24, 0x7FFFFFF0);
                     testsupport::PutLe32(z, local + 18, 0x7FFFFFF0);
                     testsupport::PutLe32(z, local + 22, 0x7FFFFFF0);
                 },
                 "notes.bin");
         },
         "not a readable ZIP archive"},
        {"inflated size far beyond the compressed data",
         [] {
             return Damaged(
                 [](Bytes& z, std::size_t central, std::size_t local) {
                     // Here the full size alone is raised, in both records, while the compressed
                     // size stays true. 0x7FFFFFF0 is 2147483632, the number in the expected
                     // message. That text stops at "from only" because the compressed size
                     // follows.
                     testsupport::PutLe32(z, central + 24, 0x7FFFFFF0);
                     testsupport::PutLe32(z, local + 22, 0x7FFFFFF0);
                 },
                 "data.json");
         },
         "entry \"data.json\" declares 2147483632 bytes from only"},
        {"missing manifest", [] { return BundleBuilder().NoManifest().Entry("a", {1}).Build(); },
         "no manifest.json in the archive"},
        {"manifest not JSON",
         [] { return BundleBuilder().NoManifest().Entry("manifest.json", {'{'}).Build(); },
         "manifest.json: not valid JSON"},
        {"number beyond a double in the manifest",
         [] {
             // The manifest is given as raw text because a Json value holds numbers as doubles and
             // could not carry 1e999.
             return BundleBuilder()
                 .NoManifest()
                 .Entry("manifest.json",
                        testsupport::ToBytes(R"({"format":"zorv","version":1e999,"assets":[]})"))
                 .Build();
         },
         "manifest.json: not valid JSON (number overflow parsing '1e999')"},
        {"number beyond a double in a JSON asset",
         [] {
             // The key "weight" is no field of the deck. The load fails while the text is being
             // parsed, before the fields are looked at.
             return BundleBuilder()
                 .Asset("Data", "BundleTestDeck", "d.json",
                        testsupport::ToBytes(R"({"cards":[],"weight":-1E+400})"))
                 .Build();
         },
         "Data (d.json): not valid JSON (number overflow parsing '-1E+400')"},
        {"wrong format",
         [] {
             return BundleBuilder().Manifest({{"format", "zip"}, {"version", 1}}).Build();
         },
         "manifest.json: format: must be \"zorv\""},
        {"newer version",
         [] {
             // The format name is right and the list of assets is empty, so the version by itself
             // is enough for a refusal.
             return BundleBuilder()
                 .Manifest({{"format", "zorv"}, {"version", 2}, {"assets", Json::array()}})
                 .Build();
         },
         "manifest.json: version: 2 is not supported"},
        {"parent path",
         [] { return BundleBuilder().Asset("A", "TextAsset", "../escaped.txt", {1}).Build(); },
         "manifest.json: assets[0].path: \"../escaped.txt\" escapes the bundle"},
        {"inner parent path",
         [] { return BundleBuilder().Asset("A", "TextAsset", "a/../../b", {1}).Build(); },
         "escapes the bundle"},
        {"absolute path",
         [] { return BundleBuilder().Asset("A", "TextAsset", "/etc/passwd", {1}).Build(); },
         "\"/etc/passwd\" is absolute"},
        {"drive path", [] { return BundleBuilder().Asset("A", "TextAsset", "C:/x", {1}).Build(); },
         "names a drive"},
        {"path not in archive",
         [] {
             // The manifest is the sole content here, so the path is well formed but leads to no
             // entry.
             return BundleBuilder()
                 .Manifest(
                     ManifestWith({{"name", "A"}, {"type", "TextAsset"}, {"path", "gone.txt"}}))
                 .Build();
         },
         "assets[0].path: \"gone.txt\" is not in the archive"},
        {"duplicate names",
         [] {
             // The paths differ and the name is the same. LoadAsset finds assets by name, so names
             // must be unique, and the error points at the second entry.
             return BundleBuilder()
                 .Asset("A", "TextAsset", "a", {1})
                 .Asset("A", "TextAsset", "b", {1})
                 .Build();
         },
         "assets[1].name: \"A\" appears twice"},
        {"unknown asset type",
         [] { return BundleBuilder().Asset("A", "Sprite", "a", {1}).Build(); },
         "assets[0].type: unknown asset type \"Sprite\""},
        {"unknown $type",
         [] {
             return BundleBuilder()
                 .Json("Data", "BundleTestDeck", "d.json", {{"cards", {{{"$type", "Nope"}}}}})
                 .Build();
         },
         "Data (d.json): cards[0]: unknown \"$type\" \"Nope\""},
        {"cycle of $ref",
         [] {
             // Two cards name each other as next. The expected text follows the chain from
             // cards[0] through "$id" 2 back to "$id" 1, so the message shows the path and not
             // just that there is a cycle. The ids are numbers here, while the template test uses
             // a text.
             return BundleBuilder()
                 .Json("Data", "BundleTestDeck", "d.json",
                       {{"cards",
                         {{{"$type", "BundleTestCard"}, {"$id", 1}, {"next", {{"$ref", 2}}}},
                          {{"$type", "BundleTestCard"}, {"$id", 2}, {"next", {{"$ref", 1}}}}}}})
                 .Build();
         },
         "Data (d.json): cards[0].next -> $id 2.next: cycle of \"$ref\" through \"$id\" 1"},
        {"dangling $ref anywhere",
         [] {
             // The deck has no field named "extra", yet its reference is checked, so references
             // must resolve even in parts that no field reads.
             return BundleBuilder()
                 .Json("Data", "BundleTestDeck", "d.json", {{"extra", {{"$ref", 5}}}})
                 .Build();
         },
         "\"$ref\" 5 does not resolve"},
        {"wrong kind under a known name",
         [] {
             // The entry is called logo.png but holds WAV data. The contents decide, not the
             // ending of the name.
             return BundleBuilder()
                 .Asset("Logo", "Texture2D", "logo.png", testsupport::WavBytes(1, 8000, 10))
                 .Build();
         },
         "Logo (logo.png): not a PNG or JPEG picture"},
        {"asset reference of the wrong type",
         [] {
             // The asset exists, but it is a text where a texture is expected, so a reference is
             // resolved by name and type together.
             return BundleBuilder()
                 .Asset("Notes", "TextAsset", "n", {1})
                 .Json("M", "Material", "m.json",
                       {{"textures", {{"_MainTex", {{"$asset", "Notes"}}}}}})
                 .Build();
         },
         "M (m.json): textures._MainTex: no asset \"Notes\" of the expected type"},
        {"damaged picture",
         [] {
             Bytes png = testsupport::PngBytes(4, 4, 1, 2, 3);
             // The closing chunk of a PNG takes 12 bytes, so dropping 20 also cuts 8 bytes off the
             // chunk before it. The signature at the start stays, so the data is still taken for a
             // picture and fails as a damaged one.
             png.resize(png.size() - 20);
             return BundleBuilder().Asset("P", "Texture2D", "p.png", png).Build();
         },
         "P (p.png): damaged picture"},
        {"picture too large",
         [] {
             Bytes png = testsupport::PngBytes(1, 1, 1, 2, 3);
             // Width field of the IHDR chunk.
             testsupport::PutLe32(png, 16, 0x00000100u);  // big-endian 65536
             return BundleBuilder().Asset("P", "Texture2D", "p.png", png).Build();
         },
         "P (p.png): "},
        {"wav chunk past the end",
         [] {
             Bytes w = testsupport::WavBytes(1, 8000, 10);
             // The size of the "data" chunk is raised to almost 2 GiB, while the file holds 10
             // frames.
             testsupport::PutLe32(w, 40, 0x7FFFFFFF);
             return BundleBuilder().Asset("S", "AudioClip", "s.wav", w).Build();
         },
         "S (s.wav): WAV chunk \"data\" runs past the end of the file"},
        {"glb with index past the vertices",
         [] {
             Bytes g = testsupport::GlbTriangle();
             // The triangle has 3 vertices, so its valid indices are 0 to 2. The indices stand at
             // the end of the file, low byte first.
             g[g.size() - 4] = 9;  // third index
             return BundleBuilder().Asset("T", "Mesh", "t.glb", g).Build();
         },
         "T (t.glb): primitive 0: index 9 is past the 3 vertices"},
        {"glb pointing outside",
         [] {
             // The buffer names a file outside the bundle. The load must end in an error and not
             // in data read from disk.
             Json j = {{"asset", {{"version", "2.0"}}},
                       {"buffers", {{{"byteLength", 4}, {"uri", "/etc/passwd"}}}}};
             std::string text = j.dump();
             // A chunk of binary glTF must be a multiple of 4 bytes long, and JSON chunks are
             // padded with spaces.
             while (text.size() % 4)
                 text.push_back(' ');
             Bytes g = testsupport::ToBytes("glTF");
             Bytes rest(16, 0);
             g.insert(g.end(), rest.begin(), rest.end());
             testsupport::PutLe32(g, 4, 2);
             // The total is 12 bytes of file header, 8 of chunk header and the padded text, hence
             // 20 + size. The chunk length at offset 12 counts the text alone.
             testsupport::PutLe32(g, 8, static_cast<std::uint32_t>(20 + text.size()));
             testsupport::PutLe32(g, 12, static_cast<std::uint32_t>(text.size()));
             g[16] = 'J';
             g[17] = 'S';
             g[18] = 'O';
             g[19] = 'N';
             g.insert(g.end(), text.begin(), text.end());
             return BundleBuilder().Asset("T", "Mesh", "t.glb", g).Build();
         },
         "T (t.glb): glTF binary cannot be read"},
        {"template with unknown component",
         [] {
             return BundleBuilder()
                 .Json("AnchorForAR", "GameObject", "a.json",
                       {{"children", {{{"components", {{{"$type", "Warp"}}}}}}}})
                 .Build();
         },
         "AnchorForAR (a.json): children[0].components[0]: unknown component \"$type\" \"Warp\""},
        {"template ref to another tree",
         [] {
             // No object in this tree has the "$id" x, and a reference in a template cannot lead
             // out of its own tree.
             return BundleBuilder()
                 .Json("AnchorForAR", "GameObject", "a.json",
                       {{"components",
                         {{{"$type", "MeshRenderer"}, {"probeAnchor", {{"$ref", "x"}}}}}}})
                 .Build();
         },
         "names no object of this tree"},
        {"deflate bomb",
         [] {
             // 64 MiB of zeros deflate to a small fraction of that, which the last argument asks
             // for. The full size is twice the entry limit of 32 MiB set in the loop below.
             return BundleBuilder().Asset("Z", "TextAsset", "z", Bytes(64u << 20, 0), true).Build();
         },
         "more than the limit"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes zip = c.make();
        AssetBundleLimits limits;
        limits.maxEntryBytes = 32u << 20;
        auto bundle = AssetBundle::LoadFromMemory(zip, limits);
        EXPECT_FALSE(bundle);
        // The expected text is searched for inside the error, as several cases give only a part of
        // the message.
        EXPECT_NE(bundle.error().find(c.error), std::string::npos) << "got: " << bundle.error();
    }
}

// A load returns its failure and logs nothing: the caller decides. An asynchronous load, whose
// end no caller sees at once, logs the one failure line in the frame it ends.
TEST(AssetBundle, FailureIsAReasonOrOneLogLineAndNoFileIsWritten) {
    testsupport::TempDir dir;
    // The bundle lies one folder down, so "../escaped.txt" would land in the temporary folder
    // itself, where the check further below can look for it.
    std::filesystem::create_directory(dir.path() / "inner");
    std::string path = (dir.path() / "inner" / "b.zorv").string();
    BundleBuilder().Asset("A", "TextAsset", "../escaped.txt", {1}).WriteTo(path);
    // The capture must exist before the loads, so that it sees what they log.
    LogCapture log;
    auto loaded = AssetBundle::LoadFromFile(path);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().rfind("manifest.json: assets[0].path: ", 0), 0u) << loaded.error();
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    auto request = AssetBundle::LoadFromFileAsync(path);  // no engine: done at once
    ASSERT_TRUE(request->IsDone());
    EXPECT_FALSE(request->assetBundle());
    // Both ways of loading must give the same reason for the same file.
    EXPECT_EQ(request->error(), loaded.error());
    ASSERT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(AssetBundle::FailureLine(path, loaded.error())));
    // The line above compares with whatever FailureLine produces; this one fixes the wording
    // itself.
    EXPECT_TRUE(log.ContainsSubstring("Failed to load bundle " + path + ": manifest.json:"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "escaped.txt"));
    // The distance between the two iterators counts the entries of the folder, and the one entry
    // is the bundle itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "inner"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(AssetBundle, TheFormatNameIsTheHosts) {
    // The version is right and there are no assets, so the format name decides how the load ends.
    auto bundle = [](const std::string& format) {
        return BundleBuilder()
            .Manifest({{"format", format}, {"version", 1}, {"assets", Json::array()}})
            .Build();
    };
    struct Case {
        std::string named;   // what the host named
        std::string format;  // what the manifest carries
        std::string error;   // empty: loads
    };
    // The second row shows that the message quotes the name the host has set, not the one the
    // manifest carries.
    const Case cases[] = {
        {"other", "other", ""},
        {"other", "zorv", "manifest.json: format: must be \"other\""},
        {"", "zorv", "manifest.json: format: no bundle format is named to read"},
        {"", "", "manifest.json: format: no bundle format is named to read"},
    };
    for (const Case& c : cases) {
        AssetBundle::SetFormatName(c.named);
        auto loaded = AssetBundle::LoadFromMemory(bundle(c.format));
        EXPECT_EQ(loaded.ok(), c.error.empty()) << c.named << " / " << c.format;
        // error() is read after a success too, where it has to be empty.
        EXPECT_EQ(loaded.error(), c.error) << c.named << " / " << c.format;
    }
    // The name set in the last round would otherwise stay for the rest of the process and make
    // later loads fail. The loop uses EXPECT and not ASSERT, so a failed case does not skip this
    // line.
    testsupport::UseAppBundleFormat();
}
