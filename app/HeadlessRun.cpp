#include "HeadlessRun.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>

#include "HostCommon.h"
#include "content/Scenes.h"
#include "core/Velm.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ShareSheet.h"
#include "engine/Time.h"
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
    s["hasPlaced"] = velm ? velm->hasPlaced : false;
    s["openedUrls"] = engine::Application::openedUrls();
    auto shares = nlohmann::ordered_json::array();
    if (auto* sheet = dynamic_cast<engine::SimulatedShareSheet*>(&engine::ShareSheet::Current())) {
        for (auto& r : sheet->requests()) {
            shares.push_back({{"file", r.filePath}, {"subject", r.subject}, {"text", r.text}});
        }
    }
    s["shares"] = shares;
    s["needsUpdate"] = Velm::needsUpdate;
    s["frame"] = engine::Time::frameCount();
    s["time"] = engine::Time::time();
    return s;
}

}  // namespace

int RunHeadless(const RunOptions& options) {
    LogPrinter printer(options.logFile);
    if (!printer.ok()) return 2;

    MinimumVersionSource::overrideUrl = options.minVersionUrl;
    engine::Engine eng({.dataRoot = ResolveDataRoot(options.dataRoot),
                        .screenWidth = options.screenWidth,
                        .screenHeight = options.screenHeight});
    content::BuildSettings build;
    content::RegisterScenes(eng, build);
    eng.Start();

    // A device shows a frame every 1/60 s; pacing keeps network and disk at their real share.
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto frameLength = std::chrono::duration<double>(eng.options().frameDelta);
    for (int i = 0; i < options.frames && !engine::Application::isQuitting(); ++i) {
        eng.Step();
        if (!options.fast) {
            std::this_thread::sleep_until(
                start + std::chrono::duration_cast<Clock::duration>(frameLength * (i + 1)));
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
    return 0;
}

}  // namespace velmora::cli
