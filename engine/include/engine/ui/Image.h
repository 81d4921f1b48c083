#pragma once
// A UI image element: shows a sprite, tinted by its colour; without a sprite a plain rectangle
// of its colour. A sprite that was destroyed shows nothing.
//
// A filled image shows part of its rectangle: `fillAmount` (0..1) of it, from the side
// `fillOrigin` names (horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top). Radial fills
// sweep an angle; they are drawn by the renderer and cover the whole rectangle for hit tests
// and the listing. `preserveAspect` fits the sprite inside the rectangle keeping its
// proportions (centred).
//
//   Image* bar = g->AddComponent<Image>();
//   bar->type = ImageType::Filled;
//   bar->fillMethod = FillMethod::Horizontal;
//   bar->SetFillAmount(0.3f);
#include <cstdint>
#include <memory>

#include "engine/graphics/Sprite.h"
#include "engine/math/Rect.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType : std::int32_t { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod : std::int32_t {
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4
};

class Image : public Graphic {
  public:
    Image() = default;
    Image(const Image&) = default;

    std::shared_ptr<Sprite> sprite;
    bool preserveAspect = false;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;

    // 0..1; values outside are clamped (NaN reads as 0).
    [[nodiscard]] float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

    // The sprite shown now: null when none is set or it was destroyed.
    [[nodiscard]] Sprite* activeSprite() const {
        return sprite && sprite->IsAlive() ? sprite.get() : nullptr;
    }

    // The sprite's size in canvas units (its pixels at 100 pixels per unit), or (0, 0).
    [[nodiscard]] Vector2 preferredSize(float width = -1) const override;
    // Sizes the rectangle to preferredSize().
    void SetNativeSize();

    // The part of the rectangle that shows colour, in the element's own space (see
    // RectTransform::rect): the rectangle itself, the aspect-fitted sprite area, or the filled
    // part of a horizontal or vertical fill. Empty when a filled image's amount is 0.
    [[nodiscard]] Rect drawnRect() const;

  private:
    float fillAmount_ = 1;
};

}  // namespace engine
