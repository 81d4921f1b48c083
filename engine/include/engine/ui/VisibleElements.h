#pragma once
// What a user sees: the visible elements of the enabled canvases, in drawing order (docs/ui.md,
// "What a user sees"). The host's "ui" state key is written from it.
//
// An element is visible when its object is active, its component enabled, its canvas enabled,
// and some of its rectangle lies on the screen and inside every RectMask2D above it. A control
// (button, toggle, input field) is one element: its text is that of the first visible text
// below it that belongs to no other control (for an input field: what the field shows, or the
// placeholder's text while empty) and the graphics below it are not listed on their own.
// Other texts and images are elements of their own; an image fully transparent, or a filled
// one at amount 0, is not visible.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Rect.h"

namespace engine {

enum class UIElementKind : std::int32_t { Text, Button, Input, Image, Toggle };

// "text", "button", "input", "image", "toggle".
[[nodiscard]] const char* UIElementKindName(UIElementKind kind);

struct VisibleElement {
    Ref<GameObject> object;
    std::string path;  // ObjectPath: names from the scene root, joined with "/"
    UIElementKind kind = UIElementKind::Image;
    bool hasText = false;
    std::string text;  // a hidden entry shows asterisks
    bool interactable = false;
    bool isOn = false;  // toggles
    Rect screenRect;    // pixels, clipped to the screen and the masks above it
};

[[nodiscard]] std::vector<VisibleElement> ListVisibleElements();

// The path of an object as the listing writes it: names from the root joined with "/", a
// name shared with earlier siblings followed by their count ("Content/Card[2]", the third
// "Card"), so FindObjectByPath finds this object again.
[[nodiscard]] std::string ObjectPath(const GameObject* object);

}  // namespace engine
