#pragma once
// The live picture of one device camera. Opened at a requested size; while it plays it takes the
// camera's frames once per engine frame (a frame pump). Like a real camera it reports a small
// placeholder size (16 x 16) until the first real frame has arrived.
//
//   auto tex = std::make_shared<CameraTexture>(device, 1920, 1080, 30);
//   if (auto played = tex->Play(); !played) Log::Error(played.error());
//   ... once tex->width() >= 100: tex->texture() is the picture, tex->GetPixels() a copy.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/CameraDevices.h"
#include "engine/core/Result.h"
#include "engine/graphics/Texture2D.h"

namespace engine::camera {

enum class FilterMode { Point, Bilinear, Trilinear };

// One delivered picture, RGBA8 rows as delivered, shared: the camera never writes into it again
// (a later picture goes into a new buffer, or into an old one nobody else holds any more). A
// decoder on another thread may keep it without a copy.
struct SharedFrame {
    std::shared_ptr<const std::vector<std::uint8_t>> rgba;
    int width = 0;
    int height = 0;
    [[nodiscard]] explicit operator bool() const { return rgba != nullptr; }
};

class CameraTexture {
  public:
    // The placeholder side a camera reports before its first frame.
    static constexpr int kPlaceholderSize = 16;

    CameraTexture(CameraDevice device, int requestedWidth, int requestedHeight, int requestedFps);
    ~CameraTexture();
    CameraTexture(const CameraTexture&) = delete;
    CameraTexture& operator=(const CameraTexture&) = delete;

    // Opens the camera through the engine's platform and starts taking frames. Playing already
    // is success. Fails with the platform's line.
    Result<void> Play();
    // Stops taking frames and closes the camera; the last picture stays.
    void Stop();
    [[nodiscard]] bool isPlaying() const { return stream_ != nullptr; }

    [[nodiscard]] const CameraDevice& device() const { return device_; }
    [[nodiscard]] const std::string& deviceName() const { return device_.name; }
    [[nodiscard]] int requestedWidth() const { return requestedWidth_; }
    [[nodiscard]] int requestedHeight() const { return requestedHeight_; }
    [[nodiscard]] int requestedFps() const { return requestedFps_; }
    FilterMode filterMode = FilterMode::Bilinear;

    // The size the camera reports: 16 x 16 before the first frame of each Play (and before
    // playing at all), the last frame's afterwards (after Stop too).
    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;
    // The camera's sensor rotation in degrees and its row order (see CameraDevice).
    [[nodiscard]] int videoRotationAngle() const { return device_.rotation; }
    [[nodiscard]] bool videoVerticallyMirrored() const { return device_.verticallyMirrored; }
    // Whether a new frame arrived in the current engine frame.
    [[nodiscard]] bool didUpdateThisFrame() const;
    // Frames taken since the texture was made.
    [[nodiscard]] std::uint64_t frameCount() const { return frames_; }

    // The picture as shown: the same Texture2D for as long as the size stays (Apply()d when a
    // new picture arrives); a new one when the size changes. A 16 x 16 black one before the
    // first frame; a camera started again keeps showing its last picture until it delivers.
    [[nodiscard]] const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    // A copy of the current picture of width() x height(), RGBA8, rows as delivered: what a
    // decoder on another thread may keep. Opaque black while the placeholder size is reported.
    [[nodiscard]] std::vector<std::uint8_t> GetPixels() const;
    // The last delivered picture without a copy; empty while the placeholder size is reported.
    [[nodiscard]] SharedFrame frame() const;

    // Takes a new frame from the stream if one is due (the frame pump calls it; tests may).
    void Pump();

  private:
    std::vector<std::uint8_t> TakeFreeBuffer();

    CameraDevice device_;
    int requestedWidth_, requestedHeight_, requestedFps_;
    std::unique_ptr<ICameraStream> stream_;
    std::shared_ptr<Texture2D> texture_;
    CameraFrame frame_;
    SharedFrame shared_;  // the texture's picture as handed out
    // The buffers handed out, kept to draw a later picture into once nobody else holds them.
    std::vector<std::shared_ptr<std::vector<std::uint8_t>>> handedOut_;
    std::uint64_t frames_ = 0;
    std::uint64_t lastFrameUpdated_ = UINT64_MAX;
    int pump_ = -1;
    Engine* pumpEngine_ = nullptr;
    std::shared_ptr<const bool> engineAlive_;
    std::uint64_t content_ = 0;  // the frame whose pixels the texture holds
    bool real_ = false;          // a real frame arrived
};

}  // namespace engine::camera
