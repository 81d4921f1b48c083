/*
 * Turns UI images and text into one shared vertex and index list, split into batches that each
 * have one texture kind, texture, atlas page and clip. AddCanvases walks the elements in order,
 * sets the clip, converts each to an image or text draw and hands it on. A draw first drops what
 * cannot show, then calls Begin to continue or open a batch, then appends its triangles to that
 * batch. Positions have y up while texture v counts down, so vertical coordinates are flipped on
 * the way. Clipping does not cut geometry; the clip rectangle travels with the batch.
 */
#include "engine/render/ui/UIBatch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::render {

namespace {

// Rectangles that only share an edge do not intersect: the result would have no area.
std::optional<Rect> Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool SameTexture(const TextureRef& a, const TextureRef& b) {
    return a.texture == b.texture && a.renderTexture == b.renderTexture;
}

bool HasPicture(const TextureRef& t) {
    return t.renderTexture >= 0 || (t.texture && t.texture->width() > 0 && t.texture->height() > 0);
}

bool SameClip(const std::optional<Rect>& a, const std::optional<Rect>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || *a == *b;
}

// The rectangle of the sprite's aspect, as large as fits in `r`, centred.
Rect FitAspect(const Rect& r, float spriteW, float spriteH) {
    if (spriteW <= 0 || spriteH <= 0 || r.width <= 0 || r.height <= 0) return r;
    const float aspect = spriteW / spriteH;
    if (r.width / r.height > aspect) {
        const float w = r.height * aspect;
        return {r.x + (r.width - w) / 2, r.y, w, r.height};
    }
    const float h = r.width / aspect;
    return {r.x, r.y + (r.height - h) / 2, r.width, h};
}

// The unit square's edge point seen from `c` in direction `angle` (radians), for a centre on
// or inside the square.
Vector2 EdgePoint(const Vector2& c, float angle) {
    const float dx = std::cos(angle), dy = std::sin(angle);
    // `t` becomes the distance along the ray to the nearest side it heads for. From the middle at
    // angle 0 that is 0.5, giving (1, 0.5).
    float t = 1e30f;
    // Skips directions almost parallel to a side. At a quarter turn the float cosine is a tiny
    // negative number, and for a centre with x 0 that would otherwise set `t` to 0 and collapse
    // the point onto the centre.
    constexpr float kEps = 1e-6f;
    if (dx > kEps) t = std::min(t, (1 - c.x) / dx);
    if (dx < -kEps) t = std::min(t, -c.x / dx);
    if (dy > kEps) t = std::min(t, (1 - c.y) / dy);
    if (dy < -kEps) t = std::min(t, -c.y / dy);
    if (t > 1e29f) t = 0;
    return {c.x + dx * t, c.y + dy * t};
}

}  // namespace

// Returns the visible strip of `rect` with the matching stretch of the picture as fractions, so
// the picture is cropped rather than squeezed. Width 200, amount 0.25 and origin 1 give a strip 50
// wide at the right edge, with `from` 0.75 and `to` 1. A method other than the two linear ones
// gets the whole rectangle back.
FilledPart LinearFill(const Rect& rect, FillMethod method, int origin, float amount) {
    // std::clamp passes NaN through, so it is turned into 0 first.
    const float a = std::clamp(std::isnan(amount) ? 0.0f : amount, 0.0f, 1.0f);
    FilledPart part{rect, 0, 1};
    if (method == FillMethod::Horizontal) {
        const float w = rect.width * a;
        part.rect = {origin == 1 ? rect.xMax() - w : rect.x, rect.y, w, rect.height};
        part.from = origin == 1 ? 1 - a : 0;
        part.to = origin == 1 ? 1 : a;
    } else if (method == FillMethod::Vertical) {
        const float h = rect.height * a;
        part.rect = {rect.x, origin == 1 ? rect.yMax() - h : rect.y, rect.width, h};
        part.from = origin == 1 ? 1 - a : 0;
        part.to = origin == 1 ? 1 : a;
    }
    return part;
}

