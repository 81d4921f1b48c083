#pragma once
// Acting on the UI as a finger would, for scripts and tests: where to press to reach a control,
// or why a user could not (the host's click and type steps, docs/scenario.md).
//
//   auto at = PressPointOf(FindObjectByPath("MenuCanvas/TutorialMenu/ContinueButton"), path);
//   if (!at) return Fail(at.error());   // "... is covered by \"MenuCanvas/Dialog\""
//   Input::SimulateTouchBegin(0, *at);  // then a frame, the end, a frame
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Result.h"
#include "engine/math/Vector2.h"

namespace engine {

// The object at "Root/Child/..." (names from a root object of a loaded scene), hidden objects
// included; null when there is none. A segment "Name[N]" is the N-th child (from 0) named
// Name, as ObjectPath writes the later ones of siblings sharing a name (a child that bears the
// name "Name[N]" itself comes first).
[[nodiscard]] GameObject* FindObjectByPath(std::string_view path);

// The centre of the object's rectangle on the screen, in pixels, when a press there reaches
// the control (button, toggle, input field) on the object or above it; inside masks (a scroll
// view) the centre of the part they let through. Fails, naming the object as `name`, when it
// is absent (null), hidden (inactive, its canvas disabled, outside the view of a mask above
// it, its centre off the screen), not a UI element on a canvas, not a control, not
// interactable, or covered there by another element (named by its path).
[[nodiscard]] Result<Vector2> PressPointOf(const GameObject* object, const std::string& name);

}  // namespace engine
