#include "HeadlessRun.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "ExperienceState.h"
#include "HostCommon.h"
#include "Scenario.h"
#include "UIHost.h"
#include "WindowHost.h"
#include "backend/BuildSettings.h"
#include "compose/AppNames.h"
#include "compose/Composition.h"
#include "content/Scenes.h"
#include "core/ExperienceViewer.h"
#include "core/Velm.h"
#include "engine/ar/ARSession.h"
#include "engine/assets/ImageConversion.h"
#include "engine/camera/SimulatedCameras.h"
#include "engine/core/Application.h"
#include "engine/core/DeepLinks.h"
#include "engine/core/DisplayText.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/ShareSheet.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/gl/GLDevice.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/ui/FontSet.h"
#include "engine/render/ui/TextMeasure.h"
#include "engine/settings/StoredSettings.h"
#include "engine/web/WebRequests.h"
#include "menus/MenuDirector.h"

namespace velmora::cli {

nlohmann::ordered_json CurrentState() {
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
    // The AR device's pose in session space (the AR camera's), null without an AR session.
    nlohmann::ordered_json device;
    if (engine::ar::ARSession* session = engine::ar::ARSession::current();
        session && session->device()) {
        const engine::Pose p = session->device()->devicePose();
        const engine::Vector3 e = p.rotation.eulerAngles();
        device = {{"position", {p.position.x, p.position.y, p.position.z}},
                  {"euler", {e.x, e.y, e.z}}};
    }
    s["devicePose"] = device;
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
    // The device cameras: the one playing ("" none), its torch, the permission answer given.
    if (engine::camera::SimulatedCameras* cameras = engine::camera::CurrentSimulatedCameras()) {
        s["camera"] = {{"playing", cameras->playingCamera()},
                       {"torch", cameras->torchOn()},
                       {"permission", cameras->permissionGranted()}};
    }
    s["vibrations"] = VibrationsState();
    s["activityEvents"] = ActivityEventsState();
    s["experience"] = ExperienceState();
    s["ui"] = UIState();
    s["lists"] = ListsState();
    s["frame"] = engine::Time::frameCount();
    s["time"] = engine::Time::time();
    return s;
}

namespace {

// The UI measures texts with fonts of the host's own while it lives (the device's are its own).
class TextMeasureGuard {
  public:
    TextMeasureGuard() { engine::render::InstallTextMeasure(fonts_); }
    ~TextMeasureGuard() { engine::render::UninstallTextMeasure(); }
    TextMeasureGuard(const TextMeasureGuard&) = delete;
    TextMeasureGuard& operator=(const TextMeasureGuard&) = delete;

  private:
    engine::render::FontSet fonts_;
};

// Passes on to the device it wraps only the frames it is asked for; between them the frames are
// built but not drawn, and the last picture and numbers stay.
class DrawOnRequest : public engine::render::RenderDevice {
  public:
    explicit DrawOnRequest(std::unique_ptr<engine::render::RenderDevice> device)
        : device_(std::move(device)) {}
    void DrawNext() { drawNext_ = true; }

    [[nodiscard]] std::string name() const override { return device_->name(); }
    engine::Result<void> BeginFrame(int width, int height) override {
        drawing_ = drawNext_;
        drawNext_ = false;
        return drawing_ ? device_->BeginFrame(width, height) : engine::Ok();
    }
    engine::Result<engine::render::FrameStatistics> Render(
        const engine::render::FrameDescription& frame) override {
        if (!drawing_) return last_;
        auto drawn = device_->Render(frame);
        if (drawn) last_ = *drawn;
        return drawn;
    }
    [[nodiscard]] bool canReadPixels() const override { return device_->canReadPixels(); }
    engine::Result<std::unique_ptr<engine::Texture2D>> ReadPixels() override {
        return device_->ReadPixels();
    }
    engine::Result<std::unique_ptr<engine::Texture2D>> ReadRenderTexture(
        uint64_t renderTextureId) override {
        return device_->ReadRenderTexture(renderTextureId);
    }

  private:
    std::unique_ptr<engine::render::RenderDevice> device_;
    bool drawNext_ = false, drawing_ = false;
    engine::render::FrameStatistics last_;
};

// Puts the viewing scene's placement marker into every frame built while it lives.
class MarkerContributor {
  public:
    MarkerContributor()
        : id_(engine::render::AddFrameContributor([](engine::render::FrameDescription& frame) {
              const engine::Transform* marker = content::ShownPlacementMarker();
              if (marker && frame.ar)
                  frame.ar->placementMarker = engine::Pose{marker->position(), marker->rotation()};
          })) {}
    ~MarkerContributor() { engine::render::RemoveFrameContributor(id_); }
    MarkerContributor(const MarkerContributor&) = delete;
    MarkerContributor& operator=(const MarkerContributor&) = delete;

