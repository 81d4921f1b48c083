/*
 * Copies the width-to-height ratio of an image's active sprite into the fitter on the same object,
 * then marks the layout dirty.
 */
#include "menus/AspectRatioAdjuster.h"

#include "engine/core/GameObject.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/RectTransform.h"

namespace velmora {

void AspectRatioAdjuster::AdjustImage(engine::Image* image) {
    if (!image) return;
    const engine::Sprite* sprite = image->activeSprite();
    auto* fitter = image->gameObject()->GetComponent<engine::AspectRatioFitter>();
    // The height test keeps the division below from dividing by zero.
    if (!sprite || !fitter || !(sprite->rect().height > 0)) return;
    fitter->aspectRatio = sprite->rect().width / sprite->rect().height;
    // A field change the layout cannot see.
    if (auto* r = engine::RectOf(image)) r->MarkLayoutDirty();
}

}  // namespace velmora
