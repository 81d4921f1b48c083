/*
 * Builds the pieces of the card screens from boxes measured from the parent's top-left corner,
 * with y growing downwards. Place turns such a box into anchors and offsets, and the text,
 * picture, button and tap area helpers create their object first and hand it to Place. ScrollList
 * makes the scrolling view and returns its inner content object, which is the parent to give to
 * Card so that the rows stack.
 */
#include "menus/CardLayout.h"

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace velmora::cards {

using engine::GameObject;

// The list's layout group does not stretch its rows, so a card's height comes from its
// LayoutElement. Minimum and preferred height are equal, which keeps a row from being squeezed
// below its height.
GameObject& Card(GameObject& parent, std::string name, float height, engine::Color background) {
    GameObject* g = engine::CreateUIObject(std::move(name), parent.transform());
    engine::RectOf(g)->SetSizeDelta({screen::kWidth, height});
    auto* row = g->AddComponent<engine::LayoutElement>();
    row->preferredHeight = height;
    row->minHeight = height;
    g->AddComponent<engine::Image>()->color = background;
    return *g;
}

// The pivot goes to the top-left corner, and y changes sign because the engine's y grows upwards.
// An object without a RectTransform is left alone.
void Place(GameObject& object, screen::Box box) {
    engine::RectTransform* r = engine::RectOf(&object);
    if (!r) return;
    r->SetPivot({0, 1});
    if (box.w <= 0) {  // to the right edge, less the same margin
        r->SetAnchors({0, 1}, {1, 1});
        // Box {20, 336, 0, 90} gives offsets (20, -426) and (-20, -336): 20 free on both sides, 90
        // high.
        r->SetOffsets({box.x, -box.y - box.h}, {-box.x, -box.y});
        return;
    }
    r->SetAnchors({0, 1}, {0, 1});
    r->SetSizeDelta({box.w, box.h});
    r->SetAnchoredPosition({box.x, -box.y});
}

GameObject& AddPanel(GameObject& parent, std::string name, screen::Box box) {
    GameObject* g = engine::CreateUIObject(std::move(name), parent.transform());
    cards::Place(*g, box);
    return *g;
}

engine::Text& AddText(GameObject& parent, std::string name, std::string text, screen::Box box,
                      int fontSize, engine::TextAnchor alignment, engine::Color color) {
    engine::Text& t =
        screen::AddText(parent, std::move(name), std::move(text), {}, fontSize, alignment, color);
    cards::Place(*t.gameObject(), box);
    return t;
}

engine::Image& AddImage(GameObject& parent, std::string name, screen::Box box,
                        engine::Color color) {
    engine::Image& i = screen::AddImage(parent, std::move(name), {}, color);
    cards::Place(*i.gameObject(), box);
    return i;
}

engine::Button& AddButton(GameObject& parent, std::string name, std::string label, screen::Box box,
                          std::function<void()> onClick, int fontSize, engine::Color background) {
    engine::Button& b = screen::AddButton(parent, std::move(name), std::move(label), {},
                                          std::move(onClick), fontSize, background);
    cards::Place(*b.gameObject(), box);
    return b;
}

engine::Button& AddTapArea(GameObject& parent, std::string name, screen::Box box) {
    GameObject& g = cards::AddPanel(parent, std::move(name), box);
    auto* bg = g.AddComponent<engine::Image>();
    // Fully clear, yet still the graphic that gives the button its area.
    bg->color = {0, 0, 0, 0};
    auto* b = g.AddComponent<engine::Button>();
    b->targetGraphic = bg;
    return *b;
}

GameObject& ScrollList(GameObject& parent, std::string name, screen::Box box) {
    GameObject& view = screen::AddPanel(parent, std::move(name), box);
    view.AddComponent<engine::Image>()->color = {0, 0, 0, 0};  // takes the drags between rows
    view.AddComponent<engine::RectMask2D>();
    GameObject* content = engine::CreateUIObject("Content", view.transform());
    engine::RectTransform* cr = engine::RectOf(content);
    // Hung from the view's top edge at full width, so the content grows downwards as rows are
    // added. The size fitter sets its height: two cards of 400 with the spacing of 16 make 816
    // plus the padding.
    cr->SetAnchors({0, 1}, {1, 1});
    cr->SetPivot({0.5f, 1});
    cr->SetOffsets({0, 0}, {0, 0});
    auto* rows = content->AddComponent<engine::VerticalLayoutGroup>();
    rows->childForceExpandHeight = false;
    rows->spacing = 16;
    rows->padding = {0, 0, 16, 16};
    content->AddComponent<engine::ContentSizeFitter>()->verticalFit =
        engine::ContentSizeFitter::FitMode::PreferredSize;
    auto* scroll = view.AddComponent<engine::ScrollRect>();
    scroll->content = cr;
    return *content;
}

}  // namespace velmora::cards
