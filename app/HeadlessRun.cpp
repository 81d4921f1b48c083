#include "HeadlessRun.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "HostCommon.h"
#include "Scenario.h"
#include "UIHost.h"
#include "backend/BuildSettings.h"
#include "compose/AppNames.h"
#include "compose/Composition.h"
#include "content/Scenes.h"
#include "core/ExperienceViewer.h"
#include "core/Velm.h"
#include "engine/core/Application.h"
#include "engine/core/DeepLinks.h"
#include "engine/core/DisplayText.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/ShareSheet.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/settings/StoredSettings.h"
#include "engine/web/WebRequests.h"
#include "menus/MenuDirector.h"

namespace velmora::cli {

namespace {

nlohmann::ordered_json StateOf(engine::Engine&) {
    nlohmann::ordered_json s;
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    s["scene"] = scene ? scene->name() : "";
    MenuDirector* director = engine::FindObjectOfType<MenuDirector>();
    s["menu"] = director ? director->FieldNameOf(director->GetCurrentMenu()) : "";
    s["errorText"] = director && director->errorMenu ? director->errorMenu->errorText : "";
    Velm* velm = Velm::Instance();
    // In the viewing scene the viewer places; in the menu scene the controller's in-place path.
    ExperienceViewer* viewer = ExperienceViewer::Instance();
    s["hasPlaced"] = viewer ? viewer->hasPlaced : velm ? velm->hasPlaced : false;
    // Where the viewer placed the experience (world space), null before placement.
    nlohmann::ordered_json pose;
    if (engine::GameObject* anchor =
            viewer && viewer->hasPlaced ? viewer->arAnchor.get() : nullptr) {
        const engine::Vector3 p = anchor->transform()->position();
        const engine::Vector3 e = anchor->transform()->rotation().eulerAngles();
        pose = {{"position", {p.x, p.y, p.z}}, {"euler", {e.x, e.y, e.z}}};
    }
    s["experiencePose"] = pose;
    auto urls = nlohmann::ordered_json::array();
    for (const std::string& url : engine::Application::openedUrls())
        urls.push_back(engine::UrlForDisplay(url));
    s["openedUrls"] = urls;
    auto shares = nlohmann::ordered_json::array();
    if (auto* sheet = dynamic_cast<engine::SimulatedShareSheet*>(&engine::ShareSheet::Current())) {
        for (auto& r : sheet->requests()) {
            shares.push_back({{"file", r.filePath}, {"subject", r.subject}, {"text", r.text}});
        }
    }
    s["shares"] = shares;
    s["needsUpdate"] = Velm::needsUpdate;
    s["ui"] = UIState();
    s["lists"] = ListsState();
    s["frame"] = engine::Time::frameCount();
    s["time"] = engine::Time::time();
    return s;
}

}  // namespace

int RunHeadless(const RunOptions& options) {
    LogPrinter printer(options.logFile, options.logToStderr);
    if (!printer.ok()) return 2;
    std::shared_ptr<Scenario> scenario = options.scenario;
    if (!options.scriptFile.empty()) {
        auto loaded = Scenario::Load(options.scriptFile);
        if (!loaded) {
            std::cerr << "velmora: " << engine::EscapeForDisplay(loaded.error()) << "\n";
            return 2;
        }
        scenario = std::move(*loaded);
    }

    const std::string dataRoot = ResolveDataRoot(options.dataRoot);
    if (auto prepared = PrepareDataRoot(dataRoot); !prepared) {
        std::cerr << "velmora: " << prepared.error() << "\n";
        return 1;
    }
    if (auto configured = ConfigureBackend(
            {options.api, options.devApi}, [](const char* n) { return std::getenv(n); }, dataRoot);
        !configured) {
        std::cerr << "velmora: " << engine::EscapeForDisplay(configured.error()) << "\n";
        return 2;
    }
    MinimumVersionSource::overrideUrl = options.minVersionUrl;
    engine::Engine eng({.dataRoot = dataRoot,
                        .screenWidth = options.screenWidth,
                        .screenHeight = options.screenHeight,
                        .deviceModel = compose::kDeviceModel});
    if (options.safeArea) engine::Screen::SimulateSafeArea(*options.safeArea);
    content::BuildSettings build;
    compose::ComposeApp(eng, build);
    if (!options.deepLink.empty()) engine::DeepLinks::SetLaunchLink(options.deepLink);
    eng.Start();

    // A device shows a frame every 1/60 s; pacing keeps network and disk at their real share.
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto frameLength = std::chrono::duration<double>(eng.options().frameDelta);
    long long frame = 0;
    auto stepFrame = [&] {
        eng.Step();
        ++frame;
        if (options.afterFrame) options.afterFrame();
        if (!options.fast) {
            // Transfers keep moving while the frame waits for its time.
            engine::WebRequests::Idle(
                start + std::chrono::duration_cast<Clock::duration>(frameLength * frame));
        }
    };
    int status = 0;
    if (scenario) {
        ScenarioOutcome outcome = scenario->Run(stepFrame);
        if (outcome.status != 0) {
            std::cerr << "velmora: " << engine::EscapeForDisplay(outcome.message) << "\n";
            status = outcome.status;
        }
    }
    for (int i = 0; status == 0 && i < options.frames && !engine::Application::isQuitting(); ++i) {
        stepFrame();
    }
    if (status == 0 && options.settleSeconds > 0) {
        const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(options.settleSeconds));
        while (engine::WebRequests::activeCount() > 0 && Clock::now() < until &&
               !engine::Application::isQuitting()) {
            stepFrame();
            // Unpaced, the frames would race ahead of the transfers they wait for.
            if (options.fast)
                engine::WebRequests::Idle(Clock::now() + std::chrono::milliseconds(5));
        }
    }

    nlohmann::ordered_json state = StateOf(eng);
    eng.Shutdown();  // quit hooks run; requests in flight are abandoned
    if (!options.stateFile.empty()) {
        std::ofstream out(options.stateFile, std::ios::trunc);
        out << state.dump(2) << "\n";
        if (!out) {
            std::cerr << "velmora: cannot write state file " << options.stateFile << "\n";
            return 2;
        }
    }
    return status;
}

}  // namespace velmora::cli
