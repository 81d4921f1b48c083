/*
 * Opens an SDL window with an OpenGL 3.3 core context, turns its events into calls on WindowInput
 * and puts frames on the screen. After Open, the host calls PumpEvents and Present for each frame;
 * PumpEvents returns false once the window has been closed. Push places synthetic events in SDL's
 * own queue, so they take the same path through Handle as real ones. The Impl owns the SDL objects
 * and also cleans up when Open gives up halfway.
 */
#include "engine/window/DesktopWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/graphics/Camera.h"

// GL's calling convention (empty on Linux), without the GL headers.
#ifndef APIENTRY
#if defined(_WIN32)
#define APIENTRY __stdcall
#else
#define APIENTRY
#endif
#endif

namespace engine::window {

namespace {

// Several scancodes may share one Key, as both Enter keys do. One without a mapping gives
// Key::Count, which Handle passes on like the others.
Key KeyOf(SDL_Scancode code) {
    // Scancodes, not key symbols: W/A/S/D stay where they are on any keyboard layout.
    switch (code) {
        case SDL_SCANCODE_W:
            return Key::Forward;
        case SDL_SCANCODE_A:
            return Key::Left;
        case SDL_SCANCODE_S:
            return Key::Back;
        case SDL_SCANCODE_D:
            return Key::Right;
        case SDL_SCANCODE_Q:
            return Key::Down;
        case SDL_SCANCODE_E:
            return Key::Up;
        case SDL_SCANCODE_LEFT:
            return Key::LookLeft;
        case SDL_SCANCODE_RIGHT:
            return Key::LookRight;
        case SDL_SCANCODE_UP:
            return Key::LookUp;
        case SDL_SCANCODE_DOWN:
            return Key::LookDown;
        case SDL_SCANCODE_O:
            return Key::Turn;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            return Key::Escape;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::Return;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        default:
            return Key::Count;
    }
}

bool IsCtrl(SDL_Scancode code) {
    return code == SDL_SCANCODE_LCTRL || code == SDL_SCANCODE_RCTRL;
}

// SDL keeps only its latest error text, so call this right after the failed call, before another
// one can replace it.
std::string SdlError(const std::string& what) {
    return what + ": " + SDL_GetError();
}

}  // namespace

struct DesktopWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Set only after SDL_InitSubSystem succeeds. SDL counts these calls, so the destructor must
    // give back just the one made here.
    bool ownsVideo = false;
    bool closed = false;
    // Held Ctrl keys, from the key events themselves so that pushed events carry it too.
    int ctrlHeld = 0;
    std::string glVersion, videoDriver;
    WindowInput input;
    std::function<void(int, int)> presenter;
    // The two GL entry points of the plain clear; a render device takes the frame over.
    void(APIENTRY* clearColor)(float, float, float, float) = nullptr;
    void(APIENTRY* clear)(unsigned int) = nullptr;

    // The order matters: the context belongs to the window, and the window to the video subsystem.
    // Each check covers a step that Open may not have reached.
    ~Impl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Events that name another window are dropped by their id. SDL_QUIT names none and closes this
    // window regardless.
    void Handle(const SDL_Event& e) {
        const Uint32 id = SDL_GetWindowID(window);
        switch (e.type) {
            case SDL_QUIT:
                closed = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.windowID != id) break;
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
                // Sent for a resize by the user and by the program alike; data1 and data2 are the
                // new width and height.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    input.SetWindowSize(e.window.data1, e.window.data2);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                    // Releases that happen while another window has the focus do not arrive here,
                    // so everything held is let go now; otherwise a key would seem stuck.
                    input.PointerLost();
                    input.KeysLost();
                    ctrlHeld = 0;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // SDL also reports touches as mouse events under this id; they are skipped so that
                // only a real mouse, or a pushed event, gets through.
                if (e.button.windowID != id || e.button.which == SDL_TOUCH_MOUSEID) break;
                if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT)
                    break;
                const PointerButton b =
                    e.button.button == SDL_BUTTON_LEFT ? PointerButton::Left : PointerButton::Right;
                const Vector2 at(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                // The Ctrl state is taken at the press; the release carries only button and
                // position.
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    input.PointerDown(b, ctrlHeld > 0, at);
                else
                    input.PointerUp(b, at);
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.windowID != id || e.motion.which == SDL_TOUCH_MOUSEID) break;
                input.PointerMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.windowID != id) break;
                const SDL_Scancode code = e.key.keysym.scancode;
                const bool down = e.type == SDL_KEYDOWN;
                if (IsCtrl(code)) {
                    // Losing the focus sets the count to 0, so the later release of a key held
                    // across it would give -1; the clamp keeps it at 0.
                    ctrlHeld = std::max(0, ctrlHeld + (down ? 1 : -1));
                    break;
                }
                if (e.key.repeat) break;  // held keys walk by themselves
                const Key key = KeyOf(code);
                if (down)
                    input.KeyDown(key);
                else
                    input.KeyUp(key);
                break;
            }
            case SDL_TEXTINPUT:
                if (e.text.windowID != id) break;
                // SDL delivers the typed text as UTF-8, so one character may be several bytes.
                input.Text(e.text.text);
                break;
            default:
                break;
        }
    }
};