// Returns the centre followed by points along the unit square's edge, ready to be drawn as a
// triangle fan; empty when the amount is 0. Radial360, origin 0, clockwise, amount 0.5: the start
// is straight down at -pi/2 and the sweep is -pi, which gives the centre, (0.5, 0), (0, 0), (0, 1)
// and (0.5, 1), the left half.
std::vector<Vector2> RadialFan(FillMethod method, int origin, bool clockwise, float amount) {
    const float a = std::clamp(std::isnan(amount) ? 0.0f : amount, 0.0f, 1.0f);
    std::vector<Vector2> fan;
    if (a <= 0) return fan;
    constexpr float kPi = std::numbers::pi_v<float>;
    // Maps any origin into 0..3, negative ones too: -1 becomes 3.
    const int o = ((origin % 4) + 4) % 4;
    Vector2 centre{0.5f, 0.5f};
    float span = 2 * kPi;
    float low = 0;  // the interior's angles run from `low` to `low + span`
    if (method == FillMethod::Radial90) {
        static constexpr Vector2 kCorners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static constexpr float kLow[4] = {0, -0.5f, 1, 0.5f};  // times pi
        centre = kCorners[o];
        span = kPi / 2;
        low = kLow[o] * kPi;
    } else if (method == FillMethod::Radial180) {
        static constexpr Vector2 kEdges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static constexpr float kLow[4] = {0, -0.5f, 1, 0.5f};
        centre = kEdges[o];
        span = kPi;
        low = kLow[o] * kPi;
    } else {
        // The start direction: towards the origin's edge.
        static constexpr float kStart[4] = {-0.5f, 0, 0.5f, 1};
        low = kStart[o] * kPi;
        if (clockwise) low -= span;  // sweeping down from the start
    }
    // Clockwise (y up) is decreasing angles, from the interior's high end.
    const float start = clockwise ? low + span : low;
    const float sweep = (clockwise ? -1.0f : 1.0f) * span * a;
    std::vector<float> angles{start};
    // The corners crossed, so every piece between two points is a straight part of the edge.
    for (const Vector2& corner : {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}) {
        const float dx = corner.x - centre.x, dy = corner.y - centre.y;
        // In Radial90 the centre is itself a corner and has no direction from there.
        if (std::abs(dx) < 1e-6f && std::abs(dy) < 1e-6f) continue;
        float ang = std::atan2(dy, dx);
        // The turn from the start in the sweep's direction, 0..2 pi.
        float rel = (ang - start) * (clockwise ? -1.0f : 1.0f);
        rel = std::fmod(rel, 2 * kPi);
        if (rel < 0) rel += 2 * kPi;
        // A corner at either end of the sweep is left out, since the start and end points already
        // cover it and a repeat would add an empty triangle.
        if (rel > 1e-5f && rel < std::abs(sweep) - 1e-5f) {
            angles.push_back(start + (clockwise ? -rel : rel));
        }
    }
    angles.push_back(start + sweep);
    // The corners come in a fixed order, so they are put in sweep order; start and end stay where
    // they are.
    std::sort(angles.begin() + 1, angles.end() - 1,
              [clockwise](float x, float y) { return clockwise ? x > y : x < y; });
    fan.push_back(centre);
    for (float ang : angles)
        fan.push_back(EdgePoint(centre, ang));
    return fan;
}

UIBatchBuilder::UIBatchBuilder(FontSet* fonts) : fonts_(fonts) {
    geometry_.atlas = fonts ? &fonts->atlas() : nullptr;
}

// The atlas pointer is kept, so the builder can be filled again straight away.
void UIBatchBuilder::Clear() {
    geometry_.vertices.clear();
    geometry_.indices.clear();
    geometry_.batches.clear();
    clip_.reset();
}

void UIBatchBuilder::SetClip(std::optional<Rect> clip) {
    clip_ = clip;
}

// An empty rectangle counts as clipped away. One that is partly inside is kept whole.
bool UIBatchBuilder::ClippedAway(const Rect& r) const {
    if (r.width <= 0 || r.height <= 0) return true;
    return clip_ && !Intersect(*clip_, r);
}

