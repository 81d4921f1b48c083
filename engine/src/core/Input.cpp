/*
 * Turns simulated touch, mouse and key events into state that stays steady for a frame. The
 * Simulate calls append to a queue in the current engine's services; BeginInputFrame ages the old
 * state, then applies what it can of the queue in order. An event that would hide an earlier
 * change of the same finger or key is kept for a later frame, so pollers can see each phase.
 * Finger 0 also drives mouse button 0 and the mouse position. Without an engine or its input
 * state, events are dropped and queries return empty values.
 */
#include "engine/core/Input.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "CoreServices.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Sizes the key arrays, so it relies on Space having the highest value of the keys in use;
// KeyIndex turns away anything above it.
constexpr int kKeyCount = static_cast<int>(KeyCode::Space) + 1;

struct Fed {
    enum class Kind { Begin, Move, End, Cancel, MouseMove, KeyDown, KeyUp };
    Kind kind;
    int finger = 0;
    Vector2 position;
    KeyCode key = KeyCode::None;
};

// The input of one engine.
struct InputState {
    std::vector<Touch> touches;
    std::vector<Fed> queue;
    std::vector<Fed> later;    // reused: events that wait for the next frame
    std::vector<int> blocked;  // reused: fingers that changed phase this frame
    Vector2 mouse;
    bool mouseHeld = false, mouseDown = false, mouseUp = false;
    std::array<bool, kKeyCount> keyHeld{}, keyDown{}, keyUp{};
};

InputState* Find() {
    return Engine::HasCurrent() ? Engine::Current().services().Find<InputState>() : nullptr;
}

void Feed(const Fed& e) {
    if (InputState* s = Find()) s->queue.push_back(e);
}

// The pointer leads into the `touches` vector, so adding or erasing a touch may invalidate it.
Touch* TouchOf(InputState& s, int finger) {
    for (Touch& t : s.touches) {
        if (t.fingerId == finger) return &t;
    }
    return nullptr;
}

// Returns -1 for zero, negative and too large values, which callers must check before indexing.
int KeyIndex(KeyCode k) {
    const int i = static_cast<int>(k);
    return i > 0 && i < kKeyCount ? i : -1;
}

// Applies `e` now; false when it must wait for a later frame.
bool Apply(InputState& s, const Fed& e) {
    using K = Fed::Kind;
    auto finger = [&] { return "finger " + std::to_string(e.finger); };
    switch (e.kind) {
        case K::MouseMove:
            // While finger 0 is down the touch sets the position, so a plain mouse move is
            // consumed without effect.
            if (!s.mouseHeld) s.mouse = e.position;
            return true;
        case K::KeyDown:
        case K::KeyUp: {
            const int i = KeyIndex(e.key);
            // Unknown keys count as handled; returning false would keep them in the queue forever.
            if (i < 0) return true;
            const bool down = e.kind == K::KeyDown;
            // Down and up fed together therefore take two frames: the first shows keyDown and
            // holds the key, the second shows keyUp and releases it.
            if (s.keyDown[i] || s.keyUp[i]) return false;  // one change a frame
            // A repeated press of a held key, or a release of one that is up, changes nothing and
            // sets no edge flag.
            if (s.keyHeld[i] == down) return true;
            s.keyHeld[i] = down;
            (down ? s.keyDown : s.keyUp)[i] = true;
            return true;
        }
        case K::Begin: {
            if (Touch* t = TouchOf(s, e.finger)) {
                // The ended touch must stay visible for this frame, so a new press of the same
                // finger waits until BeginInputFrame has erased it.
                if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return false;
                Log::Warning("Input: " + finger() + " is already down; the press is ignored");
                return true;
            }
            s.touches.push_back({e.finger, e.position, {}, e.position, TouchPhase::Began});
            if (e.finger == 0) {
                s.mouseHeld = s.mouseDown = true;
                s.mouse = e.position;
            }
            return true;
        }
        case K::Move:
        case K::End:
        case K::Cancel: {
            Touch* t = TouchOf(s, e.finger);
            if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) {
                if (t) return false;  // ended this frame: a new press may follow
                Log::Warning("Input: " + finger() + " is not down; the event is ignored");
                return true;
            }
            if (t->phase == TouchPhase::Began) return false;  // the press keeps its frame
            // A cancel carries no position of its own, so the touch stays where it was.
            const Vector2 to = e.kind == K::Cancel ? t->position : e.position;
            // Adds up over the frame: moves from x 10 to 15 and then to 18 leave a delta of 8, not
            // 3.
            t->deltaPosition += to - t->position;
            t->position = to;
            t->phase = e.kind == K::Move  ? TouchPhase::Moved
                       : e.kind == K::End ? TouchPhase::Ended
                                          : TouchPhase::Canceled;
            if (e.finger == 0) {
                s.mouse = to;
                if (e.kind != K::Move) {
                    s.mouseHeld = false;
                    s.mouseUp = true;
                }
            }
            return true;
        }
    }
    return true;
}

}  // namespace

