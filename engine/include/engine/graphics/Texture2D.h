#pragma once
// A picture in memory: RGBA8 rows, top row first.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class Texture2D : public Asset {
  public:
    Texture2D(int width, int height);

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] std::vector<uint8_t>& pixels() { return pixels_; }
    [[nodiscard]] const std::vector<uint8_t>& pixels() const { return pixels_; }

    [[nodiscard]] std::vector<uint8_t> EncodeToPNG() const;

    // Decodes a PNG or JPEG picture (told apart by their signatures) into RGBA8. Null with
    // `error` set when the bytes are neither, are damaged, or a side exceeds `maxDimension`.
    static std::shared_ptr<Texture2D> Decode(std::span<const uint8_t> bytes, int maxDimension,
                                             std::string& error);

  protected:
    void ReleaseData() override;

  private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

class ScreenCapture {
  public:
    // Until the engine draws, the capture is an honest blank frame of the screen's size.
    [[nodiscard]] static std::unique_ptr<Texture2D> CaptureScreenshotAsTexture();
};

}  // namespace engine
