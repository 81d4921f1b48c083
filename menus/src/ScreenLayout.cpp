/*
 * Builds the basic UI objects of the menu screens from boxes measured in a kWidth by kHeight
 * design space. The Add functions create an object through AddPanel, which lets Place turn the box
 * into anchors, and then attach their components. Since anchors are fractions of the parent, a
 * nested box is measured against its parent and not against the screen.
 */
#include "menus/ScreenLayout.h"

#include "engine/ui/RectTransform.h"

namespace velmora::screen {

using engine::GameObject;

// The root comes back inactive, so a builder can add its menu component and fill in the fields
// before the menu is first enabled.
engine::GameObject& MenuRoot(GameObject& parent, std::string name, engine::Color background) {
    GameObject* g = engine::CreateUIObject(std::move(name), parent.transform());
    g->SetActive(false);
    engine::RectOf(g)->Stretch();
    auto* bg = g->AddComponent<engine::Image>();
    bg->color = background;
    return *g;
}

void Place(GameObject& object, Box box) {
    engine::RectTransform* r = engine::RectOf(&object);
    if (!r) return;
    // Boxes count y downwards from the top while anchors count upwards from the bottom, hence the
    // 1 minus. A box with y 0 and h kHeight / 4 gets vertical anchors from 0.75 to 1, the top
    // quarter of the parent. With the offsets at zero the edges lie exactly on the anchors.
    r->SetAnchors({box.x / kWidth, 1 - (box.y + box.h) / kHeight},
                  {(box.x + box.w) / kWidth, 1 - box.y / kHeight});
    r->SetOffsets({0, 0}, {0, 0});
}

GameObject& AddPanel(GameObject& parent, std::string name, Box box) {
    GameObject* g = engine::CreateUIObject(std::move(name), parent.transform());
    Place(*g, box);
    return *g;
}

engine::Text& AddText(GameObject& parent, std::string name, std::string text, Box box, int fontSize,
                      engine::TextAnchor alignment, engine::Color color) {
    GameObject& g = AddPanel(parent, std::move(name), box);
    auto* t = g.AddComponent<engine::Text>();
    t->SetText(std::move(text));
    t->SetFontSize(fontSize);
    t->alignment = alignment;
    t->color = color;
    // A text is often laid over a button or an input field and must not catch the pointer in its
    // place.
    t->raycastTarget = false;
    return *t;
}

engine::Image& AddImage(GameObject& parent, std::string name, Box box, engine::Color color) {
    GameObject& g = AddPanel(parent, std::move(name), box);
    auto* i = g.AddComponent<engine::Image>();
    i->color = color;
    return *i;
}

engine::Button& AddButton(GameObject& parent, std::string name, std::string label, Box box,
                          std::function<void()> onClick, int fontSize, engine::Color background) {
    GameObject& g = AddPanel(parent, std::move(name), box);
    auto* bg = g.AddComponent<engine::Image>();
    bg->color = background;
    auto* b = g.AddComponent<engine::Button>();
    b->targetGraphic = bg;
    if (onClick) b->onClick.Add(std::move(onClick));
    // The box covers the whole button because it is measured against the button. LabelOf finds
    // this text by the name "Label", so the two names must stay the same.
    AddText(g, "Label", std::move(label), {0, 0, kWidth, kHeight}, fontSize);
    return *b;
}

engine::InputField& AddInputField(GameObject& parent, std::string name, std::string placeholder,
                                  Box box, engine::InputContentType type) {
    GameObject& g = AddPanel(parent, std::move(name), box);
    auto* bg = g.AddComponent<engine::Image>();
    bg->color = {1, 1, 1, 0.12f};
    auto* field = g.AddComponent<engine::InputField>();
    field->contentType = type;
    field->targetGraphic = bg;
    // The texts fill the field, less a margin at both ends.
    const Box inner{20, 0, kWidth - 40, kHeight};
    engine::Text& shown = AddText(g, "Text", "", inner, 28, engine::TextAnchor::MiddleLeft);
    engine::Text& hint = AddText(g, "Placeholder", std::move(placeholder), inner, 28,
                                 engine::TextAnchor::MiddleLeft, kMutedText);
    field->textComponent = &shown;
    field->placeholder = &hint;
    return *field;
}

engine::Text* LabelOf(engine::Button& button) {
    engine::Transform* label = button.gameObject()->transform()->Find("Label");
    return label ? label->gameObject()->GetComponent<engine::Text>() : nullptr;
}

}  // namespace velmora::screen
