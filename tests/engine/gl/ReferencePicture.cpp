/*
 * Decides whether a drawn frame is close enough to a stored PNG for a test to pass.
 * MatchesReference decodes the reference and hands both pictures to Compare, which averages each
 * down by four in both directions and then applies two limits, one on single shrunk pixels and one
 * on 2 x 2 windows of them. An environment variable turns the same call into a writer of
 * references, with no comparison at all. On a mismatch the drawn frame is saved beside the run.
 */
#include "ReferencePicture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/assets/ImageConversion.h"

namespace gltest {

namespace {

// A 180 x 320 frame shrinks to 45 x 80 = 3600 pixels, so 1.8 may be over the limit: one passes,
// two fail.
constexpr double kAllowedShare = 0.0005;  // of the shrunk pixels
constexpr int kPixelLimit = 8;
constexpr int kBlockLimit = 10;

// The environment variable wins over the root compiled in, so a built test can use another source
// tree.
std::filesystem::path ReferenceFolder() {
    const char* source = std::getenv("VELMORA_SOURCE_DIR");
    std::filesystem::path root = source ? source : VELMORA_GL_TEST_SOURCE_ROOT;
    return root / "tests" / "engine" / "gl" / "references";
}

// Expects four bytes per pixel in rgba. A path that cannot be opened gives false, as the stream is
// then already in a failed state.
bool WritePng(const Picture& picture, const std::filesystem::path& path) {
    engine::Texture2D texture(picture.width, picture.height);
    texture.pixels() = picture.rgba;
    auto png = engine::ImageConversion::EncodeToPNG(texture);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

}  // namespace

// Averaging 4 x 4 blocks evens out small differences along edges. Up to three columns at the right
// and rows at the bottom are dropped when a side is no multiple of 4.
Picture Shrink4(const Picture& picture) {
    Picture small;
    small.width = picture.width / 4;
    small.height = picture.height / 4;
    small.rgba.resize(static_cast<size_t>(small.width) * static_cast<size_t>(small.height) * 4);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 4; ++dy)
                    for (int dx = 0; dx < 4; ++dx)
                        sum += picture.at(x * 4 + dx, y * 4 + dy)[c];
                // Adding 8 rounds to nearest: a sum of 24 gives 2, not 1. The largest sum, 16 *
                // 255, still gives 255.
                small.rgba[(static_cast<size_t>(y) * static_cast<size_t>(small.width) +
                            static_cast<size_t>(x)) *
                               4 +
                           static_cast<size_t>(c)] = static_cast<std::uint8_t>((sum + 8) / 16);
            }
    return small;
}

Verdict Compare(const Picture& actual, const Picture& reference) {
    // Must come first: the loops below index both pictures by the first one's size.
    if (actual.width != reference.width || actual.height != reference.height)
        return {false, "size " + std::to_string(actual.width) + " x " +
                           std::to_string(actual.height) + ", reference " +
                           std::to_string(reference.width) + " x " +
                           std::to_string(reference.height)};
    const Picture a = Shrink4(actual), b = Shrink4(reference);
    int over = 0, worstX = -1, worstY = -1, worst = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            // The worst of the four channels counts, alpha included.
            int d = 0;
            for (int c = 0; c < 4; ++c)
                d = std::max(d, std::abs(a.at(x, y)[c] - b.at(x, y)[c]));
            if (d > kPixelLimit) ++over;
            if (d > worst) {
                worst = d;
                worstX = x;
                worstY = y;
            }
        }
    const double share = a.width * a.height > 0 ? double(over) / (a.width * a.height) : 0.0;
    if (share > kAllowedShare)
        return {false, std::to_string(over) + " of " + std::to_string(a.width * a.height) +
                           " shrunk pixels differ by more than " + std::to_string(kPixelLimit) +
                           " (worst " + std::to_string(worst) + " at " +
                           std::to_string(worstX * 4) + ", " + std::to_string(worstY * 4) + ")"};
    // Every 2 x 2 window of the shrunk pictures, so a small shape that moved cannot hide in the
    // allowed share.
    for (int y = 0; y + 1 < a.height; ++y)
        for (int x = 0; x + 1 < a.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sa = 0, sb = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        sa += a.at(x + dx, y + dy)[c];
                        sb += b.at(x + dx, y + dy)[c];
                    }
                // Compares sums of four, so the limit is 40: one pixel off by 41 fails even if its
                // three neighbours match. Differences of opposite sign cancel out.
                if (std::abs(sa - sb) > kBlockLimit * 4)
                    return {false, "the 2 x 2 block at " + std::to_string(x * 4) + ", " +
                                       std::to_string(y * 4) + " differs by " +
                                       std::to_string(std::abs(sa - sb) / 4.0) + " in channel " +
                                       std::to_string(c)};
            }
    return {true, ""};
}

Verdict MatchesReference(const Picture& actual, const std::string& name) {
    const auto path = ReferenceFolder() / (name + ".png");
    const char* update = std::getenv("VELMORA_UPDATE_REFERENCES");
    // Only the exact value "1" rewrites the reference; the test then passes on whatever was drawn.
    if (update && std::string(update) == "1") {
        if (!WritePng(actual, path)) return {false, "could not write " + path.string()};
        return {true, ""};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {false, "no reference " + path.string() +
                           " (VELMORA_UPDATE_REFERENCES=1 writes it from this frame)"};
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    auto texture = engine::ImageConversion::Decode(bytes, 4096);
    if (!texture) return {false, path.string() + ": " + texture.error()};
    Picture reference{(*texture)->width(), (*texture)->height(), (*texture)->pixels()};
    Verdict verdict = Compare(actual, reference);
    if (!verdict.same) {
        const auto seen = std::filesystem::current_path() / ("gl-" + name + ".actual.png");
        verdict.why += WritePng(actual, seen) ? "; the frame is in " + seen.string() : "";
    }
    return verdict;
}

}  // namespace gltest
