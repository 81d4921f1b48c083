/*
 * Plays scenario steps on the UI as a finger or keyboard would and describes what the UI shows as
 * JSON. A step's value goes through CheckUIStep first; RunUIStep then picks the helper by key, and
 * the helpers read the JSON without checking its shape again. They find objects by path, feed
 * simulated input or set a scroll position, and call `stepFrame` so the app can react before the
 * next input. A failed step returns status 2 with a message that starts with `where`. UIState and
 * ListsState only read the scene.
 */
#include "UIHost.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/ScreenKeyboard.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PressPoint.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/VisibleElements.h"

namespace velmora::cli {

namespace {

using Json = engine::serialize::Json;

// A drag without "frames" lasts a sixth of a second; the longest a minute.
constexpr int kDefaultDragFrames = 10;
// CheckUIStep enforces this bound; Drag takes whatever number it is given.
constexpr long long kMaxDragFrames = 3600;

// Negative values pass, because the screen's size is not compared here: [-5, 10] is a well-formed
// point and is refused by OffScreen when the step runs.
bool Coordinate(const Json& v) {
    return v.is_number() && std::isfinite(v.get<double>()) && std::abs(v.get<double>()) <= 1e6;
}

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Takes two frames, one with the finger down and one after it has lifted, so the app gets to see
// the touch held before it ends.
void PressAndRelease(engine::Vector2 p, const std::function<void()>& stepFrame) {
    engine::Input::SimulateTouchBegin(0, p);
    stepFrame();
    engine::Input::SimulateTouchEnd(0, p);
    stepFrame();
}

std::string Pixels(engine::Vector2 p) {
    std::ostringstream s;
    s << "[" << p.x << ", " << p.y << "]";
    return s.str();
}

// Outside the screen a touch reaches nothing; said before the finger goes down.
std::optional<std::string> OffScreen(const std::string& what, engine::Vector2 p) {
    // The edges count as on the screen: at 540x960 the point [540, 960] passes and [540.5, 10]
    // does not.
    if (p.x >= 0 && p.y >= 0 && p.x <= engine::Screen::width() && p.y <= engine::Screen::height())
        return std::nullopt;
    return what + " " + Pixels(p) + ": not on the " + std::to_string(engine::Screen::width()) +
           "x" + std::to_string(engine::Screen::height()) + " screen";
}

// Needs an array of at least two numbers, which CheckUIStep has made sure of; there is no bounds
// check here.
engine::Vector2 Point(const Json& at) {
    return {at[0].get<float>(), at[1].get<float>()};
}

// Presses the object at the point PressPointOf gives, then tells from the event system's click
// counter whether a click came of it.
ScenarioOutcome Click(const std::string& where, const std::string& path,
                      const std::function<void()>& stepFrame) {
    const auto at = engine::PressPointOf(engine::FindObjectByPath(path), path);
    if (!at) return {2, where + ": cannot click: " + at.error()};
    const engine::Vector2 centre = *at;
    // Read before the press, since the two frames that follow are where the counter may rise.
    const auto before = engine::EventSystem::stats().clicks;
    PressAndRelease(centre, stepFrame);
    if (engine::EventSystem::stats().clicks == before)
        return {2, where + ": the click on " + Quoted(path) + " at " + Pixels(centre) +
                       " did not land (it changed during the press)"};
    return {};
}

// Succeeds whatever lies under the finger, unlike Click, so a tap can also be aimed at a place
// with no element.
ScenarioOutcome Tap(const std::string& where, const Json& at,
                    const std::function<void()>& stepFrame) {
    const engine::Vector2 p = Point(at);
    if (auto bad = OffScreen("cannot tap", p)) return {2, where + ": " + *bad};
    PressAndRelease(p, stepFrame);
    return {};
}

// One finger down at "from", moved in equal steps over "frames" frames to "to", lifted there:
// the same pointer routing as a tap, so a drag not over an element reaches the AR view.
ScenarioOutcome Drag(const std::string& where, const Json& v,
                     const std::function<void()>& stepFrame) {
    const engine::Vector2 from = Point(v["from"]), to = Point(v["to"]);
    // Both ends are checked before the finger goes down, so a refused drag leaves no touch behind.
    // Points on the straight line between two points on the screen are on it too.
    if (auto bad = OffScreen("cannot drag from", from)) return {2, where + ": " + *bad};
    if (auto bad = OffScreen("cannot drag to", to)) return {2, where + ": " + *bad};
    const int frames = v.value("frames", kDefaultDragFrames);
    engine::Input::SimulateTouchBegin(0, from);
    stepFrame();
    // Starts at 1 because the touch already began at `from`, and ends with t = 1, which is `to`.
    // From x = 100 to x = 200 in 4 frames the finger moves to 125, 150, 175 and 200. With the
    // frames for the press and the release, a drag takes `frames` + 2 frames.
    for (int n = 1; n <= frames; ++n) {
        const float t = static_cast<float>(n) / static_cast<float>(frames);
        engine::Input::SimulateTouchMove(0, from + (to - from) * t);
        stepFrame();
    }
    engine::Input::SimulateTouchEnd(0, to);
    stepFrame();
    return {};
}

// Gets the focus by pressing the field if needed, hands the whole text to the simulated keyboard,
// and submits only when asked. The field must be focused and the keyboard showing before anything
// is typed.
ScenarioOutcome Type(const std::string& where, const Json& v,
                     const std::function<void()>& stepFrame) {
    const std::string path = v["field"].get<std::string>();
    engine::GameObject* object = engine::FindObjectByPath(path);
    auto* field = object ? object->GetComponent<engine::InputField>() : nullptr;
    if (object && !field)
        return {2, where + ": cannot type: " + Quoted(path) + " is not an input field"};
    // A field is typed into as a user does: pressed first, unless it is being edited already.
    if (!field || !field->isFocused()) {
        // `field` is null here only when the path found no object. PressPointOf has to report that
        // as an error, because the focus check further down dereferences `field`.
        const auto at = engine::PressPointOf(object, path);
        if (!at) return {2, where + ": cannot type: " + at.error()};
        PressAndRelease(*at, stepFrame);
    }
    // Typing goes through the simulated keyboard's own methods, so any other keyboard ends the
    // step.
    auto* kb = dynamic_cast<engine::SimulatedScreenKeyboard*>(&engine::ScreenKeyboard::Current());
    if (!kb) return {2, where + ": cannot type: the on-screen keyboard is not the simulated one"};
    // The press may have gone elsewhere or the field may have refused it, so the focus is looked
    // at again rather than assumed.
    if (!field->isFocused() || !kb->visible())
        return {2, where + ": cannot type: the keyboard did not open for " + Quoted(path)};
    kb->Type(v["text"].get<std::string>());
    stepFrame();
    // The text has had a frame of its own by now, so the app handles it before the submit arrives.
    // Without "submit" the keyboard is left as it is.
    if (v.value("submit", false)) {
        kb->Submit();
        stepFrame();
    }
    return {};
}

// Whether the object is shown at all: active, and no canvas above it switched off.
bool Shown(const engine::GameObject* object) {
    // Activity already takes the parents into account; a canvas's enabled flag is separate from
    // it, hence the walk upwards, which begins at the object itself.
    if (!object || !object->activeInHierarchy()) return false;
    for (const engine::GameObject* o = object; o; o = o->parentObject()) {
        if (const auto* c = o->GetComponent<engine::Canvas>(); c && !c->enabled()) return false;
    }
    return true;
}

// How far down (or, for a view that only scrolls sideways, along) its content a scroll view
// shows: 0 the start of the list, 1 its end, in thousandths (the layout's float noise is no
// place in a state file).
double ScrolledTo(const engine::ScrollRect& view) {
    // The vertical position counts from the bottom (1 is the top), so it is turned round: 0.25 is
    // reported as 0.75. A view that scrolls both ways reports its vertical place.
    const double at = view.vertical ? 1.0 - view.verticalNormalizedPosition()
                                    : view.horizontalNormalizedPosition();
    return std::round(at * 1000) / 1000;
}

// Moves the view's content as its scroll bar would (0 the top, 1 the end); the layout of the
// next frame keeps it within the view.
ScenarioOutcome Scroll(const std::string& where, const Json& v,
                       const std::function<void()>& stepFrame) {
    const std::string path = v["view"].get<std::string>();
    engine::GameObject* object = engine::FindObjectByPath(path);
    if (!object) return {2, where + ": cannot scroll: there is no object " + Quoted(path)};
    auto* view = object->GetComponent<engine::ScrollRect>();
    if (!view) return {2, where + ": cannot scroll: " + Quoted(path) + " is no scroll view"};
    // No touch is routed in this step, so nothing else would stop it from moving a list the user
    // cannot see.
    if (!Shown(object) || !view->enabled())
        return {2, where + ": cannot scroll: " + Quoted(path) + " is hidden"};
    const float to = v["to"].get<float>();
    // The same choice of axis and direction as in ScrolledTo, so "to" and the reported
    // "scrolledTo" mean the same: 0.25 down a vertical list sets the position to 0.75.
    if (view->vertical)
        view->SetVerticalNormalizedPosition(1 - to);
    else
        view->SetHorizontalNormalizedPosition(to);
    stepFrame();
    return {};
}

// Empty, disabled and fully transparent texts do not count. Whether the object is active is left
// to the caller.
bool ShowsText(const engine::GameObject* g) {
    const auto* t = g->GetComponent<engine::Text>();
    return t && t->enabled() && !t->text().empty() && t->color.a > 0;
}

// The first text below `g` (depth first) that shows, and with `named` only one on an object of
// that name.
const engine::Text* FirstText(const engine::GameObject* g, const char* named = nullptr) {
    // An inactive object ends the search for its whole subtree.
    if (!g->activeInHierarchy()) return nullptr;
    if (ShowsText(g) && (!named || g->name == named)) return g->GetComponent<engine::Text>();
    for (auto& k : g->children()) {
        if (const engine::Text* t = FirstText(k.get(), named)) return t;
    }
    return nullptr;
}

// The title of a card: its "TitleText" (the browsing cards name their title so), else its
// first text that shows.
const engine::Text* CardTitle(const engine::GameObject* card) {
    // An empty or hidden "TitleText" is passed over as well, and the card then falls back to its
    // first shown text.
    const engine::Text* t = FirstText(card, "TitleText");
    return t ? t : FirstText(card);
}

// Rectangles that do not meet give a size of 0, never a negative one. {0, 0, 100, 100} with {80,
// 50, 100, 100} gives {80, 50, 20, 50}; with the second at x = 150 the width would be -50 and
// becomes 0.
engine::Rect Overlap(const engine::Rect& a, const engine::Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// Written as a negation so that a size that is not a number counts as empty too.
bool Empty(const engine::Rect& r) {
    return !(r.width > 0 && r.height > 0);
}

}  // namespace

// A new step needs its key here, its check in CheckUIStep and its branch in RunUIStep.
bool IsUIStep(const std::string& key) {
    return key == "click" || key == "tap" || key == "type" || key == "drag" || key == "scroll";
}

// The text returned describes the value that was wanted, ready to be put into a longer message.
std::optional<std::string> CheckUIStep(const std::string& key, const Json& v) {
    if (key == "click") {
        if (v.is_string() && !v.get<std::string>().empty()) return std::nullopt;
        return "an object path, e.g. \"MenuCanvas/TutorialMenu/ContinueButton\"";
    }
    if (key == "tap") {
        if (v.is_array() && v.size() == 2 && Coordinate(v[0]) && Coordinate(v[1]))
            return std::nullopt;
        return "[x, y] in screen pixels";
    }
    if (key == "drag") {
        auto point = [](const Json& p) {
            return p.is_array() && p.size() == 2 && Coordinate(p[0]) && Coordinate(p[1]);
        };
        const bool frames = v.is_object() && v.contains("frames");
        // The type tests come first, as the later ones read the values. The size at the end
        // refuses unknown keys: a misspelt "frame" beside "from" and "to" makes three keys where
        // two are expected.
        const bool ok =
            v.is_object() && v.contains("from") && point(v["from"]) && v.contains("to") &&
            point(v["to"]) &&
            (!frames || (v["frames"].is_number_integer() && v["frames"].get<long long>() >= 1 &&
                         v["frames"].get<long long>() <= kMaxDragFrames)) &&
            v.size() == 2u + (frames ? 1u : 0u);
        if (ok) return std::nullopt;
        return "{\"from\": [x, y], \"to\": [x, y], \"frames\": 1 to " +
               std::to_string(kMaxDragFrames) + "} in screen pixels";
    }
    if (key == "scroll") {
        const bool ok = v.is_object() && v.size() == 2 && v.contains("view") &&
                        v["view"].is_string() && !v["view"].get<std::string>().empty() &&
                        v.contains("to") && v["to"].is_number() && v["to"].get<double>() >= 0 &&
                        v["to"].get<double>() <= 1;
        if (ok) return std::nullopt;
        return "{\"view\": PATH, \"to\": 0 (the top) to 1 (the end)}";
    }
    if (key == "type") {
        // The path may not be empty but the text may. The size again leaves no room for unknown
        // keys.
        const bool ok = v.is_object() && v.contains("field") && v["field"].is_string() &&
                        !v["field"].get<std::string>().empty() && v.contains("text") &&
                        v["text"].is_string() &&
                        (!v.contains("submit") || v["submit"].is_boolean()) &&
                        v.size() == 2u + (v.contains("submit") ? 1u : 0u);
        if (ok) return std::nullopt;
        return "{\"field\": PATH, \"text\": TEXT, \"submit\": true|false}";
    }
    return "a step of the UI";
}

// Returns after the step's frames have run, since the helpers call `stepFrame` themselves.
ScenarioOutcome RunUIStep(const std::string& where, const Json& step,
                          const std::function<void()>& stepFrame) {
    if (step.contains("click")) return Click(where, step["click"].get<std::string>(), stepFrame);
    if (step.contains("tap")) return Tap(where, step["tap"], stepFrame);
    if (step.contains("type")) return Type(where, step["type"], stepFrame);
    if (step.contains("drag")) return Drag(where, step["drag"], stepFrame);
    if (step.contains("scroll")) return Scroll(where, step["scroll"], stepFrame);
    return {2, where + ": not a UI step"};
}

// The match is case-sensitive and within a single element, so a sentence split over two texts is
// not found. An empty `text` matches as soon as one element has a text.
bool VisibleTextContains(const std::string& text) {
    for (const engine::VisibleElement& e : engine::ListVisibleElements()) {
        if (e.hasText && e.text.find(text) != std::string::npos) return true;
    }
    return false;
}

nlohmann::ordered_json UIState() {
    auto out = nlohmann::ordered_json::array();
    for (const engine::VisibleElement& e : engine::ListVisibleElements()) {
        nlohmann::ordered_json j;
        j["path"] = e.path;
        j["kind"] = engine::UIElementKindName(e.kind);
        // The key is left out for elements without a text, which keeps them apart from those whose
        // text is empty.
        if (e.hasText) j["text"] = e.text;
        j["interactable"] = e.interactable;
        if (e.kind == engine::UIElementKind::Toggle) j["isOn"] = e.isOn;
        // Where it is on the screen (pixels from the lower-left, clipped as listed), so that a
        // driver outside the process (the window test) can aim at it.
        const engine::Rect& r = e.screenRect;
        j["rect"] = {r.x, r.y, r.width, r.height};
        out.push_back(std::move(j));
    }
    return out;
}

// For each scroll view, narrows its viewport to the part that can be seen, then tests each card
// against that part. Views with nothing left to see are skipped.
nlohmann::ordered_json ListsState() {
    auto out = nlohmann::ordered_json::array();
    const engine::Rect screen{0, 0, static_cast<float>(engine::Screen::width()),
                              static_cast<float>(engine::Screen::height())};
    for (engine::ScrollRect* view : engine::FindObjectsOfType<engine::ScrollRect>()) {
        const engine::GameObject* g = view->gameObject();
        const engine::RectTransform* content = view->content.get();
        if (!view->enabled() || !Shown(g) || !content) continue;
        // A view without a viewport of its own clips to its own rectangle.
        const engine::RectTransform* port = view->viewport ? view->viewport.get() : RectOf(g);
        if (!port) continue;
        engine::Rect shown = Overlap(port->screenRect(), screen);
        // A view inside another one (or any mask) shows only what that lets through.
        for (const engine::GameObject* p = g->parentObject(); p && !Empty(shown);
             p = p->parentObject()) {
            const auto* mask = p->GetComponent<engine::RectMask2D>();
            if (const engine::RectTransform* r = RectOf(p); mask && mask->enabled() && r)
                shown = Overlap(shown, r->screenRect());
        }
        if (Empty(shown)) continue;
        nlohmann::ordered_json list;
        list["path"] = engine::ObjectPath(g);
        list["scrolledTo"] = ScrolledTo(*view);
        auto cards = nlohmann::ordered_json::array();
        // Only direct children are cards; what lies deeper is searched for the title alone.
        for (auto& k : content->gameObject()->children()) {
            const engine::RectTransform* rt = RectOf(k.get());
            if (!k->activeInHierarchy() || !rt) continue;
            nlohmann::ordered_json card;
            card["path"] = engine::ObjectPath(k.get());
            const engine::Text* title = CardTitle(k.get());
            // A card without any shown text, such as a bare picture, keeps the key with a null
            // title.
            card["title"] = title ? nlohmann::ordered_json(title->text()) : nullptr;
            // A partly visible card counts. With the shown part starting at y = 0, a card from
            // -150 to 50 overlaps by 50 and is visible; one from -200 to 0 only touches the edge
            // and is not.
            card["visible"] = !Empty(Overlap(rt->screenRect(), shown));
            cards.push_back(std::move(card));
        }
        list["cards"] = std::move(cards);
        out.push_back(std::move(list));
    }
    return out;
}

// On a 540x960 screen "0,44,540,880" is accepted, as 44 + 880 = 924 fits; "0,100,540,880" reaches
// 980 and is refused. `out` is written only on success.
bool ParseSafeArea(const std::string& text, int screenWidth, int screenHeight, engine::Rect& out) {
    long long v[4];
    size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        // The last part takes the rest of the text, so a fifth number brings a comma into it and
        // fails the digit test.
        const size_t end = i < 3 ? text.find(',', at) : text.size();
        if (end == std::string::npos || end == at) return false;
        const std::string part = text.substr(at, end - at);
        // Nine digits at most keep std::stoll from throwing and the sums below from overflowing.
        // Digits only also means no signs and no spaces.
        if (part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos)
            return false;
        v[i] = std::stoll(part);
        at = end + 1;
    }
    if (v[2] <= 0 || v[3] <= 0 || v[0] + v[2] > screenWidth || v[1] + v[3] > screenHeight)
        return false;
    out = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
           static_cast<float>(v[3])};
    return true;
}

}  // namespace velmora::cli
