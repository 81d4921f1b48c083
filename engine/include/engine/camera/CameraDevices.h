#pragma once
// The device cameras: which there are, the camera permission, the torch, and the frames a camera
// delivers. A device service like the AR device (engine/ar/IARDevice.h): this interface, the
// simulated cameras (engine/camera/SimulatedCameras.h) and the null platform of an engine that
// has none installed (no cameras, permission refused). The host installs one; all calls come
// from the main thread. docs/camera.md.
//
//   engine::camera::InstallCameraPlatform(engine, std::make_unique<SimulatedCameras>());
//   for (const CameraDevice& d : engine::camera::Cameras().devices()) ...
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {
class Engine;
}

namespace engine::camera {

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 0;  // frames per second; 0 unknown
};
// "1920 x 1080 @ 30Hz", without the rate when it is unknown.
[[nodiscard]] std::string ToString(const Resolution& r);

// One camera as the platform lists it.
struct CameraDevice {
    std::string name;
    bool isFrontFacing = false;
    // Degrees (0, 90, 180, 270) the picture the sensor delivers is turned counter-clockwise from
    // upright; a view turns it back by the negative angle.
    int rotation = 0;
    // The delivered rows run bottom to top.
    bool verticallyMirrored = false;
    bool hasTorch = false;
    std::vector<Resolution> availableResolutions;
};

// One delivered picture: RGBA8 rows, top row first as stored (see verticallyMirrored).
struct CameraFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // Tells pictures apart: a frame with the same number as the one before shows the same
    // picture, so a stream may deliver it without drawing it again.
    std::uint64_t content = 0;
};

// A camera that was opened. Polled once a frame by the texture that plays it.
class ICameraStream {
  public:
    virtual ~ICameraStream() = default;
    // The size the camera reports now: a small placeholder until its first real frame.
    [[nodiscard]] virtual int width() const = 0;
    [[nodiscard]] virtual int height() const = 0;
    // Called once per engine frame at engine time `time` while playing; fills `frame` and
    // returns true when a new picture is due. The texture takes each new picture's pixels away
    // (they become its shared frame) and gives back a buffer of an earlier picture, any
    // contents: a new picture writes every pixel; one with the same content number is not read.
    virtual bool Poll(double time, CameraFrame& frame) = 0;
};

// The answer to the camera permission prompt, delivered in a later frame. A routine waits for
// it with `co_await request` (it is a polled operation).
class PermissionRequest {
  public:
    [[nodiscard]] bool IsDone() const { return done_; }
    [[nodiscard]] bool granted() const { return granted_; }
    // The platform's answer.
    void Answer(bool granted) {
        granted_ = granted;
        done_ = true;
    }

  private:
    bool done_ = false;
    bool granted_ = false;
};

class ICameraPlatform {
  public:
    virtual ~ICameraPlatform() = default;

    // The cameras in the platform's order (by custom the rear one first).
    [[nodiscard]] virtual std::vector<CameraDevice> devices() const = 0;

    // Shows the permission prompt (or answers from the earlier choice); never answers in the
    // frame it was asked.
    [[nodiscard]] virtual std::shared_ptr<PermissionRequest> RequestPermission() = 0;
    // Whether the user has allowed the camera.
    [[nodiscard]] virtual bool permissionGranted() const = 0;

    // Opens the named camera asking for about this size and rate. Fails with one line (no such
    // camera, permission not granted, the camera is busy).
    virtual Result<std::unique_ptr<ICameraStream>> Open(const std::string& name, int width,
                                                        int height, int fps) = 0;

    // The torch of the camera that plays (the platform's camera package switches it). Fails
    // when no camera plays or the playing one has none.
    virtual Result<void> SetTorch(bool on) = 0;
    [[nodiscard]] virtual bool torchOn() const = 0;
};

// The cameras of the current engine: the installed platform, or the null one (no cameras,
// permission refused, no torch) when none is installed or no engine runs.
[[nodiscard]] ICameraPlatform& Cameras();
// Makes `platform` the cameras of `engine` (a service of it), replacing any earlier one.
ICameraPlatform& InstallCameraPlatform(Engine& engine, std::unique_ptr<ICameraPlatform> platform);

}  // namespace engine::camera
