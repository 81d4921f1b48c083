#include "Scenario.h"

#include <chrono>
#include <cmath>
#include <fstream>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/ar/ARSession.h"
#include "engine/ar/SimulatedARDevice.h"
#include "menus/MenuDirector.h"

namespace velmora::cli {

namespace {

using Json = nlohmann::json;

// Step kinds this build can carry out, with the check of their value.
const std::vector<std::pair<std::string, std::function<bool(const Json&)>>>& StepKinds() {
    static const std::vector<std::pair<std::string, std::function<bool(const Json&)>>> kinds = {
        {"frames", [](const Json& v) { return v.is_number_integer() && v.get<long long>() >= 0; }},
        // A day of simulated time bounds the frame count a step may ask for.
        {"seconds",
         [](const Json& v) {
             return v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 86400;
         }},
        {"waitFor",
         [](const Json& v) {
             if (!v.is_object() || v.size() != 1) return false;
             auto it = v.begin();
             return (it.key() == "menu" || it.key() == "scene" || it.key() == "log") &&
                    it.value().is_string();
         }},
        {"invoke",
         [](const Json& v) {
             return v.is_string() && v.get<std::string>().find('.') != std::string::npos;
         }},
        {"orientation",
         [](const Json& v) {
             engine::DeviceOrientation o;
             return v.is_string() && engine::ParseDeviceOrientation(v.get<std::string>(), o);
         }},
        {"quit", [](const Json& v) { return v.is_boolean(); }},
        {"camera",
         [](const Json& v) {
             auto vec3 = [](const Json& a) {
                 return a.is_array() && a.size() == 3 &&
                        std::all_of(a.begin(), a.end(),
                                    [](const Json& x) { return x.is_number(); });
             };
             if (!v.is_object() || !v.contains("position") || !vec3(v["position"])) return false;
             return !v.contains("euler") || vec3(v["euler"]);
         }},
    };
    return kinds;
}

std::string CurrentMenuName() {
    MenuDirector* d = engine::FindObjectOfType<MenuDirector>();
    return d ? d->FieldNameOf(d->GetCurrentMenu()) : std::string();
}

std::string CurrentSceneName() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : std::string();
}

}  // namespace

std::unique_ptr<Scenario> Scenario::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read scenario file " + path;
        return nullptr;
    }
    Json doc = Json::parse(in, nullptr, false);
    if (doc.is_discarded()) {
        error = "scenario file " + path + " is not valid JSON";
        return nullptr;
    }
    auto s = Parse(doc, error);
    if (!s) error = path + ": " + error;
    return s;
}

std::unique_ptr<Scenario> Scenario::Parse(const Json& doc, std::string& error) {
    if (!doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array()) {
        error = "a scenario is an object with a \"steps\" array";
        return nullptr;
    }
    auto s = std::make_unique<Scenario>();
    size_t i = 0;
    for (const Json& step : doc["steps"]) {
        const std::string where = "step " + std::to_string(i + 1);
        if (!step.is_object()) {
            error = where + " is not an object";
            return nullptr;
        }
        int kinds = 0;
        for (auto& [key, value] : step.items()) {
            if (key == "frames" && step.contains("camera")) {
                if (!value.is_number_integer() || value.get<long long>() < 1 ||
                    value.get<long long>() > 1000000) {
                    error = where + ": \"frames\" of a camera move wants a count from 1 to 1000000";
                    return nullptr;
                }
                continue;
            }
            if (key == "timeout") {
                if (!step.contains("waitFor")) {
                    error = where + ": \"timeout\" belongs to a waitFor step";
                    return nullptr;
                }
                if (!value.is_number() || value.get<double>() <= 0) {
                    error = where + ": \"timeout\" wants seconds above zero";
                    return nullptr;
                }
                continue;
            }
            auto it = std::find_if(StepKinds().begin(), StepKinds().end(),
                                   [&](auto& k) { return k.first == key; });
            if (it == StepKinds().end()) {
                error = where + ": step \"" + key + "\" is not supported by this build";
                return nullptr;
            }
            if (!it->second(value)) {
                error = where + ": bad value for \"" + key + "\": " + value.dump();
                return nullptr;
            }
            ++kinds;
        }
        if (kinds != 1) {
            error = where + " must hold exactly one step";
            return nullptr;
        }
        s->steps_.push_back(step);
        ++i;
    }
    return s;
}

ScenarioOutcome Scenario::Run(const std::function<void()>& stepFrame) {
    log_ = std::make_unique<engine::LogCapture>();
    for (size_t i = 0; i < steps_.size(); ++i) {
        if (engine::Application::isQuitting()) break;
        ScenarioOutcome o = RunStep(i, steps_[i], stepFrame);
        if (o.status != 0) return o;
    }
    return {};
}

ScenarioOutcome Scenario::RunStep(size_t index, const Json& step,
                                  const std::function<void()>& stepFrame) {
    const std::string where = "step " + std::to_string(index + 1);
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
        device->GlideTo(engine::Pose(v3(c["position"]), engine::Quaternion::Euler(euler)), frames);
        for (int n = 0; n < frames; ++n)
            stepFrame();
        return {};
    }
    if (step.contains("frames")) {
        for (long long n = step["frames"].get<long long>(); n > 0; --n)
            stepFrame();
        return {};
    }
    if (step.contains("seconds")) {
        const double delta = engine::Time::deltaTime() > 0 ? engine::Time::deltaTime() : 1.0 / 60;
        const auto frames =
            static_cast<long long>(std::ceil(step["seconds"].get<double>() / delta - 1e-9));
        for (long long n = frames; n > 0; --n)
            stepFrame();
        return {};
    }
    if (step.contains("waitFor")) {
        const auto& cond = *step["waitFor"].begin();
        const std::string kind = step["waitFor"].begin().key();
        const std::string want = cond.get<std::string>();
        const double timeout = step.value("timeout", 30.0);
        auto met = [&] {
            if (kind == "menu") return CurrentMenuName() == want;
            if (kind == "scene") return CurrentSceneName() == want;
            return log_->ContainsSubstring(want);
        };
        const auto start = std::chrono::steady_clock::now();
        while (!met()) {
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
                timeout) {
                return {3, where + ": waiting for " + kind + " \"" + want + "\" timed out after " +
                               std::to_string(timeout) + " s"};
            }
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
    if (step.contains("orientation")) {
        engine::DeviceOrientation o{};
        engine::ParseDeviceOrientation(step["orientation"].get<std::string>(), o);
        engine::Device::SimulateOrientation(o);
        stepFrame();
        return {};
    }
    if (step.contains("quit")) {
        if (step["quit"].get<bool>()) engine::Application::Quit();
        return {};
    }
    return {2, where + ": nothing to do"};
}

}  // namespace velmora::cli
