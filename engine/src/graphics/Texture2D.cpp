#include "engine/graphics/Texture2D.h"

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"

namespace engine {

Texture2D::Texture2D(int w, int h)
    : width_(w > 0 ? w : 0),
      height_(h > 0 ? h : 0),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {}

void Texture2D::ReleaseData() {
    std::vector<uint8_t>().swap(pixels_);
    width_ = height_ = 0;
}

namespace {
// One engine's frame source, kept as its service so it goes with the engine.
struct FrameSourceService {
    ScreenCapture::FrameSource source;
};
}  // namespace

void ScreenCapture::SetFrameSource(Engine& engine, FrameSource source) {
    if (!source) {
        engine.services().Remove<FrameSourceService>();
        return;
    }
    engine.services().Add(
        std::make_unique<FrameSourceService>(FrameSourceService{std::move(source)}));
}

std::unique_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture() {
    if (Engine::HasCurrent()) {
        if (auto* s = Engine::Current().services().Find<FrameSourceService>()) {
            if (auto frame = s->source()) return frame;
        }
    }
    auto tex = std::make_unique<Texture2D>(Screen::width(), Screen::height());
    // Opaque black: what a frame with nothing drawn looks like.
    auto& px = tex->pixels();
    for (size_t i = 3; i < px.size(); i += 4)
        px[i] = 255;
    return tex;
}

}  // namespace engine
