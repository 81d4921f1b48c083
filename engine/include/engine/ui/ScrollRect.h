#pragma once
// A scroll view: `content` moves inside `viewport` (null: this object's own rectangle) when a
// pointer drags across it, vertically and/or horizontally.
//
// A press on a button inside the content becomes a drag once the pointer has moved more than
// EventSystem::kDragThreshold pixels; the button's press is then cancelled (no click).
//
// normalizedPosition: (0, 0) shows the content's lower-left end, (1, 1) its upper-right; so
// verticalNormalizedPosition 1 is the top of a list. Along an axis where the content is no
// larger than the viewport the position reads 0 and cannot move. With movementType Clamped
// the content never leaves the viewport's edges: a content larger than the viewport covers it,
// a smaller one sits at the place its pivot names (the top, for pivot y 1). The clamp holds
// after every layout change too (a list that shrank).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"

namespace engine {

class RectTransform;
struct PointerEventData;

class ScrollRect : public Component {
  public:
    enum class MovementType : std::int32_t { Unrestricted = 0, Clamped = 2 };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    // Raised with the new normalized position whenever the content moved.
    Event<Vector2> onValueChanged;

    [[nodiscard]] Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    [[nodiscard]] float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    [[nodiscard]] float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);

    // Moves the content by `delta` canvas units along the enabled axes, then clamps.
    void ScrollBy(Vector2 delta);
    [[nodiscard]] bool isDragging() const { return dragging_; }

    // The event system's drag calls (screen pixels).
    void OnBeginDrag(const PointerEventData& e);
    void OnDrag(const PointerEventData& e, Vector2 deltaPixels);
    void OnEndDrag(const PointerEventData& e);

    // Keeps the content inside the viewport after layout; the UI calls it after each layout.
    // Returns whether the content moved.
    bool Clamp();

    void OnEnable() override;
    void OnDisable() override;

  private:
    [[nodiscard]] RectTransform* viewRect() const;
    bool dragging_ = false;
};

}  // namespace engine
