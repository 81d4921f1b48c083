#pragma once
// Draws frame descriptions: every camera's pass into its target, then the frame's resolve.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Result.h"
#include "engine/render/FrameDescription.h"
#include "gl/GpuCache.h"
#include "gl/RenderTarget.h"
#include "gl/Shaders.h"
#include "gl/UIPass.h"

namespace engine::gl {

class FrameRenderer {
  public:
    explicit FrameRenderer(int samples) : samples_(samples) {}
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    [[nodiscard]] Result<void> Init();
    // Sizes the frame's framebuffer.
    [[nodiscard]] Result<void> Begin(int width, int height);
    [[nodiscard]] Result<render::FrameStatistics> Draw(const render::FrameDescription& frame);

    // The last frame into the default framebuffer, scaled to fit and centred on black.
    void Present(int drawableWidth, int drawableHeight) const;
    // The last frame as RGBA8 rows, top row first (waits for the GPU).
    [[nodiscard]] std::vector<std::uint8_t> ReadPixels() const { return frame_.ReadPixels(); }
    // The render texture of that id as drawn last; null when no frame had it.
    [[nodiscard]] const RenderTarget* renderTexture(std::uint64_t id) const;
    [[nodiscard]] int width() const { return frame_.width(); }
    [[nodiscard]] int height() const { return frame_.height(); }
    [[nodiscard]] int samples() const;
    [[nodiscard]] const GpuCache& cache() const { return cache_; }

  private:
    struct Light {
        Vector3 direction{0, -1, 0};
        Color color = Color::black();  // colour times intensity; black: none
    };
    void DrawPass(const render::FrameDescription& frame, const render::CameraEntry& camera,
                  const RenderTarget& target, const Light& light, render::FrameStatistics& stats);
    void DrawItem(const render::FrameDescription& frame, const render::DrawItem& item,
                  const Matrix4x4& viewProjection, const Vector3& cameraPosition,
                  const RenderTarget& target, const Light& light, render::FrameStatistics& stats);
    [[nodiscard]] RenderTarget* TargetOf(const render::FrameDescription& frame, int index);
    // The simulated camera picture: the room's planes from the device pose, under a light of
    // the room's own; the content is drawn over it as over a camera feed.
    void DrawARBackground(const render::ARBackground& ar, render::FrameStatistics& stats);
    // One flat rectangle of the x-z plane (1 m square, centred, facing up).
    void DrawFlat(const Mesh& mesh, const Matrix4x4& world, const Matrix4x4& viewProjection,
                  ShaderKind kind, const Color& color, const Vector2& uvScale, GLuint texture,
                  const Vector3& lightDirection, const Color& lightColor, const Color& ambient,
                  render::FrameStatistics& stats);

    int samples_;
    ShaderSet shaders_;
    UIPass ui_;
    GpuCache cache_;
    RenderTarget frame_;
    std::unordered_map<std::uint64_t, std::unique_ptr<RenderTarget>> renderTextures_;
    std::shared_ptr<Mesh> flat_;
    std::shared_ptr<Mesh> ring_;  // the placement marker
    std::shared_ptr<Texture2D> floorTiles_;
    // The room's pictures by file path, read once; null when the file would not decode.
    std::unordered_map<std::string, std::shared_ptr<Texture2D>> roomPictures_;
};

}  // namespace engine::gl
