#pragma once
// Small helpers that lay out a menu screen in the 640 x 1136 canvas units the menus are
// authored in: a full-screen panel, a text, a button. Positions are measured from the top
// centre of the parent (y down), as one reads a phone screen:
//
//   Panel("Background", menu, kBackground);
//   Label("Title", menu, "Settings", {0, 60}, {560, 60}, 36, true);
//   Button("BackButton", menu, "Back", {-250, 60}, {100, 60}, [d] { d->ReturnToPreviousMenu(); });
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velmora::layout {

inline constexpr engine::Color kBackground{0.96f, 0.96f, 0.97f, 1};
inline constexpr engine::Color kBar{0.12f, 0.13f, 0.16f, 1};
inline constexpr engine::Color kAccent{0.15f, 0.45f, 0.95f, 1};
inline constexpr engine::Color kInk{0.1f, 0.1f, 0.12f, 1};
inline constexpr engine::Color kLightInk{1, 1, 1, 1};

// A child that fills `parent`.
engine::GameObject* Stretched(const std::string& name, engine::GameObject* parent);
// A child of `size` whose centre lies `fromTop` below the top centre of `parent` (x right).
engine::GameObject* FromTop(const std::string& name, engine::GameObject* parent,
                            engine::Vector2 fromTop, engine::Vector2 size);
// The same from the bottom centre (y up).
engine::GameObject* FromBottom(const std::string& name, engine::GameObject* parent,
                               engine::Vector2 fromBottom, engine::Vector2 size);
// A full-width bar of `height` along the top (or bottom) of `parent`.
engine::GameObject* TopBar(const std::string& name, engine::GameObject* parent, float height);
engine::GameObject* BottomBar(const std::string& name, engine::GameObject* parent, float height);

// A stretched image that takes no pointer: a background.
engine::Image* Panel(const std::string& name, engine::GameObject* parent, engine::Color color);
// A text in its own rectangle, centred unless `alignment` says otherwise; takes no pointer.
engine::Text* Label(const std::string& name, engine::GameObject* parent, std::string text,
                    engine::Vector2 fromTop, engine::Vector2 size, int fontSize, bool bold = false,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
                    engine::Color color = kInk);
// A button with a background image and a "Label" text child; `onClick` may be empty.
engine::Button* Button(const std::string& name, engine::GameObject* parent, std::string text,
                       engine::Vector2 fromTop, engine::Vector2 size, std::function<void()> onClick,
                       engine::Color color = kAccent, engine::Color textColor = kLightInk);
// A button placed by a rectangle already made (a bar's slot).
engine::Button* ButtonOn(engine::GameObject* object, std::string text,
                         std::function<void()> onClick, engine::Color color = kAccent,
                         engine::Color textColor = kLightInk);

}  // namespace velmora::layout
