#pragma once
// Layout groups place the active children of their object (those with a RectTransform and no
// LayoutElement that ignores layout) in a row, a column or a grid, inside the object's
// rectangle less the padding. A placed child's own anchors and offsets are not used while the
// group places it; it keeps them for when it leaves the group.
//
// Each child has a minimum, preferred and flexible size per axis: from its LayoutElement where
// set, else from a layout group on it (what its children need), else from its graphic (a text's
// or sprite's preferred size, flexible 0; an image without a sprite has none), else its own
// sizeDelta. Vertical and horizontal
// groups along their axis: with childControl set, every child gets its preferred size and the
// space left over (or missing, down to the minimums) is shared by flexible size; with
// childForceExpand, every child counts as flexible 1. Without childControl a child keeps its
// size (sizeDelta). Across the axis a controlled child gets the whole width or height (its
// preferred one when it is not flexible and not forced); the alignment places what is left.
//
// Field changes take effect at the next layout (checked every frame).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Text.h"

namespace engine {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    constexpr bool operator==(const RectOffset&) const = default;
    [[nodiscard]] constexpr int horizontal() const { return left + right; }
    [[nodiscard]] constexpr int vertical() const { return top + bottom; }
};

class LayoutGroup : public Component {
  public:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup&) = default;

    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void OnEnable() override;
    void OnDisable() override;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    HorizontalOrVerticalLayoutGroup() = default;
    HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;

    float spacing = 0;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool reverseArrangement = false;

    // Along which axis the children follow each other.
    [[nodiscard]] virtual bool vertical() const = 0;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    [[nodiscard]] bool vertical() const override { return true; }
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    [[nodiscard]] bool vertical() const override { return false; }
};

// Cells of cellSize, filled row by row (or column by column) from the start corner; the
// constraint fixes the number of columns or rows, else as many fit as the width (height)
// allows. The block of cells is placed by childAlignment.
class GridLayoutGroup : public LayoutGroup {
  public:
    enum class Corner : std::int32_t {
        UpperLeft = 0,
        UpperRight = 1,
        LowerLeft = 2,
        LowerRight = 3
    };
    enum class Axis : std::int32_t { Horizontal = 0, Vertical = 1 };
    enum class Constraint : std::int32_t { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Vector2 cellSize{100, 100};
    Vector2 spacing;
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;  // at least 1
};

// Overrides a child's sizes for its layout group (-1: not set), or takes it out of the group.
class LayoutElement : public Component {
  public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
