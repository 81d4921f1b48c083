#pragma once
// The UI's geometry for a device: vertex and index lists in drawing order, cut into batches
// where the texture or the clip rectangle changes. Nothing here touches a graphics API; the GL
// device uploads the lists and draws each batch with its texture and scissor.
//
// Positions are screen pixels, x right and y up from the lower-left corner (as
// RectTransform::screenRect). Texture coordinates count u right and v down from the first row
// in memory (a Texture2D's top row, an atlas page's top row), so pixels upload as they are.
// A render texture's picture is drawn bottom row first, so a device samples one at 1 - v.
// Colours are straight (not premultiplied) linear RGBA: blend with source alpha.
//
//   UIBatchBuilder b(&fonts);
//   b.AddCanvases(frame.canvases);        // every canvas of the frame, in its order
//   const UIGeometry& g = b.geometry();   // g.batches in drawing order
// or element by element: SetClip(maskRect), AddImage(UIImageDraw), AddText(UITextDraw).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/FrameDescription.h"
#include "engine/render/ui/FontSet.h"
#include "engine/render/ui/TextLayout.h"
#include "engine/ui/Image.h"

namespace engine::render {

struct UIVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    float r = 1, g = 1, b = 1, a = 1;
};

enum class UITextureKind : std::int32_t {
    None = 0,     // plain colour: the device samples white
    Texture = 1,  // an RGBA picture: texel times vertex colour
    Glyphs = 2,   // an atlas page: coverage times the vertex colour's alpha
};

struct UIBatch {
    UITextureKind kind = UITextureKind::None;
    TextureRef texture;        // kind Texture
    int page = -1;             // kind Glyphs: the page of geometry().atlas
    std::optional<Rect> clip;  // pixels; none: not clipped
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct UIGeometry {
    std::vector<UIVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise on the screen
    std::vector<UIBatch> batches;
    const GlyphAtlas* atlas = nullptr;  // the pages Glyphs batches name
};

// An image element on the screen.
struct UIImageDraw {
    Rect rect;  // pixels
    Color color = Color::white();
    // The picture and the part of it shown (0..1 from its lower-left, as UIElement::uvRect);
    // no texture: a plain rectangle of the colour.
    TextureRef texture;
    Rect uvRect{0, 0, 1, 1};
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
};

// A text element on the screen.
struct UITextDraw {
    Rect rect;  // pixels
    Color color = Color::black();
    std::string text;
    TextStyle style;  // pixelSize: the font size in pixels (canvas units times the scale)
};

class UIBatchBuilder {
  public:
    // `fonts` may be null or unavailable: texts are then skipped.
    explicit UIBatchBuilder(FontSet* fonts);

    // Starts an empty frame.
    void Clear();
    // What comes next is clipped to `clip` (the intersection of the rect masks above it).
    void SetClip(std::optional<Rect> clip);
    void AddImage(const UIImageDraw& image);
    void AddText(const UITextDraw& text);
    // The frame's canvases in their order, each element with its clip.
    void AddCanvases(const std::vector<UICanvas>& canvases);

    [[nodiscard]] const UIGeometry& geometry() const { return geometry_; }

  private:
    void Begin(UITextureKind kind, const TextureRef& texture, int page);
    void Quad(const Rect& r, float u0, float v0, float u1, float v1, const Color& c);
    bool ClippedAway(const Rect& r) const;

    FontSet* fonts_;
    UIGeometry geometry_;
    std::optional<Rect> clip_;
};

// A frame's element as the batch takes it; `pixelsPerUnit` is its canvas's scale.
[[nodiscard]] UIImageDraw ImageDrawOf(const UIElement& element);
[[nodiscard]] UITextDraw TextDrawOf(const UIElement& element, float pixelsPerUnit);

// The part of `rect` a horizontal or vertical fill covers (the whole of it for other kinds),
// and of the sprite's rectangle `uv` the same share; both in the same orientation (y up).
struct FilledPart {
    Rect rect;
    float from = 0, to = 1;  // the covered share along the fill's axis, 0..1
};
[[nodiscard]] FilledPart LinearFill(const Rect& rect, FillMethod method, int origin, float amount);

// A radial fill as a fan around its centre, in the unit square (0..1 both ways, y up): the
// centre first, then the points on the square's edge in sweep order. Empty at amount 0.
// Radial90 turns around corner `origin` (0 bottom-left, 1 top-left, 2 top-right, 3
// bottom-right), Radial180 around the middle of an edge (0 bottom, 1 left, 2 top, 3 right),
// Radial360 around the centre starting from an edge (0 bottom, 1 right, 2 top, 3 left).
[[nodiscard]] std::vector<Vector2> RadialFan(FillMethod method, int origin, bool clockwise,
                                             float amount);

}  // namespace engine::render
