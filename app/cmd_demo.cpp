// velmora demo: the demo backend in this process and the app run against it through the
// walk-through scenario, telling the story of what happens on standard output.
#include <stdlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "Commands.h"
#include "DemoHost.h"
#include "HeadlessRun.h"
#include "HostCommon.h"
#include "Scenario.h"
#include "Story.h"
#include "demo/DemoServer.h"
#include "engine/core/Application.h"
#include "engine/core/DisplayText.h"
#include "engine/serialize/Serialize.h"

namespace velmora::cli {
namespace {

namespace fs = std::filesystem;

// Paced, a bundle arrives in this many parts over about a second, so the loading menu's
// progress moves as a user would see it on a slow line.
constexpr int kBundleParts = 5;
constexpr std::chrono::milliseconds kBundlePause{250};

// Half a phone's screen in each direction: the menus lay out as on the phone (they scale with
// the screen), and a picture costs a quarter of the drawing and encoding.
constexpr int kScreenWidth = 540;
constexpr int kScreenHeight = 960;

volatile std::sig_atomic_t interrupted = 0;
extern "C" void OnInterrupt(int) {
    interrupted = 1;
}

// Every `from` in `text` becomes `to`; a `to` that holds `from` is not replaced again.
void ReplaceAll(std::string& text, std::string_view from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The scenario file with every "{api}" replaced by the backend's address (it changes with the
// port), checked as `velmora run --script` checks it. "{pictures}" in a screenshot step's file
// becomes `pictures`; without a pictures folder the screenshot steps are left out. "{demo}" in
// a qr step's file becomes the demo folder, where the QR pictures are.
engine::Result<std::shared_ptr<Scenario>> LoadWalkthrough(const std::string& path,
                                                          const std::string& api,
                                                          const std::string& pictures,
                                                          const std::string& demoDir) {
    std::ifstream in(path);
    if (!in) return engine::Fail("cannot read scenario file " + path);
    std::ostringstream read;
    read << in.rdbuf();
    std::string text = read.str();
    ReplaceAll(text, "{api}", api);
    engine::serialize::Json doc;
    if (auto r = engine::serialize::ParseJson(text, doc, {.refuseDuplicateKeys = true}); !r)
        return engine::Fail("scenario file " + path + ": " + r.error());
    // Replaced in the parsed file, so a folder name needs no quoting in JSON.
    if (doc.is_object() && doc.contains("steps") && doc["steps"].is_array()) {
        auto& steps = doc["steps"];
        for (auto& step : steps) {
            if (!step.is_object() || !step.contains("qr") || !step["qr"].is_string()) continue;
            std::string file = step["qr"].get<std::string>();
            ReplaceAll(file, "{demo}", demoDir);
            step["qr"] = file;
        }
        for (auto it = steps.begin(); it != steps.end();) {
            if (!it->is_object() || !it->contains("screenshot") ||
                !(*it)["screenshot"].is_string()) {
                ++it;
                continue;
            }
            if (pictures.empty()) {
                it = steps.erase(it);
                continue;
            }
            std::string file = (*it)["screenshot"].get<std::string>();
            ReplaceAll(file, "{pictures}", pictures);
            (*it)["screenshot"] = file;
            ++it;
        }
    }
    auto parsed = Scenario::Parse(doc);
    if (!parsed) return engine::Fail(path + ": " + parsed.error());
    return std::shared_ptr<Scenario>(std::move(*parsed));
}

// A fresh folder under the system's temporary folder, removed when this ends.
class TempDataRoot {
  public:
    TempDataRoot() {
        std::error_code ec;
        const fs::path parent = fs::temp_directory_path(ec);
        if (ec) return;  // $TMPDIR names no folder: no data root rather than one in the cwd
        std::string pattern = (parent / "velmora-demo-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDataRoot() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    TempDataRoot(const TempDataRoot&) = delete;
    TempDataRoot& operator=(const TempDataRoot&) = delete;
    [[nodiscard]] const std::string& path() const { return path_; }

  private:
    std::string path_;
};

class DemoCommand : public Command {
  public:
    CLI::App* Add(CLI::App& app) override {
        auto* sub = app.add_subcommand(
            "demo", "Run the walk-through against the embedded demo backend (docs/demo.md)");
        sub->add_option("--data-root", dataRoot_,
                        "Data folder of the app (default: a fresh temporary one, removed after)");
        sub->add_flag("--fast", fast_, "Do not pace frames to real time");
        sub->add_option("--port", port_, "Port of the demo backend on 127.0.0.1 (0: a free one)")
            ->check(CLI::Range(0, 65535));
        sub->add_option("--script", script_,
                        "Scenario to run instead of the walk-through; \"{api}\" in it becomes the "
                        "backend's address");
        sub->add_option("--log", logFile_, "Write the app's log lines to this file");
        sub->add_option("--state", stateFile_,
                        "Write the app's state after the last frame to this file (docs/host.md)");
        sub->add_flag("--verbose", verbose_, "Also print the app's log lines to standard error");
        sub->add_option("--pictures", pictures_,
                        "Folder for the walk-through's pictures (default: demo-pictures in the "
                        "current folder)");
        sub->add_flag("--no-pictures", noPictures_, "Take no pictures (draws no frames)")
            ->excludes(sub->get_option("--pictures"));
        sub->add_option("--screen", screen_,
                        "Screen size WxH (default " + std::to_string(kScreenWidth) + "x" +
                            std::to_string(kScreenHeight) + ")");
        sub->add_flag("--window", window_,
                      "Play the walk-through in a desktop window (docs/rendering.md)");
        return sub;
    }

    int Run() override {
        RunOptions options;
        options.screenWidth = kScreenWidth;
        options.screenHeight = kScreenHeight;
        if (!screen_.empty() &&
            !ParseScreenSize(screen_, options.screenWidth, options.screenHeight)) {
            std::cerr << "velmora demo: --screen wants WxH with both positive, got " << screen_
                      << "\n";
            return 2;
        }
        std::string pictures;
        if (!noPictures_ && pictures_.empty()) {
            std::cerr << "velmora demo: --pictures wants a folder\n";
            return 2;
        }
        if (!noPictures_) {
            std::error_code ec;
            pictures = fs::absolute(pictures_, ec).lexically_normal().string();
            if (ec) pictures = pictures_;
            if (!pictures.empty() && pictures.back() == '/' && pictures.size() > 1)
                pictures.pop_back();
        }
        auto catalogue =
            LoadDemoCatalogue("velmora demo", VELMORA_DEMO_DIR, VELMORA_DEMO_BUNDLE_DIR);
        if (!catalogue) return 1;

        // Declared before the server, so the server (whose threads report events to it) stops
        // first.
        Story story(std::cout);
        demo::DemoOptions demoOptions;
        ReadDemoAccount(demoOptions);
        demoOptions.onEvent = [&story](const std::string& line) { story.EventReceived(line); };
        demoOptions.bundleParts = fast_ ? 1 : kBundleParts;
        demoOptions.bundlePause = kBundlePause;
        demo::DemoServer server(std::move(catalogue), std::move(demoOptions));
        if (auto error = server.Start(port_)) {
            std::cerr << "velmora demo: " << error->message << "\n";
            return 1;
        }
        auto scenario = LoadWalkthrough(script_, server.baseUrl(), pictures, VELMORA_DEMO_DIR);
        if (!scenario) {
            std::cerr << "velmora demo: " << engine::EscapeForDisplay(scenario.error()) << "\n";
            return 2;
        }
        std::shared_ptr<Scenario> walk = *scenario;
        if (walk->takesScreenshots() && !pictures.empty()) {
            std::error_code ec;
            fs::create_directories(pictures, ec);
            if (ec || !fs::is_directory(pictures)) {
                std::cerr << "velmora demo: cannot make the pictures folder "
                          << engine::EscapeForDisplay(pictures)
                          << (ec ? ": " + ec.message() : std::string()) << "\n";
                return 1;
            }
        }
        walk->SetScreenshotObserver([&story](const std::string& file) {
            story.Tell("Picture: " + engine::EscapeForDisplay(file));
        });

        // A fresh data root unless one is named: every demo starts as a first launch.
        std::unique_ptr<TempDataRoot> temp;
        options.dataRoot = dataRoot_;
        if (options.dataRoot.empty()) {
            temp = std::make_unique<TempDataRoot>();
            if (temp->path().empty()) {
                std::cerr << "velmora demo: cannot make a temporary data folder\n";
                return 1;
            }
            options.dataRoot = temp->path();
        }
        options.api = server.baseUrl();
        options.minVersionUrl = server.baseUrl() + "version/minimum";
        options.logFile = logFile_;
        options.stateFile = stateFile_;
        options.logToStderr = verbose_;
        options.fast = fast_;
        options.frames = 0;
        options.settleSeconds = 5;
        options.scenario = walk;
        // The walk-through ends the window's run too.
        options.window = window_;
        options.drawPictureFramesOnly = true;
        // Ctrl-C quits the app as on a device, so the temporary data root is still removed.
        options.afterFrame = [&story] {
            story.AfterFrame();
            if (interrupted) engine::Application::Quit();
        };
        std::signal(SIGINT, OnInterrupt);
        std::signal(SIGTERM, OnInterrupt);

        story.Tell("The demo backend answers at " + server.baseUrl() +
                   (fast_ ? " (unpaced run)" : ""));
        int status = RunHeadless(options);
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        story.Finish();
        if (interrupted) {
            story.Tell("The walk-through was interrupted");
            status = 130;
        } else if (status == 0 && !walk->completed()) {
            // The app quit before the last step: the window was closed.
            story.Tell("The walk-through was cut short: the app quit");
        } else if (status == 0) {
            story.Tell("The walk-through is complete");
        } else {
            story.Tell("The walk-through stopped (exit status " + std::to_string(status) + ")");
        }
        server.Stop();
        return status;
    }

  private:
    std::string dataRoot_;
    bool fast_ = false;
    int port_ = 0;
    std::string script_ = std::string(VELMORA_DEMO_DIR) + "/walkthrough.json";
    std::string logFile_;
    std::string stateFile_;
    bool verbose_ = false;
    std::string pictures_ = "demo-pictures";
    bool noPictures_ = false;
    std::string screen_;
    bool window_ = false;
};

RegisterCommand<DemoCommand> registered;

}  // namespace
}  // namespace velmora::cli