DesktopWindow::DesktopWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DesktopWindow::~DesktopWindow() = default;

// Each early return destroys the Impl, which undoes the steps taken so far. The checks therefore
// need no cleanup of their own.
Result<std::unique_ptr<DesktopWindow>> DesktopWindow::Open(const WindowOptions& options) {
    auto impl = std::make_unique<Impl>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Fail(SdlError("cannot open a window (no desktop to show it on?)"));
    impl->ownsVideo = true;
    // Without a display SDL falls back to a driver whose window no one sees; a run that asked
    // for a window would go on unseen until killed. Asked for by name, it is allowed.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER"))
        return Fail(
            "cannot open a window: no desktop to show it on (set DISPLAY, or "
            "SDL_VIDEODRIVER=" +
            driver + " to run without one)");

    // The screen's own size unless the desktop is smaller: then as large as fits, same shape.
    int width = Screen::width(), height = Screen::height();
    SDL_Rect usable;
    // If SDL cannot tell the usable area, the screen's own size is kept.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // One factor for both sides keeps the shape, and the 1.0 prevents enlarging. A 2000x1000
        // screen on a usable area of 1000x800 gives min(1, 0.475, 0.76) = 0.475, so the window is
        // 950x475.
        const double fit = std::min({1.0, 0.95 * usable.w / width, 0.95 * usable.h / height});
        width = std::max(1, static_cast<int>(std::lround(width * fit)));
        height = std::max(1, static_cast<int>(std::lround(height * fit)));
    }

    // These must be set before the window is created, because SDL chooses the window's pixel
    // format from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_OPENGL);
    if (!impl->window) return Fail(SdlError("cannot open a window"));
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) return Fail(SdlError("cannot make an OpenGL 3.3 core context"));
    // The host paces frames to the device's rate; waiting for the display as well would halve it.
    SDL_GL_SetSwapInterval(0);

    using GetString = const unsigned char*(APIENTRY*)(unsigned int);
    // The lookups come after the context exists and is current, as some platforms give out GL
    // functions only then. SDL_GL_CreateContext has made it current.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    impl->clearColor =
        reinterpret_cast<decltype(impl->clearColor)>(SDL_GL_GetProcAddress("glClearColor"));
    impl->clear = reinterpret_cast<decltype(impl->clear)>(SDL_GL_GetProcAddress("glClear"));
    if (!getString || !impl->clearColor || !impl->clear)
        return Fail("the OpenGL context lacks glGetString, glClearColor or glClear");
    constexpr unsigned int kVersion = 0x1F02;  // GL_VERSION
    // glGetString may return null; glVersion then stays empty and the window still opens.
    if (const unsigned char* v = getString(kVersion))
        impl->glVersion = reinterpret_cast<const char*>(v);
    impl->videoDriver = driver;

    // The window manager may have granted another size than the one requested, so the real one is
    // read back. It is in window units, the same as the mouse positions in the events.
    SDL_GetWindowSize(impl->window, &width, &height);
    impl->input.SetWindowSize(width, height);
    // Text arrives as text events only while asked for; the keyboard may be typed on any time.
    SDL_StartTextInput();
    return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::move(impl)));
}

// Handles the queue until it is empty or a close turns up; events behind the close stay queued.
// After a close, each further call asks the application to quit again and returns false.
bool DesktopWindow::PumpEvents(float deltaTime) {
    SDL_Event e;
    while (!impl_->closed && SDL_PollEvent(&e))
        impl_->Handle(e);
    if (impl_->closed) {
        // Lets go of a press still in progress, since its release will not be handled any more.
        impl_->input.PointerLost();
        Application::Quit();
        return false;
    }
    // Runs after the events so that the input sees this frame's presses and movements before it
    // advances.
    impl_->input.Frame(deltaTime);
    return true;
}

