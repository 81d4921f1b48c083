#pragma once
// The canvases over the frame: the UI batch's vertex lists uploaded once a frame and drawn
// batch by batch with their texture and clip.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Result.h"
#include "engine/render/FrameDescription.h"
#include "engine/render/ui/FontSet.h"
#include "engine/render/ui/UIBatch.h"
#include "gl/Gl.h"
#include "gl/GpuCache.h"

namespace engine::gl {

class UIPass {
  public:
    UIPass() = default;
    ~UIPass();
    UIPass(const UIPass&) = delete;
    UIPass& operator=(const UIPass&) = delete;

    [[nodiscard]] Result<void> Init();
    // Draws every canvas of `frame` over what is bound, a `width` x `height` framebuffer.
    // `renderTexture` gives the colour texture of a render texture of the frame (0: none).
    template <class RenderTextureOf>
    void Draw(const render::FrameDescription& frame, int width, int height, GpuCache& cache,
              RenderTextureOf&& renderTexture, render::FrameStatistics& stats) {
        if (frame.canvases.empty()) return;
        builder_.Clear();
        builder_.AddCanvases(frame.canvases);
        DrawGeometry(
            builder_.geometry(), width, height, cache,
            [&](int index) -> GLuint { return renderTexture(index); }, stats);
    }

  private:
    void DrawGeometry(const render::UIGeometry& g, int width, int height, GpuCache& cache,
                      const std::function<GLuint(int)>& renderTexture,
                      render::FrameStatistics& stats);
    GLuint Page(const render::GlyphAtlas& atlas, int page);

    render::FontSet fonts_;
    render::UIBatchBuilder builder_{&fonts_};
    GLuint program_ = 0, vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
    GLint screenSize_ = -1, kind_ = -1, texture_ = -1, flipV_ = -1;
    struct PageTexture {
        GLuint id = 0;
        std::uint64_t version = ~0ull;
    };
    std::vector<PageTexture> pages_;
};

}  // namespace engine::gl
