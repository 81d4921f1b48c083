#include "engine/graphics/Sprite.h"

#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                       const Vector2& pivot, float pixelsPerUnit) {
    if (!texture || !texture->IsAlive()) {
        Log::Error("Sprite needs a texture");
        return nullptr;
    }
    const auto w = static_cast<float>(texture->width());
    const auto h = static_cast<float>(texture->height());
    if (!(rect.width > 0) || !(rect.height > 0) || rect.x < 0 || rect.y < 0 || rect.xMax() > w ||
        rect.yMax() > h) {
        Log::Error("Sprite rectangle lies outside its " + std::to_string(texture->width()) + " x " +
                   std::to_string(texture->height()) + " texture");
        return nullptr;
    }
    if (!(pixelsPerUnit > 0)) {
        Log::Error("Sprite pixels per unit must be above zero");
        return nullptr;
    }
    std::shared_ptr<Sprite> s(new Sprite());
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    s->pixelsPerUnit_ = pixelsPerUnit;
    return s;
}

void Sprite::ReleaseData() {
    texture_.reset();
}

}  // namespace engine
