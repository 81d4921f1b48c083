#pragma once
// What the host does with the UI layer: the "ui" and "lists" keys of the state file, the
// scenario steps that act as a finger or a keyboard on it (click, tap, type, drag, scroll,
// waitFor text) and --safe-area
// (docs/scenario.md, docs/host.md).
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "Scenario.h"
#include "engine/math/Rect.h"

namespace velmora::cli {

// Whether `key` names one of these steps.
[[nodiscard]] bool IsUIStep(const std::string& key);
// Checks a step's value before the first frame: empty when good, else what it wants.
[[nodiscard]] std::optional<std::string> CheckUIStep(const std::string& key,
                                                     const engine::serialize::Json& value);
// Carries out the step (its one key is a UI step).
ScenarioOutcome RunUIStep(const std::string& where, const engine::serialize::Json& step,
                          const std::function<void()>& stepFrame);

// A visible element's text (a text, a button's label, a field's shown text) contains `text`.
[[nodiscard]] bool VisibleTextContains(const std::string& text);

// The visible elements of the active canvases in drawing order.
[[nodiscard]] nlohmann::ordered_json UIState();

// The scroll views on screen, each with its cards (the active children of its content) in
// list order, those scrolled out of view included: {"path", "scrolledTo": 0..1,
// "cards": [{"path", "title", "visible"}]}; a card's title is its "TitleText", else its
// first text.
[[nodiscard]] nlohmann::ordered_json ListsState();

// "X,Y,W,H" in whole pixels, inside a screen of that size with W and H positive.
[[nodiscard]] bool ParseSafeArea(const std::string& text, int screenWidth, int screenHeight,
                                 engine::Rect& out);

}  // namespace velmora::cli
