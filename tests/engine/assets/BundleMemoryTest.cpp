// A load's memory: one budget for every inflation and decoded asset, pictures judged by their
// header, and no allocation failure out of the loader.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/core/TextAsset.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Texture2D.h"
#include "engine/media/AudioClip.h"
#include "support/BundleBuilder.h"

using namespace engine;
using serialize::Json;
using testsupport::BundleBuilder;
using testsupport::Bytes;

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer by a macro, Clang through __has_feature. The second test is
// nested because a preprocessor without __has_feature could not parse a call to it in the same
// condition.
#define VELMORA_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_TEST_ASAN 1
#endif
#endif

namespace {

// Being 64 bits wide, this keeps products such as 24 * MiB out of 32-bit arithmetic.
constexpr std::uint64_t MiB = 1u << 20;

// A manifest of `count` TextAssets T0, T1, ... all naming the entry `path`.
Json SharedTextManifest(int count, const std::string& path) {
    // Every asset repeats the same path, so the bundle stores one entry however large `count` is.
    // That is how a small file comes to ask for many copies.
    Json assets = Json::array();
    for (int i = 0; i < count; ++i)
        assets.push_back(
            {{"name", "T" + std::to_string(i)}, {"type", "TextAsset"}, {"path", path}});
    return {{"format", "zorv"}, {"version", 1}, {"assets", assets}};
}

// A bundle of two entries: the manifest and "z", which holds `zeros` zero bytes and is named by
// `names` TextAssets.
Bytes SharedZeros(int names, std::uint32_t zeros) {
    return testsupport::ZipWithZeros(
        {{"manifest.json", testsupport::ToBytes(SharedTextManifest(names, "z").dump())}}, "z",
        zeros);
}

// Three vertices and one index accessor of `indices` bytes, named by `primitives` primitives.
Bytes GlbSharingIndices(int primitives, std::uint32_t indices) {
    // Three positions of three 4-byte floats take 36 bytes, so the index bytes start at offset 36,
    // as the second buffer view says.
    Bytes bin(36, 0);
    const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::memcpy(bin.data(), pos, sizeof pos);
    // Indices cycle through 0, 1, 2, so each one names an existing vertex and the mesh cannot be
    // refused for a bad index instead of for its size.
    for (std::uint32_t i = 0; i < indices; ++i)
        bin.push_back(static_cast<std::uint8_t>(i % 3));
    // The primitives all point at accessor 1. The file holds the indices once, while a reader that
    // expands every primitive holds them `primitives` times.
    Json prims = Json::array();
    for (int i = 0; i < primitives; ++i)
        prims.push_back({{"attributes", {{"POSITION", 0}}}, {"indices", 1}});
    // The buffer length is rounded up to a multiple of four: 37 bytes would be declared as 40. In
    // glTF, component type 5126 is a float and 5121 an unsigned byte, which is why one index takes
    // one byte here.
    Json j = {
        {"asset", {{"version", "2.0"}}},
        {"buffers", {{{"byteLength", (bin.size() + 3) / 4 * 4}}}},
        {"bufferViews",
         {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
          {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", indices}}}},
        {"accessors",
         {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
          {{"bufferView", 1}, {"componentType", 5121}, {"count", indices}, {"type", "SCALAR"}}}},
        {"meshes", {{{"primitives", prims}}}}};
    // The bytes may be moved away now because the JSON above has already taken its lengths from
    // bin.size().
    return testsupport::GlbOf(j, std::move(bin));
}

struct Case {
    const char* what;
    // A function rather than ready bytes, so a case's bundle is built when its turn comes and not
    // held in memory beside all the others.
    std::function<Bytes()> make;
    std::uint64_t maxLoadBytes;
    const char* error;  // empty: the bundle loads
};

}  // namespace

// Each limit is picked so that the load fails, or just fits, because of the sum of its charges. An
// asset that fits on its own must still be refused when earlier charges have used up the room.
TEST(BundleMemory, EveryInflationAndDecodedAssetIsChargedToOneBudget) {
    const std::uint32_t four = 4 * MiB;
    // Six holders of 4 MiB come to 24 MiB, and the extra 64 KiB leaves room for small charges such
    // as the manifest. With 20 MiB the five copies beyond the first inflation need 5 * 4194304 =
    // 20971520 bytes, which no longer fit beside it.
    const std::vector<Case> cases = {
        // Inflated once (4 MiB), then five copies: six holders need 24 MiB, not 6 inflations
        // and copies on top.
        {"an entry six TextAssets name, within the budget", [&] { return SharedZeros(6, four); },
         24 * MiB + 64 * 1024, ""},
        {"an entry six TextAssets name, beyond the budget", [&] { return SharedZeros(6, four); },
         20 * MiB + 64 * 1024, "copying entries that several TextAssets name needs 20971520 bytes"},
        {"pictures at their decoded size",
         [] {
             // One picture decodes to 2048 * 2048 * 4 = 16777216 bytes, or 16 MiB. A fits the 24
             // MiB budget and B would bring it to 32 MiB, so the error has to name B although both
             // share one entry.
             return BundleBuilder()
                 .Asset("A", "Texture2D", "p.png", testsupport::BlackPngBytes(2048, 2048))
                 .Manifest({{"format", "zorv"},
                            {"version", 1},
                            {"assets",
                             {{{"name", "A"}, {"type", "Texture2D"}, {"path", "p.png"}},
                              {{"name", "B"}, {"type", "Texture2D"}, {"path", "p.png"}}}}})
                 .Build();
         },
         24 * MiB, "B (p.png): picture of 2048 x 2048 needs 16777216 bytes"},
        {"sounds at their decoded size",
         [] {
             // The 1 << 20 samples decode to four bytes each, 4 MiB in all. That alone is under
             // the 5 MiB limit, so the refusal depends on the decoded sound being added to what
             // the load was already charged.
             return BundleBuilder()
                 .Asset("S", "AudioClip", "s.wav", testsupport::WavBytes(1, 8000, 1 << 20))
                 .Build();
         },
         5 * MiB, "S (s.wav): decoded sound needs 4194304 bytes"},
        {"mesh primitives sharing one index list",
         [] {
             // 64 primitives of 300000 indices make 19200000 indices, above 16 MiB (16777216) even
             // at one byte each. The expected text stops after "primitive " so that the test does
             // not fix which one crosses the limit.
             return BundleBuilder()
                 .Asset("M", "Mesh", "m.glb", GlbSharingIndices(64, 300000), true)
                 .Build();
         },
         16 * MiB, "M (m.glb): primitive "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AssetBundleLimits limits;
        limits.maxLoadBytes = c.maxLoadBytes;
        auto bundle = AssetBundle::LoadFromMemory(c.make(), limits);
        const std::string& error = bundle.error();
        if (*c.error == '\0') {
            ASSERT_TRUE(bundle) << error;
            continue;
        }
        EXPECT_FALSE(bundle);
        EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
        // A refusal must also quote the limit in force, so that a reader of the log can tell which
        // setting to raise.
        EXPECT_NE(error.find("memory limit of " + std::to_string(c.maxLoadBytes)),
                  std::string::npos)
            << "got: " << error;
    }
}

TEST(BundleMemory, AssetsNamingOneEntryEachGetItsBytes) {
    const Bytes text = testsupport::ToBytes("shared words");
    Json manifest = SharedTextManifest(3, "t.txt");
    manifest["assets"].push_back({{"name", "Pic"}, {"type", "Texture2D"}, {"path", "p.png"}});
    manifest["assets"].push_back({{"name", "Pic2"}, {"type", "Texture2D"}, {"path", "p.png"}});
    // The entries are added without assets of their own; the manifest built above is what names
    // them, three times for the text and twice for the picture.
    Bytes zip = BundleBuilder()
                    .Entry("t.txt", text, true)
                    .Entry("p.png", testsupport::PngBytes(2, 2, 9, 8, 7))
                    .Manifest(manifest)
                    .Build();
    auto loaded = AssetBundle::LoadFromMemory(zip);
    ASSERT_TRUE(loaded) << loaded.error();
    std::shared_ptr<AssetBundle> bundle = *loaded;
    std::vector<std::shared_ptr<TextAsset>> texts;
    for (const char* name : {"T0", "T1", "T2"}) {
        auto t = bundle->LoadAsset<TextAsset>(name);
        ASSERT_TRUE(t) << name;
        EXPECT_EQ(t->name, name);
        EXPECT_EQ(t->bytes, text) << name;
        texts.push_back(t);
    }
    // Equal bytes are not enough: the assets must be separate objects, or the clear() below would
    // empty them all.
    EXPECT_NE(texts[0], texts[2]);
    texts[0]->bytes.clear();  // one holder's change is not another's
    EXPECT_EQ(texts[2]->bytes, text);
    auto pic = bundle->LoadAsset<Texture2D>("Pic");
    auto pic2 = bundle->LoadAsset<Texture2D>("Pic2");
    ASSERT_TRUE(pic && pic2);
    EXPECT_EQ(pic->pixels(), pic2->pixels());
    // The first byte is the first colour value given to PngBytes, which rules out two pictures
    // that are equal but blank.
    EXPECT_EQ(pic->pixels()[0], 9);
}

TEST(BundleMemory, OversizedPicturesAreRefusedFromTheirHeader) {
    // A real 8 x 4 JPEG whose header is rewritten to claim 8192 x 8192. Its picture data stays
    // tiny, so the expected size can come from nowhere but the header.
    Bytes jpeg = testsupport::JpegBytes(8, 4);
    // The bound keeps i + 8, the last byte patched below, inside the file.
    for (std::size_t i = 0; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {  // start of frame: height, then width
            // After the two marker bytes come a two-byte length and a one-byte precision, so
            // height sits at i + 5 and width at i + 7. Both are big-endian: 0x20 0x00 is 8192.
            jpeg[i + 5] = jpeg[i + 7] = 0x20;
            jpeg[i + 6] = jpeg[i + 8] = 0x00;
            break;
        }
    }
    struct Picture {
        const char* what;
        Bytes bytes;
        std::uint64_t maxTextureBytes;
        const char* error;
    };
    // 8192 * 8192 * 4 is 268435456. The string is named because the table below keeps bare
    // pointers into it.
    const std::string over =
        "picture is 8192 x 8192, 268435456 bytes decoded, beyond the limit "
        "of 134217728";
    // The limit is inclusive: 64 * 64 * 4 = 16384 bytes load at a limit of 16384 and are refused
    // at 16383.
    const std::vector<Picture> pictures = {
        // 8 KB on disk, 256 MiB decoded.
        {"PNG of 8192 x 8192", testsupport::BlackPngBytes(8192, 8192), 128 * MiB, over.c_str()},
        {"JPEG header of 8192 x 8192", jpeg, 128 * MiB, over.c_str()},
        {"at the limit", testsupport::PngBytes(64, 64, 1, 2, 3), 64 * 64 * 4, ""},
        {"one byte over", testsupport::PngBytes(64, 64, 1, 2, 3), 64 * 64 * 4 - 1,
         "picture is 64 x 64, 16384 bytes decoded, beyond the limit of 16383"},
    };
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.what);
        AssetBundleLimits limits;
        limits.maxTextureBytes = p.maxTextureBytes;
        auto bundle = AssetBundle::LoadFromMemory(
            BundleBuilder().Asset("P", "Texture2D", "p", p.bytes).Build(), limits);
        const std::string& error = bundle.error();
        if (*p.error == '\0') {
            ASSERT_TRUE(bundle) << error;
            EXPECT_EQ((*bundle)->LoadAsset<Texture2D>("P")->width(), 64);
            continue;
        }
        EXPECT_FALSE(bundle);
        EXPECT_NE(error.find(std::string("P (p): ") + p.error), std::string::npos)
            << "got: " << error;
    }
    // Pins the default, which the cases above do not touch because they set their own limit.
    EXPECT_EQ(AssetBundleLimits().maxTextureBytes, 128 * MiB);
}

namespace {

// Runs `body` in a child process whose address space may grow by only `headroom` bytes, so
// an allocation the loader should never make fails there instead of taking the machine's
// memory. Returns the child's exit status: 4 when an exception left `body`, 128 + the signal
// when one ended it.
int InSmallAddressSpace(std::uint64_t headroom, const std::function<int()>& body) {
    // Read before the fork, so the child inherits the figure and need not open files once it is
    // limited.
    std::uint64_t vmKb = 0;
    std::ifstream status("/proc/self/status");
    // The prefix is seven characters long. stoull skips the blanks after it and stops at the unit,
    // which is kilobytes.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) vmKb = std::stoull(line.substr(7));
    pid_t pid = ::fork();
    if (pid == 0) {
        rlimit limit{};
        // RLIMIT_AS bounds address space, not memory in use, so a huge allocation fails at the
        // request even where the system would grant pages lazily.
        limit.rlim_cur = limit.rlim_max = vmKb * 1024 + headroom;
        // _exit skips exit handlers and the flushing of buffers copied from the parent, which
        // would otherwise print test output twice. Status 99 keeps a failed setup apart from the
        // results of `body`.
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(99);
        int code = 4;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    // A child killed by signal 9 gives 137, so a crash cannot pass for one of the small codes that
    // `body` returns.
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

// One gigabyte of zeros, about a megabyte deflated, that six TextAssets name (made once: it
// takes a second or two).
const Bytes& GigabyteBomb() {
    static const Bytes zip = SharedZeros(6, 1'000'000'000);
    return zip;
}

}  // namespace

// One gigabyte of zeros (about a megabyte deflated) named by six TextAssets: the default
// limits refuse it before the first byte is inflated.
TEST(BundleMemory, ASharedEntryBombIsRefusedAtTheDefaultsBeforeAnyInflation) {
    // Built here, in the parent, because the child's limit would leave too little room to make it.
    const Bytes& zip = GigabyteBomb();
    ASSERT_LT(zip.size(), 2 * MiB);
    auto load = [&zip]() -> int {
        auto bundle = AssetBundle::LoadFromMemory(zip);
        // Five copies of 1000000000 bytes make 5000000000, more than 32 bits can hold, so the
        // number in the text also shows that the sum does not wrap.
        if (bundle) return 2;
        return bundle.error().find(
                   "copying entries that several TextAssets name needs 5000000000 bytes, "
                   "more than") == std::string::npos
                   ? 3
                   : 0;
    };
#ifdef VELMORA_TEST_ASAN
    // Run in this process, the load proves the reason alone; that nothing was inflated first is
    // shown by the limited child below.
    EXPECT_EQ(load(), 0);  // the sanitizer's reserved shadow memory rules out a small limit
#else
    // Inflating the entry takes about four times this headroom, so a loader that tried it before
    // checking the budget would fail for another reason.
    EXPECT_EQ(InSmallAddressSpace(256 * MiB, load), 0)
        << "2: loaded, 3: another reason, 4: an exception left the loader";
#endif
}

TEST(BundleMemory, AnAllocationFailureIsALoadFailureWithAReason) {
#ifdef VELMORA_TEST_ASAN
    GTEST_SKIP() << "needs a small address space, which the address sanitizer cannot run in";
#else
    const Bytes& zip = GigabyteBomb();
    int status = InSmallAddressSpace(256 * MiB, [&zip]() -> int {
        AssetBundleLimits unlimited;
        // With the budget out of the way, the load goes on to the inflation, where the allocation
        // itself has to fail.
        unlimited.maxLoadBytes = std::numeric_limits<std::uint64_t>::max();
        auto bundle = AssetBundle::LoadFromMemory(zip, unlimited);
        if (bundle) return 2;
        // Compared whole: the failure must name the first asset and its entry, as other load
        // errors do.
        return bundle.error() == "T0 (z): out of memory" ? 0 : 3;
    });
    EXPECT_EQ(status, 0) << "2: loaded, 3: another reason, 4: an exception left the loader";
#endif
}
