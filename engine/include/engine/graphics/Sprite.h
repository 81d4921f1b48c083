#pragma once
// A sprite: a rectangle of a texture with a pivot, what UI images show.
//
//   auto sprite = Sprite::Create(texture, Rect(0, 0, w, h), Vector2(0, 0));  // whole picture,
//                                                                           // pivot bottom-left
//   if (sprite) image->sprite = *sprite;
#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Result.h"
#include "engine/graphics/Texture2D.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

class Sprite : public Asset {
  public:
    // Fails without a texture, or when `rect` is empty or leaves the texture. `pivot` is
    // relative to the rectangle: (0,0) bottom-left, (0.5,0.5) the centre.
    static Result<std::shared_ptr<Sprite>> Create(std::shared_ptr<Texture2D> texture,
                                                  const Rect& rect, const Vector2& pivot,
                                                  float pixelsPerUnit = 100.0f);

    [[nodiscard]] const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    [[nodiscard]] const Rect& rect() const { return rect_; }
    [[nodiscard]] const Vector2& pivot() const { return pivot_; }  // relative, 0..1
    // The pivot in pixels from the rectangle's lower-left corner.
    [[nodiscard]] Vector2 pivotPixels() const {
        return {pivot_.x * rect_.width, pivot_.y * rect_.height};
    }
    [[nodiscard]] float pixelsPerUnit() const { return pixelsPerUnit_; }

  protected:
    void ReleaseData() override;

  private:
    Sprite() = default;
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_ = 100.0f;
};

}  // namespace engine
