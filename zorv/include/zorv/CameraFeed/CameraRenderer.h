#pragma once
// Picks a device camera, asks for the camera permission, opens a live camera texture at the
// screen's landscape size, waits until the camera really delivers frames and tells its
// listeners; restarts the picture when the device turns between portrait and landscape.
// docs/camera.md.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/camera/CameraDevices.h"
#include "engine/camera/CameraTexture.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Screen.h"

namespace ZORV::CameraFeed {

struct Int2 {
    int x = 0;
    int y = 0;
    bool operator==(const Int2&) const = default;
};

class CameraRenderer : public engine::Component {
  public:
    using CameraTexturePtr = std::shared_ptr<engine::camera::CameraTexture>;
    // Told the new texture once it delivers frames, or null when the camera is cleared.
    using OnChangeCamera = std::function<void(CameraTexturePtr cameraFeed)>;

    CameraRenderer() = default;
    // A copy keeps the settings; its camera, texture and listeners start empty.
    CameraRenderer(const CameraRenderer& other);

    // true: the first camera the platform lists; false: the last one.
    bool rearCamera = true;
    int defaultFps = 30;
    // The longest wait for the first real frame (seconds); past it the camera counts as failed.
    double sizeWaitLimit = 10.0;
    engine::Event<> onDeviceFail;
    engine::ScreenOrientation orientation = engine::ScreenOrientation::Portrait;
    std::vector<engine::camera::CameraDevice> cameraDevices;
    std::optional<engine::camera::CameraDevice> cameraDevice;
    CameraTexturePtr texture;

    [[nodiscard]] Int2 resolution() const { return m_resolution; }
    // A different value recomputes aspectRatio (x / y).
    void SetResolution(Int2 value);
    [[nodiscard]] float aspectRatio() const { return m_aspectRatio; }

    void RefreshCameraDevices();
    // The same camera (by name) as the one in use does nothing.
    void SetCamera(const engine::camera::CameraDevice& device);
    void ClearCamera();
    void ChangeCamera();
    void PlayVideoTexture();

    engine::ListenerId AddOnChangeCamera(OnChangeCamera listener, const void* owner = nullptr);
    void RemoveOnChangeCamera(engine::ListenerId id);
    void RemoveOnChangeCameraOwner(const void* owner);
    [[nodiscard]] size_t onChangeCameraCount() const { return onChangeCamera_.listenerCount(); }

    // Undetermined, portrait and upside-down portrait (the orientation codes below 3).
    [[nodiscard]] static bool IsPortrait(engine::ScreenOrientation orientation);
    // The screen's size as (larger side, smaller side).
    [[nodiscard]] static Int2 GetScreenLandscapeResolution();

    // Whether the permission prompt or the size wait is pending.
    [[nodiscard]] bool validating() const { return validation_.IsRunning(); }
    [[nodiscard]] bool waitingForFrames() const { return playing_.IsRunning(); }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    engine::Routine ValidateRoutine(engine::camera::CameraDevice device);
    engine::Routine PlayRoutine();
    void NotifyChange(const CameraTexturePtr& texture);
    void StopPending();

    Int2 m_resolution{1, 1};
    float m_aspectRatio = 1;
    engine::Event<CameraTexturePtr> onChangeCamera_;
    engine::RoutineHandle validation_;
    engine::RoutineHandle playing_;
};

}  // namespace ZORV::CameraFeed
