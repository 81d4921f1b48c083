/*
 * Reads a list of steps from JSON and plays them in order against the running app. Parse checks
 * the shape and value of each step and keeps its JSON as it is, so RunStep can read values without
 * checking them again. Time moves on through the caller's stepFrame, which leaves pacing and
 * drawing to the caller. For an expect step, AtPath finds a value in a snapshot from CurrentState
 * and Matches judges it. Steps handled here fail with status 2 when they cannot be carried out, 3
 * when a wait ends unmet and 4 when an expectation does not hold; the first failure ends the run.
 */
#include "Scenario.h"

#include "HeadlessRun.h"
#include "UIHost.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/ar/ARSession.h"
#include "engine/ar/SimulatedARDevice.h"
#include "engine/camera/SimulatedCameras.h"
#include "engine/core/Application.h"
#include "engine/core/DeepLinks.h"
#include "engine/core/DisplayText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/RenderDevice.h"
#include "engine/web/WebRequests.h"
#include "menus/CodeMenu.h"
#include "menus/MenuDirector.h"

namespace velmora::cli {

namespace {

using Json = engine::serialize::Json;

// A whole integer from lo to hi; an unsigned one beyond int64 is out of range, not wrapped.
bool IntegerIn(const Json& v, long long lo, long long hi) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi);
    // A number written with a decimal point is a float to the parser, so 3.0 is refused while 3 is
    // accepted. Negative numbers such as -1 come as signed ones and reach the comparison below.
    if (!v.is_number_integer()) return false;
    const auto n = v.get<long long>();
    return n >= lo && n <= hi;
}

// Takes integers and floats alike, with both bounds included. The type is tested first because
// get<double> throws on a string.
bool NumberIn(const Json& v, double lo, double hi) {
    return v.is_number() && v.get<double>() >= lo && v.get<double>() <= hi;
}

// An expected value that is an object of these keys alone is a test rather than a value.
bool IsExpectTest(const Json& want) {
    // An empty object is no test: as a plain expected object it matches any object. One foreign
    // key makes the whole object plain, so {"atLeast": 2, "x": 1} asks for keys of those names.
    if (!want.is_object() || want.empty()) return false;
    for (auto& [key, value] : want.items()) {
        if (key != "atLeast" && key != "atMost" && key != "contains" && key != "length")
            return false;
    }
    return true;
}

// Run while the scenario is parsed, so that Matches can read a test's operand without a type
// error. It goes down into objects, arrays and "contains", since a test may sit at any depth.
bool ExpectationIsSound(const Json& want) {
    if (IsExpectTest(want)) {
        for (auto& [key, value] : want.items()) {
            if ((key == "atLeast" || key == "atMost") && !value.is_number()) return false;
            // The bound leaves a length that fits the long long comparison in Matches.
            if (key == "length" && !IntegerIn(value, 0, 1LL << 40)) return false;
            if (key == "contains" && !ExpectationIsSound(value)) return false;
        }
        return true;
    }
    if (want.is_object()) {
        for (auto& [key, value] : want.items()) {
            if (!ExpectationIsSound(value)) return false;
        }
    }
    if (want.is_array()) {
        for (const Json& value : want) {
            if (!ExpectationIsSound(value)) return false;
        }
    }
    return true;
}

