/*
 * Gives callers one way to reach the device's cameras. InstallCameraPlatform stores a platform
 * among an engine's services, and Cameras looks it up in the current engine on each call. Without
 * a current engine or an installed platform, Cameras returns a shared platform that lists no
 * cameras and refuses permission, so callers need no null check.
 */
#include "engine/camera/CameraDevices.h"

#include "engine/core/Engine.h"

namespace engine::camera {

std::string ToString(const Resolution& r) {
    std::string s = std::to_string(r.width) + " x " + std::to_string(r.height);
    if (r.refreshRate > 0) s += " @ " + std::to_string(r.refreshRate) + "Hz";
    return s;
}

namespace {

// A device without cameras: the platform of an engine that has none installed.
class NullCameraPlatform final : public ICameraPlatform {
  public:
    [[nodiscard]] std::vector<CameraDevice> devices() const override { return {}; }
    [[nodiscard]] std::shared_ptr<PermissionRequest> RequestPermission() override {
        auto request = std::make_shared<PermissionRequest>();
        // Answered before it is handed out: there is no prompt to wait for.
        request->Answer(false);
        return request;
    }
    [[nodiscard]] bool permissionGranted() const override { return false; }
    Result<std::unique_ptr<ICameraStream>> Open(const std::string& name, int, int, int) override {
        return Fail("no camera '" + name + "' on this device");
    }
    Result<void> SetTorch(bool) override { return Fail("no camera is playing"); }
    [[nodiscard]] bool torchOn() const override { return false; }
};

struct CameraPlatformService {
    std::unique_ptr<ICameraPlatform> platform;
};

}  // namespace

ICameraPlatform& Cameras() {
    static NullCameraPlatform none;
    if (!Engine::HasCurrent()) return none;
    auto* service = Engine::Current().services().Find<CameraPlatformService>();
    return service && service->platform ? *service->platform : none;
}

ICameraPlatform& InstallCameraPlatform(Engine& engine, std::unique_ptr<ICameraPlatform> platform) {
    auto service = std::make_unique<CameraPlatformService>();
    service->platform = std::move(platform);
    // The services own the platform from here on, so the returned reference must not be used after
    // they are gone.
    return *engine.services().Add(std::move(service)).platform;
}

}  // namespace engine::camera
