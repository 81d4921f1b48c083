// Every QR picture of the demo reads back to the text its index names, as printed, turned a
// quarter round, and inverted (light on dark).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/ImageConversion.h"
#include "engine/core/Engine.h"
#include "zorv/QRCodes/QRReader.h"

namespace {

namespace fs = std::filesystem;
using ZORV::QRCodes::QRReader;

// VELMORA_DEMO_DIR has to be defined at compile time, as the path is read from the source tree of
// the demo and not searched for.
const fs::path kQRDir = fs::path(VELMORA_DEMO_DIR) / "qr";

std::shared_ptr<engine::Texture2D> Load(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    auto texture = engine::ImageConversion::Decode(bytes, 4096);
    EXPECT_TRUE(texture) << file << ": " << (texture ? "" : texture.error());
    // A file that cannot be decoded is recorded as a failure but does not stop the test here, so
    // the caller must check for null before using the picture.
    return texture ? *texture : nullptr;
}

std::shared_ptr<engine::Texture2D> QuarterTurned(const engine::Texture2D& t) {
    // Width and height swap. The pixel at column x, row y moves to row x, column height - 1 - y:
    // in a picture 3 wide and 2 high, (2, 0) goes to row 2, column 1.
    auto out = std::make_shared<engine::Texture2D>(t.height(), t.width());
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x)
            for (int c = 0; c < 4; ++c)
                out->pixels()[((x * out->width()) + (t.height() - 1 - y)) * 4 + c] =
                    t.pixels()[(y * t.width() + x) * 4 + c];
    return out;
}

std::shared_ptr<engine::Texture2D> Inverted(const engine::Texture2D& t) {
    auto out = std::make_shared<engine::Texture2D>(t.width(), t.height());
    out->pixels() = t.pixels();
    // Steps over four bytes per pixel and flips the first three, so 0 becomes 255. The fourth,
    // alpha, stays, since flipping it would make an opaque picture transparent.
    for (std::size_t i = 0; i < out->pixels().size(); i += 4)
        for (int c = 0; c < 3; ++c)
            out->pixels()[i + c] = static_cast<std::uint8_t>(255 - out->pixels()[i + c]);
    return out;
}

std::optional<std::string> Decode(engine::Engine& eng, const engine::Texture2D& texture) {
    auto decoded = QRReader(true, true).DecodeAsync(&texture);
    // First the background work is waited for, then up to ten frames are run so that the finished
    // result can arrive. The texture is passed by address and must outlive the decoding.
    engine::BackgroundWork::WaitForWorkers();
    eng.RunUntil([&] { return decoded->done(); }, 10);
    // Unfinished work and a picture without a readable code both come back empty.
    if (!decoded->done() || !decoded->result()) return std::nullopt;
    return *decoded->result();
}

}  // namespace

TEST(DemoQR, EveryPictureReadsBackUprightTurnedAndInverted) {
    std::ifstream in(kQRDir / "index.json");
    ASSERT_TRUE(in) << "no index in " << kQRDir;
    const auto index = nlohmann::json::parse(in);
    ASSERT_TRUE(index.is_object());
    ASSERT_FALSE(index.empty());
    // Every code the demo catalogue serves has a picture.
    std::ifstream codesFile(fs::path(VELMORA_DEMO_DIR) / "catalogue" / "codes.json");
    const auto codes = nlohmann::json::parse(codesFile);
    for (const auto& [code, _] : codes.items()) {
        bool pictured = false;
        // The index maps a file name to its text, so finding a code means searching the values.
        for (const auto& [file, text] : index.items())
            pictured = pictured || text == code;
        EXPECT_TRUE(pictured) << "no QR picture for the demo code " << code;
    }
    engine::Engine eng;
    for (const auto& [file, text] : index.items()) {
        auto picture = Load(kQRDir / file);
        // Stops here on null, because the lines below dereference the picture. An empty result
        // from Decode differs from every string, so an unread code fails the comparison.
        ASSERT_TRUE(picture) << file;
        const std::string expected = text.get<std::string>();
        EXPECT_EQ(Decode(eng, *picture), expected) << file;
        EXPECT_EQ(Decode(eng, *QuarterTurned(*picture)), expected) << file << " turned";
        EXPECT_EQ(Decode(eng, *Inverted(*picture)), expected) << file << " inverted";
    }
}
