#pragma once
// A UI image element: shows a sprite. A sprite that was destroyed shows nothing.
#include <memory>

#include "engine/core/Component.h"
#include "engine/graphics/Sprite.h"
#include "engine/math/Color.h"

namespace engine {

class Image : public Component {
  public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool preserveAspect = false;

    // The sprite shown now: null when none is set or it was destroyed.
    [[nodiscard]] Sprite* activeSprite() const {
        return sprite && sprite->IsAlive() ? sprite.get() : nullptr;
    }
};

}  // namespace engine