// Whether `got` holds what `want` asks: equal scalars (numbers by value), an object holding at
// least the expected keys with matching values, an array of as many matching elements, or a
// test (`atLeast`, `atMost`, `contains` an element that matches, `length`).
bool Matches(const Json& got, const Json& want) {
    // The keys of a test must hold together, so {"atLeast": 1, "atMost": 3} is a closed range: 3
    // passes, 4 fails, and a string fails because it is not a number.
    if (IsExpectTest(want)) {
        for (auto& [key, value] : want.items()) {
            if (key == "atLeast" && !(got.is_number() && got.get<double>() >= value.get<double>()))
                return false;
            if (key == "atMost" && !(got.is_number() && got.get<double>() <= value.get<double>()))
                return false;
            // A string's length is counted in bytes of UTF-8, not in letters, so "é" as one code
            // point has length 2. For an object it is the number of keys.
            if (key == "length" &&
                !((got.is_array() || got.is_object() || got.is_string()) &&
                  static_cast<long long>(got.is_string() ? got.get<std::string>().size()
                                                         : got.size()) == value.get<long long>()))
                return false;
            // Looks in arrays only, not for a part of a string. The elements go through Matches
            // again, so [1, 5] satisfies {"contains": {"atLeast": 4}}.
            if (key == "contains" &&
                !(got.is_array() && std::any_of(got.begin(), got.end(),
                                                [&](const Json& g) { return Matches(g, value); })))
                return false;
        }
        return true;
    }
    // Keys the state has beyond the expected ones are ignored, so a scenario names just what it
    // cares about and still holds when the state gains a field.
    if (want.is_object()) {
        if (!got.is_object()) return false;
        for (auto& [key, value] : want.items()) {
            if (!got.contains(key) || !Matches(got[key], value)) return false;
        }
        return true;
    }
    // Arrays are stricter than objects: count and order must agree, so [1, 2] does not match [1,
    // 2, 3]. The size test also keeps got[i] in range.
    if (want.is_array()) {
        if (!got.is_array() || got.size() != want.size()) return false;
        for (size_t i = 0; i < want.size(); ++i) {
            if (!Matches(got[i], want[i])) return false;
        }
        return true;
    }
    // Both sides are compared as doubles, so an expected 1 matches a state value of 1.0.
    if (want.is_number()) return got.is_number() && got.get<double>() == want.get<double>();
    return got == want;
}

// The value at a dotted path of the state ("experience.animators.Chest.state"; a number picks
// an array element), or nothing.
const Json* AtPath(const Json& state, const std::string& path) {
    const Json* at = &state;
    size_t from = 0;
    while (at) {
        // For "a.1" the first pass takes "a", up to the dot at 1, and the second starts at 2 and
        // takes "1". Without a further dot, npos as the length takes the rest.
        const size_t dot = path.find('.', from);
        const std::string part = path.substr(from, dot == std::string::npos ? dot : dot - from);
        // An object is asked first, so a part made of digits is still a key there and an index
        // only in an array. Fewer than ten digits is at most 999999999, which stoul can hold. A
        // part that leads nowhere gives null, which ends the loop.
        if (at->is_object()) {
            auto it = at->find(part);
            at = it == at->end() ? nullptr : &*it;
        } else if (at->is_array() && !part.empty() &&
                   part.find_first_not_of("0123456789") == std::string::npos && part.size() < 10 &&
                   std::stoul(part) < at->size()) {
            at = &(*at)[std::stoul(part)];
        } else {
            at = nullptr;
        }
        if (dot == std::string::npos) break;
        from = dot + 1;
    }
    return at;
}

// One row of the step table: the JSON key, the test its value must pass at parse time and, where
// given, the words added to the error.
struct StepKind {
    StepKind(std::string n, std::function<bool(const Json&)> c, std::string w = {})
        : name(std::move(n)), check(std::move(c)), wants(std::move(w)) {}
    std::string name;
    std::function<bool(const Json&)> check;
    std::string wants;  // said after a bad value, when the value alone does not tell
};

