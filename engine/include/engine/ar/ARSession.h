#pragma once
// The AR session of a scene: owns the AR device, steps it once per frame before the updates and
// makes its camera follow the device pose. Put it on the session-origin object; the AR camera
// is a child of it, so session space is the origin object's space.
//
//   GameObject* origin = GameObject::Create("AR Session Origin");
//   auto* session = origin->AddComponent<ar::ARSession>();
//   GameObject* cam = GameObject::Create("AR Camera", origin->transform());
//   session->camera = cam->AddComponent<Camera>();
#include <functional>
#include <memory>

#include "engine/ar/IARDevice.h"
#include "engine/core/Component.h"
#include "engine/graphics/Camera.h"

namespace engine::ar {

class SimulatedARDevice;

class ARSession : public Component {
  public:
    ARSession() = default;
    // A copy gets its own device when it wakes.
    ARSession(const ARSession& other) : Component(other), camera(other.camera) {}
    ~ARSession() override;

    // The camera whose local pose follows the device.
    Ref<Camera> camera;
    // Give the camera the device's projection each frame (the device knows its lens).
    bool driveProjection = true;

    // Makes the device of every session woken from now on; the default makes a simulated
    // device over the configured room. A device port replaces it.
    static std::function<std::unique_ptr<IARDevice>()>& deviceFactory();
    // The enabled session of the running scene, or null.
    [[nodiscard]] static ARSession* current();

    [[nodiscard]] IARDevice* device() const { return device_.get(); }
    // The device when it is the simulated one (headless runs and tests), else null.
    [[nodiscard]] SimulatedARDevice* simulatedDevice() const;

    // Runs the device one frame and moves the camera; the frame pump calls it.
    void Tick();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void RemapReferences(const ReferenceMap& map) override { RemapRef(camera, map); }

  private:
    std::unique_ptr<IARDevice> device_;
    int pumpId_ = -1;
};

}  // namespace engine::ar