// Must run before a draw adds its indices, because a new batch starts at the current index count.
// Only the last batch is compared: draws with textures A, B, A make three batches, which keeps the
// drawing order.
void UIBatchBuilder::Begin(UITextureKind kind, const TextureRef& texture, int page) {
    auto& batches = geometry_.batches;
    if (!batches.empty()) {
        const UIBatch& last = batches.back();
        if (last.kind == kind && SameTexture(last.texture, texture) && last.page == page &&
            SameClip(last.clip, clip_)) {
            return;
        }
    }
    UIBatch b;
    b.kind = kind;
    b.texture = texture;
    b.page = page;
    b.clip = clip_;
    b.firstIndex = static_cast<std::uint32_t>(geometry_.indices.size());
    batches.push_back(b);
}

// Adds the corners counter-clockwise from the bottom left and two triangles that share a diagonal.
// Begin must have run, since the last batch's count grows by 6.
void UIBatchBuilder::Quad(const Rect& r, float u0, float v0, float u1, float v1, const Color& c) {
    // v0 is the top edge's coordinate, v1 the bottom's (v counts down).
    const auto base = static_cast<std::uint32_t>(geometry_.vertices.size());
    auto& v = geometry_.vertices;
    v.push_back({r.x, r.y, u0, v1, c.r, c.g, c.b, c.a});
    v.push_back({r.xMax(), r.y, u1, v1, c.r, c.g, c.b, c.a});
    v.push_back({r.xMax(), r.yMax(), u1, v0, c.r, c.g, c.b, c.a});
    v.push_back({r.x, r.yMax(), u0, v0, c.r, c.g, c.b, c.a});
    for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
        geometry_.indices.push_back(base + k);
    geometry_.batches.back().indexCount += 6;
}

void UIBatchBuilder::AddImage(const UIImageDraw& im) {
    if (im.color.a <= 0) return;
    const bool textured = HasPicture(im.texture);
    const TextureRef none;
    const TextureRef& tex = textured ? im.texture : none;
    const UITextureKind kind = textured ? UITextureKind::Texture : UITextureKind::None;
    Rect rect = im.rect;
    // The aspect comes from the uvRect's part of the texture, so a sprite that fills only a piece
    // of a larger sheet keeps its own shape.
    if (textured && im.preserveAspect && im.texture.texture) {
        rect = FitAspect(rect, im.uvRect.width * static_cast<float>(im.texture.texture->width()),
                         im.uvRect.height * static_cast<float>(im.texture.texture->height()));
    }
    // The shown part's corners as texture coordinates: u0..u1 left to right, vTop..vBottom
    // (v counts down from the top row).
    float u0 = 0, u1 = 1, vTop = 0, vBottom = 1;
    if (textured) {
        u0 = im.uvRect.x;
        u1 = im.uvRect.xMax();
        // uvRect has y up: y 0.5 with height 0.25 gives vTop 0.25 and vBottom 0.5.
        vTop = 1 - im.uvRect.yMax();
        vBottom = 1 - im.uvRect.y;
    }
    const bool filled = im.type == ImageType::Filled;
    const float amount = std::isnan(im.fillAmount) ? 0.0f : std::clamp(im.fillAmount, 0.0f, 1.0f);
    if (filled && amount <= 0) return;
    const bool radial = filled && (im.fillMethod == FillMethod::Radial90 ||
                                   im.fillMethod == FillMethod::Radial180 ||
                                   im.fillMethod == FillMethod::Radial360);
    if (filled && !radial) {
        const FilledPart part = LinearFill(rect, im.fillMethod, im.fillOrigin, amount);
        if (ClippedAway(part.rect)) return;
        Begin(kind, tex, -1);
        if (im.fillMethod == FillMethod::Horizontal) {
            const float a = u0 + (u1 - u0) * part.from, b = u0 + (u1 - u0) * part.to;
            Quad(part.rect, a, vTop, b, vBottom, im.color);
        } else {
            // Up the rectangle is down the picture's rows.
            const float bottom = vBottom + (vTop - vBottom) * part.from;
            const float top = vBottom + (vTop - vBottom) * part.to;
            Quad(part.rect, u0, top, u1, bottom, im.color);
        }
        return;
    }
    if (ClippedAway(rect)) return;
    // A full radial fill needs no fan and falls through to the plain quad.
    if (radial && amount < 1) {
        const std::vector<Vector2> fan =
            RadialFan(im.fillMethod, im.fillOrigin, im.fillClockwise, amount);
        if (fan.size() < 3) return;
        Begin(kind, tex, -1);
        const auto base = static_cast<std::uint32_t>(geometry_.vertices.size());
        for (const Vector2& p : fan) {
            geometry_.vertices.push_back({rect.x + p.x * rect.width, rect.y + p.y * rect.height,
                                          u0 + (u1 - u0) * p.x, vBottom + (vTop - vBottom) * p.y,
                                          im.color.r, im.color.g, im.color.b, im.color.a});
        }
        const bool clockwise = im.fillClockwise;
        for (std::uint32_t k = 1; k + 1 < fan.size(); ++k) {
            // Clockwise sweeps wind the other way; keep every triangle counter-clockwise.
            geometry_.indices.push_back(base);
            geometry_.indices.push_back(base + (clockwise ? k + 1 : k));
            geometry_.indices.push_back(base + (clockwise ? k : k + 1));
            geometry_.batches.back().indexCount += 3;
        }
        return;
    }
    Begin(kind, tex, -1);
    Quad(rect, u0, vTop, u1, vBottom, im.color);
}