// Step kinds this build can carry out, with the check of their value.
const std::vector<StepKind>& StepKinds() {
    // Built once, on the first call. A row only lets a step through Parse; RunStep needs a branch
    // for the same key, or the step ends there as "nothing to do". UI steps have no row, since
    // IsUIStep and CheckUIStep deal with them.
    static const std::vector<StepKind> kinds = {
        // A day of simulated time bounds what a step may ask for, in frames or in seconds.
        {"frames", [](const Json& v) { return IntegerIn(v, 0, kMaxStepFrames); },
         "a count from 0 to " + std::to_string(kMaxStepFrames)},
        {"seconds", [](const Json& v) { return NumberIn(v, 0, kMaxStepSeconds); },
         "seconds from 0 to " + std::to_string(static_cast<long long>(kMaxStepSeconds))},
        {"waitFor",
         [](const Json& v) {
             // RunStep reads just the first key, so a second condition would be dropped unseen.
             // "network" takes the one value "idle"; the other kinds take any string.
             if (!v.is_object() || v.size() != 1) return false;
             auto it = v.begin();
             if (it.key() == "network") return it.value() == "idle";
             return (it.key() == "menu" || it.key() == "scene" || it.key() == "log" ||
                     it.key() == "text") &&
                    it.value().is_string();
         }},
        {"invoke",
         [](const Json& v) {
             // The dot parts the menu from the operation. Whether both exist depends on the scene,
             // so that is tested when the step runs.
             return v.is_string() && v.get<std::string>().find('.') != std::string::npos;
         }},
        {"orientation",
         [](const Json& v) {
             // Called for its verdict alone; RunStep parses the name again to get the value.
             engine::DeviceOrientation o;
             return v.is_string() && engine::ParseDeviceOrientation(v.get<std::string>(), o);
         }},
        {"quit", [](const Json& v) { return v.is_boolean(); }},
        {"screenshot", [](const Json& v) { return v.is_string() && !v.get<std::string>().empty(); },
         "a file path"},
        {"deeplink", [](const Json& v) { return v.is_string() && !v.get<std::string>().empty(); },
         "a link"},
        {"network",
         [](const Json& v) {
             return v.is_string() &&
                    (v.get<std::string>() == "off" || v.get<std::string>() == "on");
         },
         "\"off\" or \"on\""},
        {"code", [](const Json& v) { return v.is_string(); }, "the text to type"},
        {"qr", [](const Json& v) { return v.is_string() && !v.get<std::string>().empty(); },
         "a picture file (PNG or JPEG)"},
        {"expect",
         [](const Json& v) {
             if (!v.is_object() || v.empty()) return false;
             for (auto& [path, want] : v.items()) {
                 if (path.empty() || !ExpectationIsSound(want)) return false;
             }
             return true;
         },
         "an object of state paths and the values they must hold (docs/scenario.md)"},
        {"camera",
         [](const Json& v) {
             // Metres and degrees within the room file's bound, so each fits a float.
             auto vec3 = [](const Json& a) {
                 return a.is_array() && a.size() == 3 &&
                        std::all_of(a.begin(), a.end(),
                                    [](const Json& x) { return NumberIn(x, -1e6, 1e6); });
             };
             // The position is required, the angles are not: without "euler", RunStep uses a
             // default Vector3.
             if (!v.is_object() || !v.contains("position") || !vec3(v["position"])) return false;
             return !v.contains("euler") || vec3(v["euler"]);
         },
         "{\"position\": [x,y,z], \"euler\": [x,y,z]} with numbers within 1000000"},
    };
    return kinds;
}

// Empty when the scene has no director, so a wait for a named menu goes on instead of failing.
std::string CurrentMenuName() {
    MenuDirector* d = engine::FindObjectOfType<MenuDirector>();
    return d ? d->FieldNameOf(d->GetCurrentMenu()) : std::string();
}

std::string CurrentSceneName() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : std::string();
}

// Opens the code menu when it is not shown, types the text into its field and submits it.
ScenarioOutcome RunCodeStep(const std::string& where, const std::string& text,
                            const std::function<void()>& stepFrame) {
    MenuDirector* d = engine::FindObjectOfType<MenuDirector>();
    // The cast gives null for an empty field as well as for a menu of another type, so both end
    // the step before it runs a frame.
    auto* menu = d ? dynamic_cast<CodeMenu*>(d->codeMenu.get()) : nullptr;
    if (!menu) return {2, where + ": this scene has no code menu"};
    // A menu change takes a fraction of a second; ten seconds of frames is a change that failed.
    // The first menu, or one still coming, would overtake the code menu: it settles first.
    auto settled = [&](Menu* wanted) {
        // A menu must be current and no change running; with null, any current menu will do.
        return d->GetCurrentMenu() && d->runningChanges() == 0 &&
               (!wanted || d->GetCurrentMenu() == wanted);
    };
    for (int n = 0; n < 600 && !settled(nullptr); ++n)
        stepFrame();
    // When the code menu is already settled, no change is started and the next loop runs no frame.
    if (d->GetCurrentMenu() != menu) d->ChangeMenu(menu);
    for (int n = 0; n < 600 && !settled(menu); ++n)
        stepFrame();
    // The loops give up silently after 600 frames, so this test is what notices a change that did
    // not come about.
    if (d->GetCurrentMenu() != menu) return {2, where + ": the code menu cannot be shown now"};
    engine::InputField* field = menu->codeInputField.get();
    if (!field) return {2, where + ": the code menu has no field"};
    // The text has to be in the field before EndEdit submits it. The frame afterwards lets the app
    // respond before the next step.
    field->SetText(text);
    menu->EndEdit(true);
    stepFrame();
    return {};
}

}  // namespace

