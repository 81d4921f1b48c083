/*
 * Puts a desktop window around an engine run and plays a prepared list of input events into it.
 * LoadWindowEvents turns a JSON file into events sorted by frame; WindowHost::Open takes them,
 * opens the window and, if it can, installs an OpenGL device for the engine to draw with.
 * BeforeFrame is then called once a frame: it queues the events that are due and pumps the window.
 * The event clock stands still until StartEvents is called.
 */
#include "WindowHost.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "Scenario.h"
#include "engine/gl/GLDevice.h"
#include "engine/render/RenderDevice.h"
#include "engine/serialize/Serialize.h"

namespace velmora::cli {

namespace {

using Json = engine::serialize::Json;
using engine::window::PointerButton;
using Kind = engine::window::SyntheticEvent::Kind;

// Accepts points outside the window, negative ones included; the window's size is not known here.
bool WindowPoint(const Json& v) {
    auto coordinate = [](const Json& c) {
        return c.is_number() && std::isfinite(c.get<double>()) && std::abs(c.get<double>()) <= 1e6;
    };
    return v.is_array() && v.size() == 2 && coordinate(v[0]) && coordinate(v[1]);
}

engine::Vector2 PointOf(const Json& v) {
    return {v[0].get<float>(), v[1].get<float>()};
}

// Takes the first kind it recognises and leaves it to the key count at the end to refuse a second
// one. {"frame": 3, "move": [1, 2], "keyDown": "W"} is read as a move, then fails with three keys
// where two are expected.
engine::Result<TimedWindowEvent> ParseEvent(const Json& e) {
    if (!e.is_object()) return engine::Fail("not an object");
    TimedWindowEvent out;
    if (!e.contains("frame") || !e["frame"].is_number_integer() ||
        e["frame"].get<long long>() < 0 || e["frame"].get<long long>() > kMaxStepFrames)
        return engine::Fail("\"frame\" wants a whole number from 0 to " +
                            std::to_string(kMaxStepFrames));
    out.frame = e["frame"].get<long long>();
    auto& ev = out.event;
    size_t keys = 2;  // "frame" and the kind
    if (e.contains("press") || e.contains("release")) {
        // With both keys present "press" is taken, and the entry fails the count below.
        const bool press = e.contains("press");
        const Json& b = e[press ? "press" : "release"];
        if (!b.is_string() || (b != "left" && b != "right"))
            return engine::Fail("a button is \"left\" or \"right\"");
        if (!e.contains("at") || !WindowPoint(e["at"]))
            return engine::Fail("\"at\" wants [x, y] in window pixels");
        ev.kind = press ? Kind::PointerDown : Kind::PointerUp;
        ev.button = b == "left" ? PointerButton::Left : PointerButton::Right;
        ev.at = PointOf(e["at"]);
        keys = 3;
    } else if (e.contains("move")) {
        if (!WindowPoint(e["move"])) return engine::Fail("\"move\" wants [x, y] in window pixels");
        ev.kind = Kind::PointerMove;
        ev.at = PointOf(e["move"]);
    } else if (e.contains("keyDown") || e.contains("keyUp")) {
        const bool down = e.contains("keyDown");
        const Json& k = e[down ? "keyDown" : "keyUp"];
        // Only an empty name is refused here; whether the key exists is not checked at this point.
        if (!k.is_string() || k.get<std::string>().empty())
            return engine::Fail("a key wants its name (\"W\", \"Left\", \"Left Ctrl\")");
        ev.kind = down ? Kind::KeyDown : Kind::KeyUp;
        ev.key = k.get<std::string>();
    } else if (e.contains("text")) {
        if (!e["text"].is_string()) return engine::Fail("\"text\" wants a text");
        ev.kind = Kind::Text;
        ev.text = e["text"].get<std::string>();
    } else if (e.contains("close")) {
        // `false` is an error too, rather than an entry that does nothing.
        if (e["close"] != true) return engine::Fail("\"close\" wants true");
        ev.kind = Kind::Close;
    } else {
        return engine::Fail("no event kind (press, release, move, keyDown, keyUp, text, close)");
    }
    if (e.size() != keys) return engine::Fail("one event kind an entry, and nothing else");
    return out;
}

}  // namespace

// One bad entry refuses the whole file, so a run does not start with part of its events. The
// number in the message counts from 1 in the file's order.
engine::Result<std::vector<TimedWindowEvent>> LoadWindowEvents(const std::string& path) {
    std::ifstream in(path);
    if (!in) return engine::Fail("cannot read window events file " + path);
    std::ostringstream text;
    text << in.rdbuf();
    Json doc;
    // A parsed object holds each name once, so the key count in ParseEvent could not notice a
    // repeated key; it has to be refused while parsing.
    if (auto r = engine::serialize::ParseJson(text.str(), doc, {.refuseDuplicateKeys = true}); !r)
        return engine::Fail("window events file " + path + ": " + r.error());
    if (!doc.is_object() || doc.size() != 1 || !doc.contains("events") || !doc["events"].is_array())
        return engine::Fail(path + ": a window events file is an object with an \"events\" array");
    std::vector<TimedWindowEvent> events;
    for (size_t i = 0; i < doc["events"].size(); ++i) {
        auto e = ParseEvent(doc["events"][i]);
        if (!e) return engine::Fail(path + ": event " + std::to_string(i + 1) + ": " + e.error());
        events.push_back(std::move(*e));
    }
    // Events of one frame keep their order.
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
    return events;
}

// Fails only when the window cannot be opened. Without an OpenGL device the host is still
// returned, and events still reach the app.
engine::Result<std::unique_ptr<WindowHost>> WindowHost::Open(engine::Engine& engine,
                                                             std::vector<TimedWindowEvent> events) {
    auto window = engine::window::DesktopWindow::Open({.title = "Velmora"});
    if (!window) return window.failure();
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<WindowHost> host(new WindowHost(engine, std::move(*window), std::move(events)));
    engine::window::DesktopWindow& w = *host->window_;
    std::cout << "Velmora window " << w.width() << "x" << w.height() << ", " << w.videoDriver()
              << ", OpenGL " << w.glVersion() << "\n";
    // The device draws on the window's context, current since the window opened.
    if (auto device = engine::gl::GLDevice::CreateForCurrentContext(); device) {
        // Taken before the device is moved into the engine. The presenter keeps this bare pointer,
        // so it may be used only as long as that device is installed.
        engine::gl::GLDevice* gl = device->get();
        std::cout << "Shows the OpenGL device's frames (" << gl->description() << ")\n";
        engine::render::InstallRenderDevice(engine, std::move(*device));
        host->deviceInstalled_ = true;
        w.SetPresenter([gl](int width, int height) { gl->Present(width, height); });
    } else {
        // Still a window to drive the app with; what it cannot show is said once.
        std::cout << "Shows the main camera's clear colour only: " << device.error() << "\n";
    }
    std::cout << engine::window::ControlsHelp() << std::flush;
    return host;
}

WindowHost::~WindowHost() {
    // The destructor's body runs before the members are destroyed, so `window_` is still there. A
    // device that this host did not install is left alone.
    if (deviceInstalled_) engine::render::InstallRenderDevice(engine_, nullptr);
}

bool WindowHost::BeforeFrame(float deltaTime) {
    if (eventsStarted_) {
        // Relies on the events being in frame order: it stops at the first one not yet due, and
        // `next_` carries on from there in the next frame.
        for (; next_ < events_.size() && events_[next_].frame <= frame_; ++next_) {
            if (auto pushed = window_->Push(events_[next_].event); !pushed) {
                // The number is the event's place in frame order, after the sort.
                failure_ = "window event " + std::to_string(next_ + 1) + ": " + pushed.error();
                return false;
            }
        }
        // Counted after the loop, so events with frame 0 go out in the first call after
        // StartEvents.
        ++frame_;
    }
    // Runs in every frame, with or without synthetic events. It comes after the pushes so that
    // events due now can be handled in this same frame.
    return window_->PumpEvents(deltaTime);
}

}  // namespace velmora::cli
