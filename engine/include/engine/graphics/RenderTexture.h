#pragma once
// A texture a camera draws into. It is a Texture2D so materials and UI images can show it like
// any picture. The drawn picture stays on the render device's side, which samples it there;
// the texture's own pixels stay blank (RenderDevice::ReadRenderTexture reads the picture).
#include "engine/graphics/Texture2D.h"

namespace engine {

class RenderTexture : public Texture2D {
  public:
    // `depthBits` 0 draws without a depth buffer; `antiAliasing` is the sample count (1: none).
    RenderTexture(int width, int height, int depthBits = 24, int antiAliasing = 1)
        : Texture2D(width, height), depthBits_(depthBits), antiAliasing_(antiAliasing) {}

    [[nodiscard]] int depthBits() const { return depthBits_; }
    [[nodiscard]] int antiAliasing() const { return antiAliasing_; }

  private:
    int depthBits_;
    int antiAliasing_;
};

}  // namespace engine
