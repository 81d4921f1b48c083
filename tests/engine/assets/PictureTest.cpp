/*
 * Checks pictures from encoded bytes to what a UI image shows: PNG and JPEG decoding, sprites cut
 * from a texture, and an image whose sprite is destroyed. Refusals come back as error texts in the
 * result, and for sprites the test also proves that nothing is logged. The helpers make the input
 * in memory, so no picture files are needed.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include "engine/assets/ImageConversion.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture2D.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

// 37 and 256 share no factor, so the first 256 bytes all differ (0, 37, 74, ...). The 7 x 5
// texture has 140 bytes, so one that is lost or moved shows up in a comparison.
std::shared_ptr<Texture2D> Gradient(int w, int h) {
    auto t = std::make_shared<Texture2D>(w, h);
    auto& px = t->pixels();
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<uint8_t>((i * 37) % 256);
    return t;
}

std::vector<uint8_t> Jpeg(int w, int h) {
    std::vector<uint8_t> rgb(static_cast<size_t>(w * h * 3), 128), out;
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) {
            // The writer hands over its output in pieces, so each call must append.
            auto* v = static_cast<std::vector<uint8_t>*>(ctx);
            v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, w, h, 3, rgb.data(), 90);
    return out;
}

}  // namespace

TEST(Pictures, PngEncodesAndDecodesToTheSamePixels) {
    // Alpha varies like the other channels, so a codec that dropped it or multiplied colours by it
    // would fail the comparison.
    auto original = Gradient(7, 5);
    const std::vector<uint8_t> png = engine::ImageConversion::EncodeToPNG(*original);
    auto decoded = ImageConversion::Decode(png, 8192);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ((*decoded)->width(), 7);
    EXPECT_EQ((*decoded)->height(), 5);
    EXPECT_EQ((*decoded)->pixels(), original->pixels());
}

// JPEG is lossy, so the good picture is checked by its size and not by its pixels.
TEST(Pictures, JpegDecodesAndDamagedOrHugePicturesAreRefused) {
    auto jpeg = ImageConversion::Decode(Jpeg(16, 9), 8192);
    ASSERT_TRUE(jpeg) << jpeg.error();
    EXPECT_EQ((*jpeg)->width(), 16);
    EXPECT_EQ((*jpeg)->height(), 9);

    std::vector<uint8_t> png = ImageConversion::EncodeToPNG(*Gradient(20, 20));
    // Half a PNG still starts with a valid signature, so it gets further into the decoder than the
    // three stray bytes do.
    std::vector<uint8_t> cut(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    const std::vector<std::vector<uint8_t>> bad = {{}, {1, 2, 3}, cut};
    for (const auto& bytes : bad) {
        auto decoded = ImageConversion::Decode(bytes, 8192);
        EXPECT_FALSE(decoded);
        EXPECT_FALSE(decoded.error().empty());
    }
    EXPECT_FALSE(ImageConversion::Decode(png, 10));  // 20 x 20 is over a limit of 10
}

TEST(Pictures, ASpriteCoversTheWholeTextureWithItsPivot) {
    auto texture = Gradient(64, 32);
    auto made = Sprite::Create(texture, Rect(0, 0, 64, 32), Vector2(0, 0));
    ASSERT_TRUE(made) << made.error();
    const auto& sprite = *made;
    EXPECT_EQ(sprite->texture(), texture);
    EXPECT_EQ(sprite->rect(), Rect(0, 0, 64, 32));
    EXPECT_EQ(sprite->pivotPixels().x, 0);
    // The pivot is given as a fraction of the rectangle and kept in pixels: 0.5 of 64 x 32 is (32,
    // 16).
    auto centred = Sprite::Create(texture, Rect(0, 0, 64, 32), Vector2(0.5f, 0.5f));
    ASSERT_TRUE(centred) << centred.error();
    EXPECT_FLOAT_EQ((*centred)->pivotPixels().x, 32);
    EXPECT_FLOAT_EQ((*centred)->pivotPixels().y, 16);

    struct Bad {
        std::shared_ptr<Texture2D> texture;
        Rect rect;
        float pixelsPerUnit;
        const char* reason;
    };
    // One pixel too wide and zero width give the same reason, so an empty rectangle counts as
    // outside.
    const Bad bad[] = {
        {texture, Rect(0, 0, 65, 32), 100, "Sprite rectangle lies outside its 64 x 32 texture"},
        {texture, Rect(0, 0, 0, 32), 100, "Sprite rectangle lies outside its 64 x 32 texture"},
        {nullptr, Rect(0, 0, 1, 1), 100, "Sprite needs a texture"},
        {texture, Rect(0, 0, 1, 1), 0, "Sprite pixels per unit must be above zero"},
    };
    LogCapture log;
    for (const Bad& b : bad) {
        auto refused = Sprite::Create(b.texture, b.rect, Vector2(), b.pixelsPerUnit);
        EXPECT_FALSE(refused) << b.reason;
        EXPECT_EQ(refused.error(), b.reason);
    }
    EXPECT_EQ(log.entries().size(), 0u) << "the caller decides what to log";
}

TEST(Pictures, AnImageShowsNothingOnceItsSpriteIsDestroyed) {
    Engine eng;
    auto* image = GameObject::Create("Thumb")->AddComponent<Image>();
    std::shared_ptr<Sprite> sprite =
        Sprite::Create(Gradient(4, 4), Rect(0, 0, 4, 4), Vector2()).value();
    image->sprite = sprite;
    EXPECT_EQ(image->activeSprite(), sprite.get());
    // The test still holds the sprite, so the object itself lives on. The image must notice the
    // destroyed state and cannot rely on the pointer expiring.
    sprite->DestroyAsset();
    EXPECT_EQ(image->activeSprite(), nullptr);
    EXPECT_FALSE(sprite->texture());
}