void detail::AddInputState(Services& services) {
    services.Emplace<InputState>();
}

// Must run once at the start of each frame, before anything reads the input: the edge flags and
// ended touches last from one call to the next.
void detail::BeginInputFrame(Services& services) {
    InputState* s = services.Find<InputState>();
    if (!s) return;
    // Erased before the queue is applied, so that a waiting press of the same finger finds its id
    // free.
    std::erase_if(s->touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : s->touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    s->mouseDown = s->mouseUp = false;
    s->keyDown.fill(false);
    s->keyUp.fill(false);
    if (s->queue.empty()) return;
    // In order; once an event of a finger (or key) waits, the later ones of it wait too.
    s->later.clear();
    // Example: Begin, Move and End of one finger arrive together. Begin is applied, Move has to
    // wait, and End is held behind it. In the next frame the touch is Stationary, so Move and End
    // both apply and it shows as Ended.
    s->blocked.clear();
    for (const Fed& e : s->queue) {
        const bool keyed = e.kind == Fed::Kind::KeyDown || e.kind == Fed::Kind::KeyUp;
        // Keys map to negative channels and fingers keep their id, so a key of value 5 (-6) cannot
        // block finger 5. This assumes finger ids are not negative.
        const int channel = keyed ? -1 - static_cast<int>(e.key) : e.finger;
        const bool waits =
            e.kind != Fed::Kind::MouseMove &&
            std::find(s->blocked.begin(), s->blocked.end(), channel) != s->blocked.end();
        if (waits || !Apply(*s, e)) {
            s->later.push_back(e);
            if (e.kind != Fed::Kind::MouseMove) s->blocked.push_back(channel);
        }
    }
    // The waiting events come first in the queue, ahead of those fed later; the old buffer is
    // cleared and reused next time.
    std::swap(s->queue, s->later);
}

int Input::touchCount() {
    const InputState* s = Find();
    return s ? static_cast<int>(s->touches.size()) : 0;
}

Touch Input::GetTouch(int index) {
    const InputState* s = Find();
    // An index out of range gives a default Touch rather than an error.
    if (!s || index < 0 || index >= static_cast<int>(s->touches.size())) return {};
    return s->touches[static_cast<size_t>(index)];
}

// The result is valid until the next BeginInputFrame, which may erase or move touches. Copy it to
// keep it longer.
const Touch* Input::FindTouch(int fingerId) {
    InputState* s = Find();
    return s ? TouchOf(*s, fingerId) : nullptr;
}

Vector2 Input::mousePosition() {
    const InputState* s = Find();
    return s ? s->mouse : Vector2();
}

bool Input::GetMouseButton(int button) {
    const InputState* s = Find();
    return button == 0 && s && s->mouseHeld;
}

bool Input::GetMouseButtonDown(int button) {
    const InputState* s = Find();
    return button == 0 && s && s->mouseDown;
}

bool Input::GetMouseButtonUp(int button) {
    const InputState* s = Find();
    return button == 0 && s && s->mouseUp;
}

bool Input::GetKey(KeyCode key) {
    const InputState* s = Find();
    const int i = KeyIndex(key);
    return s && i >= 0 && s->keyHeld[i];
}

bool Input::GetKeyDown(KeyCode key) {
    const InputState* s = Find();
    const int i = KeyIndex(key);
    return s && i >= 0 && s->keyDown[i];
}

bool Input::GetKeyUp(KeyCode key) {
    const InputState* s = Find();
    const int i = KeyIndex(key);
    return s && i >= 0 && s->keyUp[i];
}

void Input::SimulateTouchBegin(int fingerId, Vector2 position) {
    Feed({Fed::Kind::Begin, fingerId, position});
}
void Input::SimulateTouchMove(int fingerId, Vector2 position) {
    Feed({Fed::Kind::Move, fingerId, position});
}
void Input::SimulateTouchEnd(int fingerId, Vector2 position) {
    Feed({Fed::Kind::End, fingerId, position});
}
void Input::SimulateTouchCancel(int fingerId) {
    Feed({Fed::Kind::Cancel, fingerId, {}});
}
void Input::SimulateMouseMove(Vector2 position) {
    Feed({Fed::Kind::MouseMove, 0, position});
}
void Input::SimulateKeyDown(KeyCode key) {
    Feed({Fed::Kind::KeyDown, 0, {}, key});
}
void Input::SimulateKeyUp(KeyCode key) {
    Feed({Fed::Kind::KeyUp, 0, {}, key});
}

// Counts newly fed events as well as those held back from earlier frames.
int Input::pendingEventCount() {
    const InputState* s = Find();
    return s ? static_cast<int>(s->queue.size()) : 0;
}

}  // namespace engine