  private:
    int id_;
};

}  // namespace

engine::Result<void> WriteScreenshot(const std::string& path) {
    engine::render::RenderDevice* device = engine::render::CurrentRenderDevice();
    if (!device) return engine::Fail("no render device draws the frames of this run");
    auto picture = device->ReadPixels();
    if (!picture) return engine::Fail("screenshot " + path + ": " + picture.error());
    const std::vector<std::uint8_t> png = engine::ImageConversion::EncodeToPNG(**picture);
    if (png.empty()) return engine::Fail("screenshot " + path + ": the frame has no pixels");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    if (!out) return engine::Fail("cannot write screenshot file " + path);
    return engine::Ok();
}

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
    std::vector<TimedWindowEvent> windowEvents;
    if (!options.windowEventsFile.empty()) {
        auto loaded = LoadWindowEvents(options.windowEventsFile);
        if (!loaded) {
            std::cerr << "velmora: " << engine::EscapeForDisplay(loaded.error()) << "\n";
            return 2;
        }
        windowEvents = std::move(*loaded);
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
    build.devBuild = options.devBuild;
    compose::ComposeApp(eng, build);
    if (engine::camera::SimulatedCameras* cameras = engine::camera::CurrentSimulatedCameras()) {
        cameras->permissionAnswer = options.cameraPermission;
        if (!options.cameraImage.empty()) {
            if (auto shown = cameras->ShowPictureFile(options.cameraImage); !shown) {
                std::cerr << "velmora: " << engine::EscapeForDisplay(shown.error()) << "\n";
                return 2;
            }
        }
    }
    if (!options.deepLink.empty()) engine::DeepLinks::SetLaunchLink(options.deepLink);
    std::unique_ptr<WindowHost> window;
    if (options.window) {
        auto opened = WindowHost::Open(eng, std::move(windowEvents));
        if (!opened) {
            std::cerr << "velmora: " << engine::EscapeForDisplay(opened.error()) << "\n";
            return 1;
        }
        window = std::move(*opened);
    }
    DrawOnRequest* drawOnRequest = nullptr;  // owned by the engine while installed
    // Frames are built only for a run that keeps pictures, unless a window already draws them.
    if (!engine::render::CurrentRenderDevice() &&
        (!options.screenshotFile.empty() || (scenario && scenario->takesScreenshots()))) {
        std::unique_ptr<engine::render::RenderDevice> device;
        if (options.makeRenderDevice) {
            device = options.makeRenderDevice();
        } else if (auto gl = engine::gl::GLDevice::Create()) {
            device = std::move(*gl);
        } else {
            // Pictures of the clear colour are still pictures; the run goes on without drawing.
            engine::Log::Warning("No OpenGL device, screenshots show the clear colour: " +
                                 gl.error());
        }
        if (!device) device = std::make_unique<engine::render::NullRenderDevice>(1);
        if (options.drawPictureFramesOnly) {
            auto onRequest = std::make_unique<DrawOnRequest>(std::move(device));
            drawOnRequest = onRequest.get();
            device = std::move(onRequest);
        }
        engine::render::InstallRenderDevice(eng, std::move(device));
    }
    // The AR view's placement marker where the viewing scene shows it.
    std::optional<MarkerContributor> marker;
    if (engine::render::CurrentRenderDevice()) marker.emplace();
    // Where texts are drawn, they measure themselves with the same fonts, so the menus' labels
    // are sized to what is seen.
    std::optional<TextMeasureGuard> textMeasure;
    if (engine::render::RenderDevice* device = engine::render::CurrentRenderDevice();
        device && device->name() == "gl")
        textMeasure.emplace();
    eng.Start();

    // A device shows a frame every 1/60 s; pacing keeps network and disk at their real share.
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto frameLength = std::chrono::duration<double>(eng.options().frameDelta);
    long long frame = 0;
    std::string windowFailure;
    auto stepFrame = [&] {
        if (window && !window->BeforeFrame(static_cast<float>(eng.options().frameDelta))) {
            // Closed: the app quits as on a device, and the loops see it.
            if (!window->failure().empty() && windowFailure.empty()) {
                windowFailure = window->failure();
                engine::Application::Quit();
            }
            return;
        }
        eng.Step();
        ++frame;
        if (window) window->AfterFrame();
        if (options.afterFrame) options.afterFrame();
        if (!options.fast) {
            // Transfers keep moving while the frame waits for its time.
            engine::WebRequests::Idle(
                start + std::chrono::duration_cast<Clock::duration>(frameLength * frame));
        }
    };
    if (drawOnRequest && scenario)
        scenario->SetDrawNextFrame([drawOnRequest] { drawOnRequest->DrawNext(); });
    int status = 0;
    if (scenario) {
        ScenarioOutcome outcome = scenario->Run(stepFrame);
        scenario->SetDrawNextFrame(nullptr);  // the device goes with this run
        if (outcome.status != 0) {
            std::cerr << "velmora: " << engine::EscapeForDisplay(outcome.message) << "\n";
            status = outcome.status;
        }
    }
    if (window) window->StartEvents();
    for (long long i = 0; status == 0 && (options.frames < 0 || i < options.frames) &&
                          !engine::Application::isQuitting();
         ++i) {
        stepFrame();
    }
    if (status == 0 && !windowFailure.empty()) {
        std::cerr << "velmora: " << engine::EscapeForDisplay(windowFailure) << "\n";
        status = 2;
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

    if (!options.screenshotFile.empty()) {
        // A run of no frames has drawn none yet: the screenshot is of one frame.
        if (drawOnRequest) {
            drawOnRequest->DrawNext();
            stepFrame();
        } else if (frame == 0) {
            stepFrame();
        }
        if (auto written = WriteScreenshot(options.screenshotFile); !written) {
            std::cerr << "velmora: " << engine::EscapeForDisplay(written.error()) << "\n";
            if (status == 0) status = 2;
        }
    }
    // Taken before the shutdown tears the scene down; only when someone reads it.
    nlohmann::ordered_json state;
    if (!options.stateFile.empty()) state = CurrentState();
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
