/*
 * Creates UI objects and places them by anchors, so that screens can be laid out by distance from
 * an edge of their parent. The placement helpers return the bare object; Panel, Label and ButtonOn
 * add graphics, and Button joins FromTop with ButtonOn. A null parent is accepted and passes on a
 * null transform.
 */
#include "menus/MenuLayout.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace velmora::layout {

using engine::GameObject;
using engine::RectOf;
using engine::Vector2;

GameObject* Stretched(const std::string& name, GameObject* parent) {
    GameObject* g = engine::CreateUIObject(name, parent ? parent->transform() : nullptr);
    RectOf(g)->Stretch();
    return g;
}

// The given point is the centre of the object, measured from the middle of the parent's top edge.
// The y is negated because anchored positions grow upwards: fromTop {0, 100} with height 60 gives
// y -100 and covers 70 to 130 below the edge.
GameObject* FromTop(const std::string& name, GameObject* parent, Vector2 fromTop, Vector2 size) {
    GameObject* g = engine::CreateUIObject(name, parent ? parent->transform() : nullptr);
    auto* r = RectOf(g);
    r->SetAnchors({0.5f, 1}, {0.5f, 1});
    r->SetPivot({0.5f, 0.5f});
    r->SetSizeDelta(size);
    r->SetAnchoredPosition({fromTop.x, -fromTop.y});
    return g;
}

GameObject* FromBottom(const std::string& name, GameObject* parent, Vector2 fromBottom,
                       Vector2 size) {
    GameObject* g = engine::CreateUIObject(name, parent ? parent->transform() : nullptr);
    auto* r = RectOf(g);
    r->SetAnchors({0.5f, 0}, {0.5f, 0});
    r->SetPivot({0.5f, 0.5f});
    r->SetSizeDelta(size);
    // Needs no sign change, since a distance up from the bottom edge is already positive.
    r->SetAnchoredPosition(fromBottom);
    return g;
}

namespace {

// An edge of 1 means top and 0 means bottom. Using it for both anchors and pivot keeps the bar
// inside the parent, flush with that edge; the zero width delta makes it as wide as the parent.
GameObject* Bar(const std::string& name, GameObject* parent, float height, float edge) {
    GameObject* g = engine::CreateUIObject(name, parent ? parent->transform() : nullptr);
    auto* r = RectOf(g);
    r->SetAnchors({0, edge}, {1, edge});
    r->SetPivot({0.5f, edge});
    r->SetSizeDelta({0, height});
    r->SetAnchoredPosition({0, 0});
    return g;
}

}  // namespace

GameObject* TopBar(const std::string& name, GameObject* parent, float height) {
    return Bar(name, parent, height, 1);
}

GameObject* BottomBar(const std::string& name, GameObject* parent, float height) {
    return Bar(name, parent, height, 0);
}

engine::Image* Panel(const std::string& name, GameObject* parent, engine::Color color) {
    GameObject* g = Stretched(name, parent);
    auto* image = g->AddComponent<engine::Image>();
    image->color = color;
    image->raycastTarget = false;
    return image;
}

engine::Text* Label(const std::string& name, GameObject* parent, std::string text, Vector2 fromTop,
                    Vector2 size, int fontSize, bool bold, engine::TextAnchor alignment,
                    engine::Color color) {
    GameObject* g = FromTop(name, parent, fromTop, size);
    auto* t = g->AddComponent<engine::Text>();
    t->SetText(std::move(text));
    t->SetFontSize(fontSize);
    t->SetBold(bold);
    t->alignment = alignment;
    t->color = color;
    t->raycastTarget = false;
    return t;
}

engine::Button* ButtonOn(GameObject* g, std::string text, std::function<void()> onClick,
                         engine::Color color, engine::Color textColor) {
    auto* image = g->AddComponent<engine::Image>();
    image->color = color;
    auto* b = g->AddComponent<engine::Button>();
    b->targetGraphic = image;
    if (onClick) b->onClick.Add(std::move(onClick));
    GameObject* label = Stretched("Label", g);
    auto* t = label->AddComponent<engine::Text>();
    t->SetText(std::move(text));
    t->SetFontSize(26);
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->color = textColor;
    // The label covers the whole button, so it gives up raycasts to leave taps to the image
    // beneath it.
    t->raycastTarget = false;
    return b;
}

engine::Button* Button(const std::string& name, GameObject* parent, std::string text,
                       Vector2 fromTop, Vector2 size, std::function<void()> onClick,
                       engine::Color color, engine::Color textColor) {
    return ButtonOn(FromTop(name, parent, fromTop, size), std::move(text), std::move(onClick),
                    color, textColor);
}

}  // namespace velmora::layout
