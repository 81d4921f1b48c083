#pragma once
// Building the cards of a browsing list (channel cards, dividers, banners): a card is a row of
// a vertical list, as wide as the list and of a fixed height, and its parts are boxes in
// canvas units from the card's top-left corner that keep their size when the list is wider or
// narrower (a box with w = 0 reaches the right edge less `x`).
//
//   engine::GameObject& card = cards::Card(list, "ChannelCard", 220);
//   cards::AddText(card, "TitleText", "", {20, 150, 0, 40}, 30);
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/ScreenLayout.h"

namespace velmora::cards {

inline constexpr engine::Color kCardColor{0.14f, 0.15f, 0.19f, 1};
inline constexpr engine::Color kPictureColor{0.22f, 0.23f, 0.28f, 1};

// A row of `height` under `parent` (a list with a vertical layout), with a background.
engine::GameObject& Card(engine::GameObject& parent, std::string name, float height,
                         engine::Color background = kCardColor);
// Places `object` at `box` of its parent card.
void Place(engine::GameObject& object, screen::Box box);
engine::GameObject& AddPanel(engine::GameObject& parent, std::string name, screen::Box box);
engine::Text& AddText(engine::GameObject& parent, std::string name, std::string text,
                      screen::Box box, int fontSize,
                      engine::TextAnchor alignment = engine::TextAnchor::MiddleLeft,
                      engine::Color color = screen::kTextColor);
engine::Image& AddImage(engine::GameObject& parent, std::string name, screen::Box box,
                        engine::Color color = kPictureColor);
engine::Button& AddButton(engine::GameObject& parent, std::string name, std::string label,
                          screen::Box box, std::function<void()> onClick, int fontSize = 26,
                          engine::Color background = screen::kAccent);

// A button without a label over `box`: a card's tap area. The texts placed in it are its
// labels (the first one is the text a user sees on the button).
engine::Button& AddTapArea(engine::GameObject& parent, std::string name, screen::Box box);

// A vertical list that grows with its rows, inside a scroll view filling `box` of `parent`
// (a menu root, so the box is in screen units). Returns the list (the scroll view's content).
engine::GameObject& ScrollList(engine::GameObject& parent, std::string name, screen::Box box);

}  // namespace velmora::cards
