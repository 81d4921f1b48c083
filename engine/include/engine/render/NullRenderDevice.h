#pragma once
// The device of tests and of headless runs that draw nothing: it keeps the frames it is given
// (copies of their descriptions) and draws none of them. Its picture is the clear colour of
// the frame's main camera over the whole screen (opaque black without a camera, or when that
// camera clears nothing): enough for a screenshot path to be exercised end to end, not a
// rendering.
#include <cstddef>
#include <deque>

#include "engine/render/RenderDevice.h"

namespace engine::render {

class NullRenderDevice final : public RenderDevice {
  public:
    // Keeps the last `keep` frames (at least 1).
    explicit NullRenderDevice(std::size_t keep = 8) : keep_(keep > 0 ? keep : 1) {}

    [[nodiscard]] std::string name() const override { return "null"; }
    Result<void> BeginFrame(int width, int height) override;
    Result<FrameStatistics> Render(const FrameDescription& frame) override;
    [[nodiscard]] bool canReadPixels() const override { return true; }
    Result<std::unique_ptr<Texture2D>> ReadPixels() override;

    // Frames rendered so far, and the last ones kept, oldest first.
    [[nodiscard]] std::size_t framesRendered() const { return rendered_; }
    [[nodiscard]] const std::deque<FrameDescription>& frames() const { return frames_; }
    // The last frame rendered; null before the first.
    [[nodiscard]] const FrameDescription* lastFrame() const {
        return frames_.empty() ? nullptr : &frames_.back();
    }
    // How many BeginFrame calls came without a Render after them (a fault of the caller).
    [[nodiscard]] int unmatchedBegins() const { return unmatched_; }

  private:
    std::size_t keep_;
    std::size_t rendered_ = 0;
    std::deque<FrameDescription> frames_;
    int width_ = 0, height_ = 0;
    bool begun_ = false;
    int unmatched_ = 0;
};

}  // namespace engine::render