// Reads the whole file, parses it and hands the document to Parse. Whichever stage fails, the path
// goes into the message, so the user can tell which file is meant.
engine::Result<std::unique_ptr<Scenario>> Scenario::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return engine::Fail("cannot read scenario file " + path);
    std::ostringstream text;
    text << in.rdbuf();
    // A key given twice would otherwise keep only its last value, unseen; a scenario is
    // written by hand, so that is a mistake to name.
    Json doc;
    if (auto r = engine::serialize::ParseJson(text.str(), doc, {.refuseDuplicateKeys = true}); !r)
        return engine::Fail("scenario file " + path + ": " + r.error());
    auto s = Parse(doc);
    if (!s) return engine::Fail(path + ": " + s.error());
    return s;
}

// Stops at the first bad step and returns only its error, so a scenario returned from here has had
// its steps checked to the last. They stay in file order, which makes the step numbers in these
// messages the ones RunStep reports.
engine::Result<std::unique_ptr<Scenario>> Scenario::Parse(const Json& doc) {
    if (!doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array()) {
        return engine::Fail("a scenario is an object with a \"steps\" array");
    }
    auto s = std::make_unique<Scenario>();
    size_t i = 0;
    for (const Json& step : doc["steps"]) {
        const std::string where = "step " + std::to_string(i + 1);
        if (!step.is_object()) {
            return engine::Fail(where + " is not an object");
        }
        // Counts the keys that are steps in themselves, leaving out those that modify another.
        // {"camera": ..., "frames": 30} gives 1 and passes; {"frames": 3, "seconds": 1} gives 2
        // and {} gives 0, and both are refused.
        int kinds = 0;
        for (auto& [key, value] : step.items()) {
            // Has to come before the table lookup, where the same key is a step of its own and
            // would raise the count to 2.
            if (key == "frames" && step.contains("camera")) {
                if (!IntegerIn(value, 1, 1000000)) {
                    return engine::Fail(
                        where + ": \"frames\" of a camera move wants a count from 1 to 1000000");
                }
                continue;
            }
            // Not in the step table, so the lookup below would refuse it as unsupported.
            if (key == "timeout") {
                if (!step.contains("waitFor")) {
                    return engine::Fail(where + ": \"timeout\" belongs to a waitFor step");
                }
                if (!value.is_number() || !(value.get<double>() > 0) ||
                    value.get<double>() > kMaxWaitSeconds) {
                    return engine::Fail(where + ": \"timeout\" wants seconds above zero, at most " +
                                        std::to_string(static_cast<long long>(kMaxWaitSeconds)));
                }
                continue;
            }
            if (IsUIStep(key)) {
                // CheckUIStep returns what the value should have been, or nothing when it will do.
                if (auto wants = CheckUIStep(key, value)) {
                    return engine::Fail(where + ": bad value for \"" + key + "\": " + value.dump() +
                                        " (wants " + *wants + ")");
                }
                ++kinds;
                continue;
            }
            auto it = std::find_if(StepKinds().begin(), StepKinds().end(),
                                   [&](auto& k) { return k.name == key; });
            if (it == StepKinds().end()) {
                return engine::Fail(where + ": step \"" + key +
                                    "\" is not supported by this build");
            }
            if (!it->check(value)) {
                return engine::Fail(where + ": bad value for \"" + key + "\": " + value.dump() +
                                    (it->wants.empty() ? "" : " (wants " + it->wants + ")"));
            }
            ++kinds;
        }
        if (kinds != 1) {
            return engine::Fail(where + " must hold exactly one step");
        }
        s->steps_.push_back(step);
        ++i;
    }
    return s;
}

// RunHeadless asks this before the engine starts, since a screenshot step fails unless a render
// device has been installed.
bool Scenario::takesScreenshots() const {
    return std::any_of(steps_.begin(), steps_.end(),
                       [](const Json& step) { return step.contains("screenshot"); });
}

