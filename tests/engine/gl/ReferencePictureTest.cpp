// The tolerance of the reference pictures: it lets through what differs between rasteriser
// versions (a pixel here and there, a level or two of rounding) and catches what a fault makes
// (a shape moved or turned, a picture upside down, a wrong colour).
#include <gtest/gtest.h>

#include <functional>

#include "ReferencePicture.h"

namespace gltest {
namespace {

constexpr int kW = 180, kH = 320;

Picture Filled(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Picture p{kW, kH, {}};
    for (int i = 0; i < kW * kH; ++i)
        p.rgba.insert(p.rgba.end(), {r, g, b, 255});
    return p;
}

void Paint(Picture& p, int x0, int y0, int x1, int y1, std::uint8_t r, std::uint8_t g,
           std::uint8_t b) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            auto* px = const_cast<std::uint8_t*>(p.at(x, y));
            px[0] = r;
            px[1] = g;
            px[2] = b;
        }
}

// A dark picture with a white bar in its upper half and a small red square.
Picture Scene() {
    Picture p = Filled(20, 30, 40);
    Paint(p, 40, 60, 140, 120, 255, 255, 255);
    Paint(p, 100, 250, 108, 258, 255, 0, 0);
    return p;
}

struct Case {
    const char* name;
    std::function<void(Picture&)> change;
    bool same;
};

TEST(ReferencePicture, PassesRasteriserNoiseAndCatchesFaults) {
    const Case cases[] = {
        {"identical", [](Picture&) {}, true},
        {"every channel off by 3",
         [](Picture& p) {
             for (auto& v : p.rgba)
                 v = static_cast<std::uint8_t>(v > 250 ? v - 3 : v + 3);
         },
         true},
        {"one stray pixel", [](Picture& p) { Paint(p, 7, 9, 8, 10, 255, 255, 255); }, true},
        {"the bar one pixel lower", [](Picture& p) { Paint(p, 40, 120, 140, 121, 255, 255, 255); },
         false},
        {"the small square moved by 8",
         [](Picture& p) {
             Paint(p, 100, 250, 108, 258, 20, 30, 40);
             Paint(p, 108, 250, 116, 258, 255, 0, 0);
         },
         false},
        {"the square green", [](Picture& p) { Paint(p, 100, 250, 108, 258, 0, 255, 0); }, false},
        {"upside down",
         [](Picture& p) {
             Picture flipped = p;
             for (int y = 0; y < kH; ++y)
                 std::copy(p.at(0, kH - 1 - y), p.at(0, kH - 1 - y) + kW * 4,
                           const_cast<std::uint8_t*>(flipped.at(0, y)));
             p = flipped;
         },
         false},
        {"everything a little brighter",
         [](Picture& p) {
             for (auto& v : p.rgba)
                 v = static_cast<std::uint8_t>(v > 243 ? 255 : v + 12);
         },
         false},
    };
    const Picture reference = Scene();
    for (const auto& c : cases) {
        Picture actual = Scene();
        c.change(actual);
        const Verdict v = Compare(actual, reference);
        EXPECT_EQ(v.same, c.same) << c.name << ": " << v.why;
    }
}

TEST(ReferencePicture, DifferentSizesDiffer) {
    Picture small{kW / 2, kH / 2, {}};
    small.rgba.assign(static_cast<size_t>(kW / 2 * kH / 2 * 4), 0);
    const Verdict v = Compare(small, Scene());
    EXPECT_FALSE(v.same);
    EXPECT_NE(v.why.find("size"), std::string::npos) << v.why;
}

TEST(ReferencePicture, ShrinkAveragesFourByFourBlocks) {
    Picture p{8, 4, std::vector<std::uint8_t>(8 * 4 * 4, 0)};
    // The left block: half of its pixels white.
    Paint(p, 0, 0, 4, 2, 255, 255, 255);
    const Picture s = Shrink4(p);
    ASSERT_EQ(s.width, 2);
    ASSERT_EQ(s.height, 1);
    EXPECT_EQ(s.at(0, 0)[0], 128);
    EXPECT_EQ(s.at(1, 0)[0], 0);
}

}  // namespace
}  // namespace gltest
