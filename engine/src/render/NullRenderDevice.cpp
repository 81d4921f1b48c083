/*
 * Takes frames without drawing them: it checks the call order, keeps copies of the latest frames
 * and answers a pixel read with one flat colour. BeginFrame stores the size and sets begun_,
 * Render needs that flag and uses it up, and ReadPixels takes its colour from the last frame's
 * main camera.
 */
#include "engine/render/NullRenderDevice.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {
// Rounds to the nearest step: 0.5 gives 127.5 and so 128.
uint8_t Channel(float v) {
    if (!(v > 0)) return 0;  // NaN too
    if (v >= 1) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}
}  // namespace

Result<void> NullRenderDevice::BeginFrame(int width, int height) {
    if (width <= 0 || height <= 0)
        return Fail("screen size " + std::to_string(width) + " x " + std::to_string(height) +
                    " has no pixels");
    // A second BeginFrame with no Render between is counted, not refused.
    if (begun_) ++unmatched_;
    width_ = width;
    height_ = height;
    begun_ = true;
    return Ok();
}

Result<FrameStatistics> NullRenderDevice::Render(const FrameDescription& frame) {
    if (!begun_) return Fail("Render without BeginFrame");
    begun_ = false;
    frames_.push_back(frame);
    // Trimmed after the push, so the oldest frames go first.
    while (frames_.size() > keep_)
        frames_.pop_front();
    ++rendered_;
    FrameStatistics stats;
    for (const CameraEntry& c : frame.cameras)
        if (c.targetTexture >= 0) ++stats.renderTargets;
    return stats;
}

Result<std::unique_ptr<Texture2D>> NullRenderDevice::ReadPixels() {
    const FrameDescription* f = lastFrame();
    if (!f) return Fail("the null device has rendered no frame yet");
    Color c = Color::black();
    if (const CameraEntry* cam = f->mainCamera();
        cam && (cam->clear == ClearMode::SolidColor || cam->clear == ClearMode::Skybox))
        c = cam->clearColor;
    // The size is that of the latest successful BeginFrame, while the colour comes from the stored
    // frame.
    auto tex = std::make_unique<Texture2D>(width_, height_);
    // The screen is opaque whatever the clear colour's alpha.
    const uint8_t px[4] = {Channel(c.r), Channel(c.g), Channel(c.b), 255};
    auto& p = tex->pixels();
    for (size_t i = 0; i + 3 < p.size(); i += 4)
        std::copy(px, px + 4, p.begin() + static_cast<std::ptrdiff_t>(i));
    return tex;
}

}  // namespace engine::render
