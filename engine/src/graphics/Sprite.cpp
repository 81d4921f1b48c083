/*
 * Builds sprites from a texture and a pixel rectangle, returning a failure with its reason when
 * the input does not fit.
 */
#include "engine/graphics/Sprite.h"

namespace engine {

Result<std::shared_ptr<Sprite>> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                               const Vector2& pivot, float pixelsPerUnit) {
    if (!texture || !texture->IsAlive()) return Fail("Sprite needs a texture");
    const auto w = static_cast<float>(texture->width());
    const auto h = static_cast<float>(texture->height());
    // The negated tests also refuse NaN sizes. Touching the edge is allowed: x 32 plus width 32
    // fits a texture 64 wide.
    if (!(rect.width > 0) || !(rect.height > 0) || rect.x < 0 || rect.y < 0 || rect.xMax() > w ||
        rect.yMax() > h) {
        return Fail("Sprite rectangle lies outside its " + std::to_string(texture->width()) +
                    " x " + std::to_string(texture->height()) + " texture");
    }
    if (!(pixelsPerUnit > 0)) return Fail("Sprite pixels per unit must be above zero");
    std::shared_ptr<Sprite> s(new Sprite());
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    s->pixelsPerUnit_ = pixelsPerUnit;
    return s;
}

// Drops only this sprite's share; the texture lives on while others hold it.
void Sprite::ReleaseData() {
    texture_.reset();
}

}  // namespace engine
