// velmora run: the app headless, from the staging scene.
#include <iostream>

#include "Commands.h"
#include "HeadlessRun.h"
#include "HostCommon.h"
#include "Scenario.h"
#include "UIHost.h"
#include "engine/ar/Room.h"
#include "engine/core/DisplayText.h"

namespace velmora::cli {
namespace {

// Collects the options of a headless run and checks those the parser cannot check alone, then
// hands everything to RunHeadless, whose return value becomes the exit status. Most options are
// written straight into the shared options object. Screen size, safe area, room and camera
// permission arrive as text and are converted in Run, the screen size before the safe area that is
// measured against it. A value refused there ends the command with status 2 before the run starts.
class RunCommand : public Command {
  public:
    CLI::App* Add(CLI::App& app) override {
        auto* sub = app.add_subcommand("run", "Run the app headless");
        sub->add_option("--data-root", o_.dataRoot, "Data folder of the app");
        sub->add_option("--api", o_.api, "Production API base URL (ends with /)");
        sub->add_option("--dev-api", o_.devApi, "Development API base URL (ends with /)");
        sub->add_option("--min-version-url", o_.minVersionUrl,
                        "Address of the plain-text minimum-version file");
        sub->add_option("--script", o_.scriptFile, "Scenario to run first (docs/scenario.md)");
        sub->add_option("--deeplink", o_.deepLink, "Launch the app by this link (docs/codes.md)");
        // A day of frames at most, as for a scenario step: every run ends.
        framesOption_ = sub->add_option("--frames", o_.frames,
                                        "Frames to run (default 600, at most " +
                                            std::to_string(kMaxStepFrames) +
                                            "; after a scenario, frames added after it)")
                            ->check(CLI::Range(0, static_cast<int>(kMaxStepFrames)));
        sub->add_flag("--fast", o_.fast, "Do not pace frames to real time");
        sub->add_flag("--window", o_.window,
                      "Show the run in a desktop window; it lasts until the window is closed "
                      "unless --frames is given (docs/rendering.md)");
        // The lookup of --window throws if that option is not yet defined, so its flag has to be
        // added above this one. With the dependency set, events given without a window are a parse
        // error.
        sub->add_option("--window-events", o_.windowEventsFile,
                        "Play these synthetic events into the window (for tests)")
            ->needs(sub->get_option("--window"));
        sub->add_option("--log", o_.logFile, "Also write log lines to this file");
        sub->add_option("--state", o_.stateFile, "Write the final state as JSON to this file");
        sub->add_option("--screenshot", o_.screenshotFile,
                        "Write the last frame as PNG to this file (docs/rendering.md)");
        sub->add_option("--screen", screen_, "Screen size WxH (default 1080x1920)");
        sub->add_option("--safe-area", safeArea_,
                        "Safe area X,Y,W,H in pixels from the lower-left (default the screen)");
        sub->add_flag("--dev-build", o_.devBuild,
                      "Run as a development build: frame time, frames per second, draw calls and "
                      "triangles in the upper-left corner (docs/rendering.md)");
        sub->add_option("--room", room_,
                        "Virtual room of the simulated AR device (docs/ar-room.md)");
        sub->add_option("--camera-image", o_.cameraImage,
                        "PNG or JPEG picture in front of the device camera (docs/camera.md)");
        sub->add_option("--camera-permission", cameraPermission_,
                        "Answer to the camera permission prompt: allow (default) or deny")
            ->check(CLI::IsMember({"allow", "deny"}));
        return sub;
    }

    int Run() override {
        // An empty string means the option was not given, and the width and height already in the
        // options stay as they are.
        if (!screen_.empty() && !ParseScreenSize(screen_, o_.screenWidth, o_.screenHeight)) {
            std::cerr << "velmora: --screen wants WxH with both positive, got " << screen_ << "\n";
            return 2;
        }
        // The screen size is settled by now. With --screen 800x600, an area of 0,0,1080,1920 is
        // measured against 800x600 and refused, although it would fill the default screen.
        if (!safeArea_.empty()) {
            engine::Rect area;
            if (!ParseSafeArea(safeArea_, o_.screenWidth, o_.screenHeight, area)) {
                std::cerr << "velmora: --safe-area wants X,Y,W,H in whole pixels, W and H above "
                             "zero, inside the "
                          << o_.screenWidth << "x" << o_.screenHeight << " screen, got "
                          << engine::EscapeForDisplay(safeArea_) << "\n";
                return 2;
            }
            // Set only after a successful parse, so without the option the field keeps its initial
            // state.
            o_.safeArea = area;
        }
        // Unlike the other options, the room is not passed on through the options object. It is
        // configured by this call, which therefore has to happen before RunHeadless.
        if (!room_.empty()) {
            if (auto configured = engine::ar::ConfigureRoomFromFile(room_); !configured) {
                std::cerr << "velmora: " << engine::EscapeForDisplay(configured.error()) << "\n";
                return 2;
            }
        }
        // The parser admits only "allow" and "deny", so whatever is not "allow" here is a denial.
        o_.cameraPermission = cameraPermission_ == "allow";
        // With a scenario, only frames asked for are added after it.
        if (!o_.scriptFile.empty() && framesOption_->count() == 0) o_.frames = 0;
        // A window stays until it is closed, after a scenario too.
        if (o_.window && framesOption_->count() == 0) o_.frames = -1;
        // The order of the two adjustments above matters when --frames is absent: a script alone
        // gives 0 frames, while a script with a window gives first 0, then -1. An explicit
        // --frames 30 survives both, and so does --frames 0, since the option's count is tested
        // and not its value. The parser's range starts at 0, so -1 cannot be typed by a user.
        return RunHeadless(o_);
    }

  private:
    // The parser keeps references to these fields from Add onwards, so this object must stay in
    // place until parsing is over.
    RunOptions o_;
    std::string screen_;
    std::string room_;
    std::string cameraPermission_ = "allow";
    std::string safeArea_;
    // Kept so that Run can tell a typed --frames from the default, which the number alone cannot
    // show.
    CLI::Option* framesOption_ = nullptr;
};

RegisterCommand<RunCommand> registered;

}  // namespace
}  // namespace velmora::cli
