/*
 * Holds an image in memory at four bytes per pixel, writes it out as PNG bytes, and makes an
 * opaque black one of the screen's size.
 */
#include "engine/Texture2D.h"

#include <stb/stb_image_write.h>

#include "engine/Screen.h"

namespace engine {

// A negative size becomes 0. The buffer is sized from the clamped members, so they must be
// declared before pixels_; 2 by 3 gives 24 zero bytes.
Texture2D::Texture2D(int w, int h)
    : width_(w > 0 ? w : 0),
      height_(h > 0 ? h : 0),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<uint8_t> out;
    if (width_ == 0 || height_ == 0) return out;
    // Appends each piece it is handed, so the encoder may deliver the file in several calls.
    auto write = [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<uint8_t>*>(ctx);
        auto* p = static_cast<uint8_t*>(data);
        v->insert(v->end(), p, p + size);
    };
    stbi_write_png_to_func(write, &out, width_, height_, 4, pixels_.data(), width_ * 4);
    return out;
}

std::unique_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture() {
    auto tex = std::make_unique<Texture2D>(Screen::width(), Screen::height());
    // Opaque black: what a frame with nothing drawn looks like.
    auto& px = tex->pixels();
    for (size_t i = 3; i < px.size(); i += 4)
        px[i] = 255;
    return tex;
}

}  // namespace engine
