/*
 * Owns an AR device and drives the session's camera from it. Awake makes the device through the
 * replaceable factory and registers Tick as a frame pump; Tick advances the device, then copies
 * its pose to the camera. The session enabled last is the current one until it is disabled or
 * destroyed.
 */
#include "engine/ar/ARSession.h"

#include "engine/ar/SimulatedARDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine::ar {

namespace {
Ref<ARSession>& CurrentSession() {
    static Ref<ARSession> session;
    return session;
}
}  // namespace

// Returned by reference so a caller can assign another factory; it affects only sessions that wake
// afterwards.
std::function<std::unique_ptr<IARDevice>()>& ARSession::deviceFactory() {
    static std::function<std::unique_ptr<IARDevice>()> factory = [] {
        return std::unique_ptr<IARDevice>(new SimulatedARDevice(ConfiguredRoom()));
    };
    return factory;
}

ARSession* ARSession::current() {
    return CurrentSession().get();
}

ARSession::~ARSession() {
    // The pump captures this, so it must not outlive the session. OnDestroy sets pumpId_ to -1,
    // which keeps the pump from being removed twice, and the engine may already be gone here.
    if (pumpId_ >= 0 && Engine::HasCurrent()) Engine::Current().RemoveFramePump(pumpId_);
}

SimulatedARDevice* ARSession::simulatedDevice() const {
    return dynamic_cast<SimulatedARDevice*>(device_.get());
}

void ARSession::Awake() {
    device_ = deviceFactory()();
    pumpId_ = Engine::Current().AddFramePump([this] { Tick(); });
}

void ARSession::OnEnable() {
    CurrentSession() = Ref<ARSession>(this);
    if (!device_) return;
    // Place the camera at once so that starting components see the device pose.
    Pose pose = device_->devicePose();
    if (Camera* cam = camera.get()) cam->transform()->localPosition = pose.position;
    if (Camera* cam = camera.get()) cam->transform()->localRotation = pose.rotation;
}

void ARSession::OnDisable() {
    // Another session may have become current since this one was enabled, and it must stay so.
    if (CurrentSession().get() == this) CurrentSession() = nullptr;
}

void ARSession::OnDestroy() {
    if (CurrentSession().get() == this) CurrentSession() = nullptr;
    if (pumpId_ >= 0) Engine::Current().RemoveFramePump(pumpId_);
    pumpId_ = -1;
}

void ARSession::Tick() {
    if (!device_ || !isActiveAndEnabled()) return;
    // Advanced before the pose is read, so the camera gets the pose of this step and not the
    // previous one.
    device_->Update(Time::deltaTime());
    Camera* cam = camera.get();
    if (!cam) return;
    Pose pose = device_->devicePose();
    cam->transform()->localPosition = pose.position;
    cam->transform()->localRotation = pose.rotation;
    if (driveProjection) {
        cam->SetProjectionMatrix(
            device_->ProjectionMatrix(cam->aspect(), cam->nearClipPlane, cam->farClipPlane));
    }
}

}  // namespace engine::ar
