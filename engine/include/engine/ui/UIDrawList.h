#pragma once
// What the UI draws this frame, for the renderer: per canvas that draws on its own, in drawing
// order (docs/ui.md, "Drawing and hit order"), the images and texts that draw, in drawing order,
// with their rectangles in screen pixels and the RectMask2D clip above them. The pointers are
// for the caller to copy from at once; they are not kept.
//
// A graphic draws when its object is active, its component enabled, its canvas enabled, and
// it shows something: an image with some alpha, whose drawn part is not empty; a text with
// some alpha and characters. Controls draw their graphics like any other (unlike the listing
// of visible elements, which folds them into one element). Parts off the screen are drawn
// (and clipped by the device); a graphic entirely outside its masks is left out.
#include <vector>

#include "engine/math/Rect.h"

namespace engine {

class Canvas;
class Graphic;

struct UIDrawnGraphic {
    const Graphic* graphic = nullptr;  // an Image or a Text
    Rect screenRect;                   // the element's rectangle
    Rect drawnScreenRect;              // images: the part that shows colour (Image::drawnRect)
    bool clipped = false;
    Rect clipRect;  // screen pixels, when clipped
};

struct UIDrawnCanvas {
    const Canvas* canvas = nullptr;
    float scale = 1;  // pixels per canvas unit
    std::vector<UIDrawnGraphic> graphics;
};

// Brings the layout up to date, then lists; empty without a running UI.
void ListUIDrawList(std::vector<UIDrawnCanvas>& out);

}  // namespace engine
