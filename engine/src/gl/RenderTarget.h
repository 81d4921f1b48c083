#pragma once
// A framebuffer of the device's own: colour and depth, multisampled when asked (the sample
// count clamped to what the driver allows), resolved into a single-sample colour texture that
// can be read back or sampled by a later pass.
#include <cstdint>
#include <vector>

#include "engine/core/Result.h"
#include "gl/Gl.h"

namespace engine::gl {

class RenderTarget {
  public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // (Re)creates the buffers when the size or the sample count changed.
    [[nodiscard]] Result<void> Ensure(int width, int height, int samples);
    // Binds the framebuffer drawn into.
    void BindForDrawing() const;
    // Multisampled: copies the samples into the resolved texture. Single-sample: nothing to do.
    void Resolve() const;
    // Copies the resolved picture into the rectangle of framebuffer `fbo`, filtered.
    void BlitTo(GLuint fbo, int x, int y, int width, int height) const;
    // The resolved picture as RGBA8 rows, top row first.
    [[nodiscard]] std::vector<std::uint8_t> ReadPixels() const;

    [[nodiscard]] GLuint colorTexture() const { return resolveColor_; }
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] int samples() const { return samples_; }

  private:
    void Release();

    int width_ = 0, height_ = 0, samples_ = -1;
    GLuint drawFbo_ = 0, drawColor_ = 0, drawDepth_ = 0;  // multisampled only
    GLuint resolveFbo_ = 0, resolveColor_ = 0, resolveDepth_ = 0;
};

}  // namespace engine::gl
