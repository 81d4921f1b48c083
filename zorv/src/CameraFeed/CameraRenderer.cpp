/*
 * Opens a device camera and tells listeners when its texture is ready to show or has gone.
 * SetCamera starts a routine that waits for permission and creates the texture; a second routine
 * plays it and waits for a real frame size before ChangeCamera publishes resolution and texture.
 * ClearCamera undoes this and sends listeners a null texture. The routines share `texture` and
 * `cameraDevice`, so after a wait the play routine checks that its texture is still the current
 * one. Disabling stops playback but keeps the texture, which enabling plays again.
 */
#include "zorv/CameraFeed/CameraRenderer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "zorv/Format.h"

namespace ZORV::CameraFeed {

namespace {

constexpr const char* kName = "CameraRenderer";
// A camera that has not delivered a frame yet reports a tiny placeholder size.
constexpr int kRealFrameSide = 100;
constexpr double kSizeWaitStep = 0.025;

std::string SizeLine(const std::string& name, int w, int h, const char* when) {
    return std::string(kName) + " size of camera '" + name + "' is " + std::to_string(w) + " x " +
           std::to_string(h) + " " + when + " 100plx height wait.";
}

}  // namespace

// Only settings are copied. The open texture, chosen device and listeners stay with the source, so
// clearing one renderer does not stop the other's camera.
CameraRenderer::CameraRenderer(const CameraRenderer& other)
    : engine::Component(other),
      rearCamera(other.rearCamera),
      defaultFps(other.defaultFps),
      sizeWaitLimit(other.sizeWaitLimit),
      orientation(other.orientation) {}

void CameraRenderer::SetResolution(Int2 value) {
    if (value == m_resolution) return;
    m_resolution = value;
    // A zero height gives 1 instead of a division by zero; 1920 x 1080 gives about 1.78.
    m_aspectRatio = value.y != 0 ? static_cast<float>(value.x) / static_cast<float>(value.y) : 1.0f;
}

bool CameraRenderer::IsPortrait(engine::ScreenOrientation o) {
    return o == engine::ScreenOrientation::Portrait ||
           o == engine::ScreenOrientation::PortraitUpsideDown;
}

Int2 CameraRenderer::GetScreenLandscapeResolution() {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    // The longer side always comes first, so a 1080 x 1920 portrait screen gives 1920 x 1080.
    return {std::max(w, h), std::min(w, h)};
}

void CameraRenderer::Awake() {
    orientation = engine::Screen::orientation();
    RefreshCameraDevices();
}

void CameraRenderer::RefreshCameraDevices() {
    cameraDevices = engine::camera::Cameras().devices();
    if (cameraDevices.empty()) {
        ClearCamera();
        engine::Log::Info("CameraRenderer has no cameras.");
        return;
    }
    for (const auto& device : cameraDevices) {
        engine::Log::Info(std::string(kName) + " has camera '" + device.name + "' available.");
        if (device.availableResolutions.empty()) {
            engine::Log::Info(std::string(kName) + "'s camera '" + device.name +
                              "' has no available resolutions.");
        }
        for (const auto& r : device.availableResolutions) {
            engine::Log::Info(std::string(kName) + "'s camera '" + device.name +
                              "' has resolution '" + engine::camera::ToString(r) + "'.");
        }
    }
    // The first device in the list stands for the rear camera and the last for the other; with a
    // single device both choices open the same one.
    SetCamera(rearCamera ? cameraDevices.front() : cameraDevices.back());
}

void CameraRenderer::SetCamera(const engine::camera::CameraDevice& device) {
    // Devices are matched by name. `cameraDevice` is set only after permission is granted, so a
    // request still waiting does not count as the current camera.
    if (cameraDevice && cameraDevice->name == device.name) return;
    ClearCamera();
    // A prompt still open for another camera is answered for nobody.
    StopRoutine(validation_);
    validation_ = StartRoutine(ValidateRoutine(device));
}

// The device is taken by value because the routine outlives the caller's reference: it is still
// needed after the permission wait.
engine::Routine CameraRenderer::ValidateRoutine(engine::camera::CameraDevice device) {
    auto permission = engine::camera::Cameras().RequestPermission();
    co_await permission;
    if (!permission->granted()) co_return;
    cameraDevice = device;
    const Int2 size = GetScreenLandscapeResolution();
    texture = std::make_shared<engine::camera::CameraTexture>(device, size.x, size.y, defaultFps);
    texture->filterMode = engine::camera::FilterMode::Trilinear;
    engine::Log::Info(std::string(kName) + " has connected to camera '" + device.name + "'.");
    if (isActiveAndEnabled()) {
        PlayVideoTexture();
    } else {
        // While inactive the texture is only announced; OnEnable plays it later.
        NotifyChange(texture);
    }
}

void CameraRenderer::PlayVideoTexture() {
    if (!texture || texture->isPlaying()) return;
    playing_ = StartRoutine(PlayRoutine());
}

engine::Routine CameraRenderer::PlayRoutine() {
    // This copy keeps the texture alive across the waits and identifies it, so a later comparison
    // with `texture` shows whether the camera was cleared or replaced.
    const CameraTexturePtr tex = texture;
    const std::string name = tex->deviceName();
    if (auto played = tex->Play(); !played) {
        engine::Log::WriteLines(
            engine::LogLevel::Error,
            {std::string(kName) + " failed to play camera '" + name + "'. ERROR:", played.error()});
        ClearCamera();
        onDeviceFail.Invoke();
        co_return;
    }
    engine::Log::Info(SizeLine(name, tex->width(), tex->height(), "before"));
    const double started = engine::Time::time();
    // Waits only while both sides are below 100: a 16 x 16 placeholder keeps waiting, 640 x 480
    // goes on at once.
    while (tex->width() < kRealFrameSide && tex->height() < kRealFrameSide) {
        if (texture != tex) co_return;  // cleared meanwhile
        if (engine::Time::time() - started >= sizeWaitLimit) {
            engine::Log::Error(std::string(kName) + " gave up on camera '" + name +
                               "': no frame in " + FormatNumber(sizeWaitLimit) + " seconds.");
            // Clearing comes before the failure event, so its listeners find the renderer already
            // without a camera and can choose another.
            ClearCamera();
            onDeviceFail.Invoke();
            co_return;
        }
        co_await engine::WaitForSeconds{kSizeWaitStep};
    }
    // When the size test ends the loop right after a wait, the check inside the loop is skipped,
    // so a texture replaced during that wait has to be caught here.
    if (texture != tex) co_return;
    engine::Log::Info(SizeLine(name, tex->width(), tex->height(), "after"));
    ChangeCamera();
}

void CameraRenderer::ChangeCamera() {
    if (!texture) return;
    const int w = texture->width(), h = texture->height();
    // The resolution must be set before listeners are told, because ImageFeed reads the aspect
    // ratio inside its handler. A 480 x 640 picture is stored as 640 x 480.
    SetResolution({std::max(w, h), std::min(w, h)});
    NotifyChange(texture);
    engine::Log::Info(std::string(kName) + " is rendering camera '" + texture->deviceName() +
                      "' at " + std::to_string(m_resolution.x) + " x " +
                      std::to_string(m_resolution.y) + ".");
}

void CameraRenderer::ClearCamera() {
    // With nothing open there is no notification, so repeated calls do not send listeners another
    // null.
    if (!cameraDevice && !texture) return;
    // Listeners let go of the picture before it is stopped and released.
    NotifyChange(nullptr);
    if (texture) texture->Stop();
    texture.reset();
    SetResolution({1, 1});
    cameraDevice.reset();
    engine::Log::Info("CameraRenderer has cleared cameras.");
}

engine::ListenerId CameraRenderer::AddOnChangeCamera(OnChangeCamera listener, const void* owner) {
    return onChangeCamera_.Add(std::move(listener), owner);
}

void CameraRenderer::RemoveOnChangeCamera(engine::ListenerId id) {
    onChangeCamera_.Remove(id);
}

// Lets a listener leave without keeping its id; the feeds pass themselves as owner when they
// subscribe and again when they are destroyed.
void CameraRenderer::RemoveOnChangeCameraOwner(const void* owner) {
    onChangeCamera_.RemoveOwner(owner);
}

void CameraRenderer::NotifyChange(const CameraTexturePtr& tex) {
    onChangeCamera_.Invoke(tex);
}

// Ends the permission wait as well as the size wait.
void CameraRenderer::StopPending() {
    StopAllRoutines();
}

void CameraRenderer::Update() {
    const engine::ScreenOrientation now = engine::Screen::orientation();
    // Only a change between portrait and landscape restarts the camera; turning from LandscapeLeft
    // to LandscapeRight does not.
    if (now != orientation && IsPortrait(now) != IsPortrait(orientation) && cameraDevice &&
        texture) {
        // The texture must be stopped first, since PlayVideoTexture returns early for one that is
        // playing. Stopping the old routine keeps two size waits from running on the same texture
        // and each announcing it.
        if (texture->isPlaying()) texture->Stop();
        StopPending();
        PlayVideoTexture();
    }
    orientation = now;
}

void CameraRenderer::OnEnable() {
    if (texture && !texture->isPlaying()) PlayVideoTexture();
}

void CameraRenderer::OnDisable() {
    if (texture && texture->isPlaying()) texture->Stop();
    StopPending();
}

void CameraRenderer::OnDestroy() {
    StopPending();
    // Listeners are dropped before the texture is released, so destruction sends no null
    // notification; they have to let go of the texture themselves.
    onChangeCamera_.Clear();
    cameraDevice.reset();
    if (texture) texture->Stop();
    texture.reset();
}

}  // namespace ZORV::CameraFeed