// The presenter takes over the whole drawing of a frame, and Present still swaps the buffers. An
// empty function brings back the plain clear.
void DesktopWindow::SetPresenter(std::function<void(int, int)> presenter) {
    impl_->presenter = std::move(presenter);
}

void* DesktopWindow::GetProcAddress(const char* name) const {
    return SDL_GL_GetProcAddress(name);
}

void DesktopWindow::Present() {
    // Other code may have made a different context current since the last frame.
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    if (impl_->presenter) {
        int w = 0, h = 0;
        // The presenter gets the size in pixels, which on some displays differs from the window
        // units of width() and height().
        SDL_GL_GetDrawableSize(impl_->window, &w, &h);
        impl_->presenter(w, h);
        SDL_GL_SwapWindow(impl_->window);
        return;
    }
    Color c(0, 0, 0, 1);
    // Without a main camera the frame is cleared to black. The camera's alpha is ignored in favour
    // of 1.
    if (Camera* cam = Camera::main()) c = cam->backgroundColor;
    constexpr unsigned int kColourBuffer = 0x4000;  // GL_COLOR_BUFFER_BIT
    impl_->clearColor(c.r, c.g, c.b, 1.0f);
    impl_->clear(kColourBuffer);
    SDL_GL_SwapWindow(impl_->window);
}

// Only queues the event; it takes effect at the next PumpEvents. The zeroed event matters:
// `repeat` and `which` stay 0, so Handle does not drop it as a held key or a touch.
Result<void> DesktopWindow::Push(const SyntheticEvent& event) {
    SDL_Event e{};
    const Uint32 id = SDL_GetWindowID(impl_->window);
    // SDL's mouse events hold whole numbers, so the position is rounded to the nearest: 10.6
    // becomes 11.
    const int x = static_cast<int>(std::lround(event.at.x));
    const int y = static_cast<int>(std::lround(event.at.y));
    using K = SyntheticEvent::Kind;
    switch (event.kind) {
        case K::PointerDown:
        case K::PointerUp:
            e.type = event.kind == K::PointerDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            // Handle ignores events with another window's id, so each kind has to carry this one.
            e.button.windowID = id;
            e.button.button =
                event.button == PointerButton::Left ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
            e.button.state = event.kind == K::PointerDown ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
            break;
        case K::PointerMove:
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = id;
            e.motion.x = x;
            e.motion.y = y;
            break;
        case K::KeyDown:
        case K::KeyUp: {
            // The names are SDL's own for scancodes, such as "Escape" or "Left Ctrl". A pushed
            // Ctrl key changes ctrlHeld just as a real one does.
            const SDL_Scancode code = SDL_GetScancodeFromName(event.key.c_str());
            if (code == SDL_SCANCODE_UNKNOWN) return Fail("no key is called \"" + event.key + "\"");
            e.type = event.kind == K::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.windowID = id;
            e.key.state = event.kind == K::KeyDown ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = code;
            e.key.keysym.sym = SDL_GetKeyFromScancode(code);
            break;
        }
        case K::Text:
            // One byte is reserved for the terminating NUL, which the zeroed event already
            // supplies; hence >= and not >.
            if (event.text.size() >= sizeof(e.text.text))
                return Fail("a text event holds at most " +
                            std::to_string(sizeof(e.text.text) - 1) + " bytes");
            e.type = SDL_TEXTINPUT;
            e.text.windowID = id;
            std::copy(event.text.begin(), event.text.end(), e.text.text);
            break;
        // Takes the same route as a click on the window's close button, so PumpEvents returns
        // false when it reaches this event.
        case K::Close:
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = id;
            e.window.event = SDL_WINDOWEVENT_CLOSE;
            break;
    }
    if (SDL_PushEvent(&e) < 0) return Fail(SdlError("the window's event queue refused an event"));
    return Ok();
}

// Asks SDL on each call, so it follows later size changes. The unit is that of mouse positions,
// not pixels.
int DesktopWindow::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return w;
}

int DesktopWindow::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return h;
}

const std::string& DesktopWindow::glVersion() const {
    return impl_->glVersion;
}

// The driver SDL chose in Open, which may be one without a visible window when SDL_VIDEODRIVER
// asked for it.
const std::string& DesktopWindow::videoDriver() const {
    return impl_->videoDriver;
}

}  // namespace engine::window
