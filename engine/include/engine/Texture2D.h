#pragma once
// A picture in memory: RGBA8 rows, top row first.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/MemoryBudget.h"

namespace engine {

class Texture2D : public Asset {
  public:
    Texture2D(int width, int height);

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] std::vector<uint8_t>& pixels() { return pixels_; }
    [[nodiscard]] const std::vector<uint8_t>& pixels() const { return pixels_; }

    [[nodiscard]] std::vector<uint8_t> EncodeToPNG() const;

    // The most one picture may take as RGBA8 unless a caller says otherwise: 8192 x 4096.
    static constexpr std::uint64_t kDefaultMaxDecodedBytes = 128ull << 20;

    // Decodes a PNG or JPEG picture (told apart by their signatures) into RGBA8. Null with
    // `error` set when the bytes are neither, are damaged, a side exceeds `maxDimension`, or
    // the decoded pixels would exceed kDefaultMaxDecodedBytes (judged from the header).
    static std::shared_ptr<Texture2D> Decode(std::span<const uint8_t> bytes, int maxDimension,
                                             std::string& error);
    // As above; also refuses a picture of more than `maxDecodedBytes` as RGBA8, and charges its
    // pixels to `budget` before decoding. Both are judged from the header alone.
    static std::shared_ptr<Texture2D> Decode(std::span<const uint8_t> bytes, int maxDimension,
                                             std::uint64_t maxDecodedBytes, MemoryBudget& budget,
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