ScenarioOutcome Scenario::Run(const std::function<void()>& stepFrame) {
    // The capture begins before the first step, so a "log" wait can also be met by a line that an
    // earlier step caused.
    log_ = std::make_unique<engine::LogCapture>();
    completed_ = false;
    for (size_t i = 0; i < steps_.size(); ++i) {
        // Quitting is no error, but completed_ stays false when steps are left over. A quit step
        // in last place still completes, as the loop ends before this is tested again.
        if (engine::Application::isQuitting()) return {};
        ScenarioOutcome o = RunStep(i, steps_[i], stepFrame);
        if (o.status != 0) return o;
    }
    completed_ = true;
    return {};
}

// Finds the kind of step by testing for its key, branch by branch, and returns an empty outcome on
// success. Branches that change an input, such as the orientation or the network, run one frame
// afterwards so that the next step meets an app that has had a chance to react.
ScenarioOutcome Scenario::RunStep(size_t index, const Json& step,
                                  const std::function<void()>& stepFrame) {
    const std::string where = "step " + std::to_string(index + 1);
    // Must be tested before "frames": a camera move may carry that key as its length, and would
    // otherwise let frames pass without moving.
    if (step.contains("camera")) {
        engine::ar::ARSession* session = engine::ar::ARSession::current();
        engine::ar::SimulatedARDevice* device = session ? session->simulatedDevice() : nullptr;
        if (!device) return {2, where + ": no simulated AR session is running in this scene"};
        const Json& c = step["camera"];
        auto v3 = [](const Json& a) {
            return engine::Vector3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>());
        };
        const engine::Vector3 euler = c.contains("euler") ? v3(c["euler"]) : engine::Vector3();
        const int frames = step.value("frames", 1);
        // The glide is given the same number of frames as the loop runs, so the two must stay
        // equal for the next step to find the move finished. Without "frames" it is one frame.
        device->GlideTo(engine::Pose(v3(c["position"]), engine::Quaternion::Euler(euler)), frames);
        for (int n = 0; n < frames; ++n)
            stepFrame();
        return {};
    }
    if (step.contains("qr")) {
        engine::camera::SimulatedCameras* cameras = engine::camera::CurrentSimulatedCameras();
        if (!cameras) return {2, where + ": this run has no simulated cameras"};
        if (auto shown = cameras->ShowPictureFile(step["qr"].get<std::string>()); !shown)
            return {2, where + ": " + shown.error()};
        stepFrame();
        return {};
    }
    if (step.contains("frames")) {
        for (long long n = step["frames"].get<long long>(); n > 0; --n)
            stepFrame();
        return {};
    }
    if (step.contains("seconds")) {
        // A time step of zero cannot be divided by, so a sixtieth of a second takes its place.
        const double delta = engine::Time::deltaTime() > 0 ? engine::Time::deltaTime() : 1.0 / 60;
        // Rounds up to whole frames: 0.51 s at 1/60 s is 30.6 and runs 31. The 1e-9 takes off
        // floating-point excess, so 0.5 s does not run a 31st frame if the division lands a hair
        // above 30.
        const auto frames =
            static_cast<long long>(std::ceil(step["seconds"].get<double>() / delta - 1e-9));
        for (long long n = frames; n > 0; --n)
            stepFrame();
        return {};
    }
    if (step.contains("waitFor")) {
        // Parse lets through a single key with a string value, so the first entry is the whole
        // condition. For "network" the string serves only the messages.
        const auto& cond = *step["waitFor"].begin();
        const std::string kind = step["waitFor"].begin().key();
        const std::string want = cond.get<std::string>();
        const double timeout = step.value("timeout", 30.0);
        auto met = [&] {
            if (kind == "menu") return CurrentMenuName() == want;
            if (kind == "scene") return CurrentSceneName() == want;
            if (kind == "text") return VisibleTextContains(want);
            // Every answer the app waits for is in, and every event it sent is out.
            if (kind == "network") return engine::WebRequests::activeCount() == 0;
            return log_->ContainsSubstring(want);
        };
        // The timeout counts real seconds, not simulated ones, so an unpaced run can fit many more
        // frames into it.
        const auto start = std::chrono::steady_clock::now();
        // The condition is tested before the clock: one that holds already runs no frame, and one
        // met by the last frame is not reported as timed out.
        while (!met()) {
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
                timeout) {
                return {3, where + ": waiting for " + kind + " \"" + want + "\" timed out after " +
                               std::to_string(timeout) + " s"};
            }
            // Unlike in Run, quitting is a failure here, because what the step waited for was not
            // seen.
            if (engine::Application::isQuitting()) {
                return {3,
                        where + ": the app quit while waiting for " + kind + " \"" + want + "\""};
            }
            stepFrame();
        }
        return {};
    }
    if (step.contains("invoke")) {
        const std::string target = step["invoke"].get<std::string>();
        // Splits at the first dot, which Parse has made sure of: "director.Open" gives the field
        // "director" and the operation "Open".
        const auto dot = target.find('.');
        const std::string field = target.substr(0, dot);
        const std::string operation = target.substr(dot + 1);
        MenuDirector* d = engine::FindObjectOfType<MenuDirector>();
        if (!d) return {2, where + ": no menu director in the scene"};
        engine::GameObject* object = nullptr;
        if (field == "director") {
            object = d->gameObject();
        } else {
            for (auto& [name, menu] : d->MenuFields()) {
                // A field that holds no menu is passed over and ends in the same error as an
                // unknown name.
                if (field == name && menu) object = menu->gameObject();
            }
        }
        if (!object) return {2, where + ": the menu director has no menu \"" + field + "\""};
        if (!object->SendMessage(operation)) {
            return {2, where + ": \"" + field + "\" has no operation \"" + operation + "\""};
        }
        stepFrame();
        return {};
    }
    for (auto& [key, value] : step.items()) {
        // UI steps are recognised by IsUIStep alone, so the keys are searched; RunUIStep is given
        // the whole step, not just the value.
        if (IsUIStep(key)) return RunUIStep(where, step, stepFrame);
    }
    if (step.contains("orientation")) {
        engine::DeviceOrientation o{};
        // The result can be ignored, as Parse has refused names this function does not know.
        engine::ParseDeviceOrientation(step["orientation"].get<std::string>(), o);
        engine::Device::SimulateOrientation(o);
        stepFrame();
        return {};
    }
    if (step.contains("deeplink")) {
        engine::DeepLinks::Deliver(step["deeplink"].get<std::string>());
        stepFrame();
        return {};
    }
    if (step.contains("network")) {
        // A setting shared by the web requests, so it stays in force for the steps that follow
        // until another "network" step changes it.
        engine::WebRequests::settings().offline = step["network"].get<std::string>() == "off";
        stepFrame();
        return {};
    }
    if (step.contains("code"))
        return RunCodeStep(where, step["code"].get<std::string>(), stepFrame);
    if (step.contains("screenshot")) {
        // The frame at this point: the last one drawn (one is run first when none was yet).
        engine::render::RenderDevice* device = engine::render::CurrentRenderDevice();
        if (!device) return {2, where + ": no render device draws the frames of this run"};
        // With drawNext_ set, frames are drawn on request and the picture at hand may be an old
        // one. A new frame is asked for and run, which moves the app on by one frame.
        if (drawNext_) {
            drawNext_();
            stepFrame();
        } else if (engine::Time::frameCount() == 0) {
            stepFrame();
        }
        const std::string file = step["screenshot"].get<std::string>();
        if (auto written = WriteScreenshot(file); !written)
            return {2, where + ": " + written.error()};
        if (screenshotObserver_) screenshotObserver_(file);
        return {};
    }
    if (step.contains("quit")) {
        // No frame follows; Run notices the quit before its next step. A value of false does
        // nothing.
        if (step["quit"].get<bool>()) engine::Application::Quit();
        return {};
    }
    if (step.contains("expect")) {
        // One snapshot serves all the paths, so they are judged at the same moment, and no frame
        // is run.
        const Json state = CurrentState();
        for (auto& [path, want] : step["expect"].items()) {
            const Json* got = AtPath(state, path);
            // A missing path fails even when null is expected: null matches a value that is
            // present and null.
            if (!got) return {4, where + ": the state has no " + path};
            if (!Matches(*got, want)) {
                // A whole list (the `ui`) would bury the message.
                constexpr size_t kShown = 400;
                // The cut is for the message alone; Matches has already compared the whole value.
                std::string text = got->dump();
                if (text.size() > kShown) text = text.substr(0, kShown) + "...";
                return {4, where + ": " + path + " is " + engine::EscapeForDisplay(text) +
                               ", expected " + want.dump()};
            }
        }
        return {};
    }
    return {2, where + ": nothing to do"};
}

}  // namespace velmora::cli
