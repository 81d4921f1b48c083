#pragma once
// Building a menu's screen: objects placed on a 640 x 1136 phone screen, named so a scenario can
// click them by path. Every box is given in canvas units from the screen's top-left corner and
// becomes anchors relative to the parent (the menu's full-stretch object), so the layout keeps
// its proportions on any screen.
//
//   engine::GameObject& root = screen::MenuRoot(parent, "TutorialMenu");
//   screen::AddText(root, "HeaderText", "Welcome", {40, 600, 560, 80}, 44);
//   screen::AddButton(root, "ContinueButton", "CONTINUE", {120, 980, 400, 90}, [m] { ... });
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "menus/MenuTransition.h"

namespace velmora {

namespace screen {

inline constexpr float kWidth = 640;
inline constexpr float kHeight = 1136;

// x, y: the top-left corner from the screen's top-left; w, h: the size. Canvas units.
struct Box {
    float x = 0, y = 0, w = kWidth, h = kHeight;
};

// The colours the screens share.
inline constexpr engine::Color kBackground{0.08f, 0.09f, 0.12f, 1};
inline constexpr engine::Color kAccent{0.16f, 0.55f, 0.95f, 1};
inline constexpr engine::Color kTextColor{1, 1, 1, 1};
inline constexpr engine::Color kMutedText{0.7f, 0.72f, 0.78f, 1};

// A menu's object under `parent`: full stretch, with a background image. It is left inactive
// (the director shows it), so the menu's enable step runs only once the screen is complete.
engine::GameObject& MenuRoot(engine::GameObject& parent, std::string name,
                             engine::Color background = kBackground);
// Places `object` at `box` of its parent.
void Place(engine::GameObject& object, Box box);
// A plain object (a panel, a group) at `box`.
engine::GameObject& AddPanel(engine::GameObject& parent, std::string name, Box box = {});
engine::Text& AddText(engine::GameObject& parent, std::string name, std::string text, Box box,
                      int fontSize, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
                      engine::Color color = kTextColor);
engine::Image& AddImage(engine::GameObject& parent, std::string name, Box box,
                        engine::Color color = engine::Color::white());
// A button with a background image and a "Label" text child; `onClick` runs on each click.
engine::Button& AddButton(engine::GameObject& parent, std::string name, std::string label, Box box,
                          std::function<void()> onClick, int fontSize = 30,
                          engine::Color background = kAccent);
// A text field with "Text" and "Placeholder" children.
engine::InputField& AddInputField(
    engine::GameObject& parent, std::string name, std::string placeholder, Box box,
    engine::InputContentType type = engine::InputContentType::Standard);
// The label text of a button built by AddButton.
engine::Text* LabelOf(engine::Button& button);

// An information page: a menu `M` that slides in from the side with its title, a body text
// and one button that calls `onButton` on the menu.
struct InfoPageText {
    std::string objectName, title, body;
    std::string buttonName, buttonLabel;
    Box bodyBox{50, 260, 540, 560};
    engine::TextAnchor bodyAlignment = engine::TextAnchor::UpperLeft;
};
template <class M>
M& InfoPage(engine::GameObject& parent, const InfoPageText& page, void (M::*onButton)()) {
    engine::GameObject& root = MenuRoot(parent, page.objectName);
    auto* menu = root.AddComponent<M>();
    menu->title = page.title;
    auto slide = std::make_shared<SlideTransition>();
    slide->originDirection = SlideTransition::Direction::right;  // a page comes in from the side
    menu->transition = slide;
    AddText(root, "TitleText", menu->title, Box{40, 140, 560, 80}, 42).SetBold(true);
    AddText(root, "BodyText", page.body, page.bodyBox, 28, page.bodyAlignment);
    AddButton(root, page.buttonName, page.buttonLabel, Box{120, 900, 400, 90},
              [m = engine::Ref<M>(menu), onButton] {
                  if (M* target = m.get()) (target->*onButton)();
              });
    return *menu;
}

}  // namespace screen
}  // namespace velmora
