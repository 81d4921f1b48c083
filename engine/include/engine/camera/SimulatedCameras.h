#pragma once
// The cameras of headless runs and tests. A rear and a front camera by default; what they see is
// the picture put in front of them (ShowPicture, a PNG or JPEG file through ShowPictureFile),
// or else the simulated AR room's view from its camera. The permission answer is the host's
// (`permissionAnswer`), given one frame after it is asked. Each opened camera reports the
// 16 x 16 placeholder for its first `placeholderFrames` frames, as real cameras do.
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/CameraDevices.h"
#include "engine/core/Result.h"
#include "engine/graphics/Texture2D.h"

namespace engine::camera {

class SimulatedCameras final : public ICameraPlatform {
  public:
    // "Rear Camera" (with a torch) then "Front Camera", each 640 x 480, 1280 x 720 and
    // 1920 x 1080 at 30 Hz, neither turned nor mirrored.
    SimulatedCameras();
    explicit SimulatedCameras(std::vector<CameraDevice> cameras);
    ~SimulatedCameras() override;
    SimulatedCameras(const SimulatedCameras&) = delete;
    SimulatedCameras& operator=(const SimulatedCameras&) = delete;

    [[nodiscard]] std::vector<CameraDevice> devices() const override { return cameras; }
    [[nodiscard]] std::shared_ptr<PermissionRequest> RequestPermission() override;
    [[nodiscard]] bool permissionGranted() const override { return *granted_; }
    Result<std::unique_ptr<ICameraStream>> Open(const std::string& name, int width, int height,
                                                int fps) override;
    Result<void> SetTorch(bool on) override;
    [[nodiscard]] bool torchOn() const override { return torch_; }

    std::vector<CameraDevice> cameras;
    // What the user answers to the permission prompt.
    bool permissionAnswer = true;
    // Frames an opened camera reports the placeholder size before it delivers.
    int placeholderFrames = 3;
    // When set, an open of that camera fails with this line (a camera in use elsewhere).
    std::string failOpen;

    // Puts a picture in front of every camera (null: the room again). The picture is fitted
    // whole into the frame, centred on grey, upright for the viewer.
    void ShowPicture(std::shared_ptr<const Texture2D> picture);
    // The same from a PNG or JPEG file; fails with one line and keeps what was shown.
    Result<void> ShowPictureFile(const std::string& path);
    [[nodiscard]] const std::shared_ptr<const Texture2D>& picture() const { return picture_; }
    // Bumped whenever what the cameras see changes; streams draw a new frame then.
    [[nodiscard]] std::uint64_t sceneVersion() const { return sceneVersion_; }

    // Pumps of the open streams: how many there are, and the name of the last opened one that
    // still plays ("" none).
    [[nodiscard]] int openStreams() const { return *open_; }
    [[nodiscard]] std::string playingCamera() const;

    // The camera's view of size w x h (upright), as a stream draws it.
    [[nodiscard]] CameraFrame DrawView(int width, int height) const;

  private:
    friend class SimulatedStream;
    std::shared_ptr<const Texture2D> picture_;
    std::uint64_t sceneVersion_ = 1;
    std::shared_ptr<bool> granted_ = std::make_shared<bool>(false);  // outlives a pending answer
    bool torch_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::shared_ptr<int> open_ = std::make_shared<int>(0);
    std::shared_ptr<std::vector<std::string>> playing_ =
        std::make_shared<std::vector<std::string>>();
};

// The simulated cameras of the current engine, or null when another platform (or none) is
// installed.
[[nodiscard]] SimulatedCameras* CurrentSimulatedCameras();

}  // namespace engine::camera
