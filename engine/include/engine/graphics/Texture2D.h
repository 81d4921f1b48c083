#pragma once
// A picture in memory: RGBA8 rows, top row first. PNG and JPEG files become textures (and
// textures PNG files) through engine/assets/ImageConversion.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class Engine;

class Texture2D : public Asset {
  public:
    Texture2D(int width, int height);

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] std::vector<uint8_t>& pixels() { return pixels_; }
    [[nodiscard]] const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Code that changes the pixels of a texture already shown calls Apply(), so a render device
    // that keeps an uploaded copy (by instance id and version) uploads it again.
    void Apply() { ++version_; }
    [[nodiscard]] uint64_t version() const { return version_; }

  protected:
    void ReleaseData() override;

  private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 0;
};

class ScreenCapture {
  public:
    // The last frame drawn, from the engine's frame source; without one (no render device), or
    // when it has no picture yet, an honest blank frame of the screen's size: opaque black.
    [[nodiscard]] static std::unique_ptr<Texture2D> CaptureScreenshotAsTexture();

    // Gives the last drawn frame, or null when there is none. The render layer sets it on the
    // engine it draws for (engine/render/RenderDevice.h); null removes it.
    using FrameSource = std::function<std::unique_ptr<Texture2D>()>;
    static void SetFrameSource(Engine& engine, FrameSource source);
};

}  // namespace engine