void UIBatchBuilder::AddText(const UITextDraw& t) {
    if (!fonts_ || !fonts_->available() || t.text.empty() || t.color.a <= 0) return;
    const LaidText laid = LayoutText(*fonts_, t.text, t.style, t.rect);
    const auto& pages = fonts_->atlas().pages();
    for (const LaidGlyph& g : laid.glyphs) {
        if (ClippedAway(g.quad)) continue;
        const AtlasPage& page = pages[static_cast<std::size_t>(g.slot.page)];
        const auto pw = static_cast<float>(page.width);
        const auto ph = static_cast<float>(page.height);
        // Glyphs on another atlas page start a new batch.
        Begin(UITextureKind::Glyphs, TextureRef{}, g.slot.page);
        Quad(g.quad, static_cast<float>(g.slot.x) / pw, static_cast<float>(g.slot.y) / ph,
             static_cast<float>(g.slot.x + g.slot.width) / pw,
             static_cast<float>(g.slot.y + g.slot.height) / ph, t.color);
    }
}

void UIBatchBuilder::AddCanvases(const std::vector<UICanvas>& canvases) {
    for (const UICanvas& canvas : canvases) {
        for (const UIElement& e : canvas.elements) {
            SetClip(e.clipped ? std::optional<Rect>(e.clipRect) : std::nullopt);
            if (e.kind == UIDrawKind::Image) {
                AddImage(ImageDrawOf(e));
            } else {
                AddText(TextDrawOf(e, canvas.scale));
            }
        }
    }
    // Direct AddImage or AddText calls after this start unclipped.
    SetClip(std::nullopt);
}

UIImageDraw ImageDrawOf(const UIElement& e) {
    UIImageDraw d;
    d.rect = e.screenRect;
    d.color = e.color;
    d.texture = e.texture;
    d.uvRect = e.uvRect;
    d.type = e.imageType;
    d.fillMethod = e.fillMethod;
    d.fillAmount = e.fillAmount;
    d.fillOrigin = e.fillOrigin;
    d.fillClockwise = e.fillClockwise;
    d.preserveAspect = e.preserveAspect;
    return d;
}

UITextDraw TextDrawOf(const UIElement& e, float pixelsPerUnit) {
    UITextDraw d;
    d.rect = e.screenRect;
    d.color = e.color;
    d.text = e.text;
    // A scale that is NaN, infinite, zero or negative counts as 1.
    const float ppu = std::isfinite(pixelsPerUnit) && pixelsPerUnit > 0 ? pixelsPerUnit : 1;
    // Rounded as in StyleOf, so the same font size and scale give the same pixel size when
    // measuring and drawing.
    d.style.pixelSize =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(e.fontSize) * ppu)));
    d.style.bold = e.bold;
    d.style.alignment = e.alignment;
    d.style.wrap = e.wrap ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
    d.style.lineSpacing = e.lineSpacing;
    return d;
}

}  // namespace engine::render
