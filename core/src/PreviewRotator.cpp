#include "core/ExperienceViewer.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"

namespace velmora {

void PreviewRotator::Update() {
    auto* viewer = experienceViewer.get();
    // Unset: the scene's main camera (the AR camera of the viewing scene).
    if (!cameraT)
        if (auto* main = engine::Camera::main()) cameraT = main->transform();
    auto* camera = cameraT.get();
    if (!viewer || !camera) return;
    auto* anchor = viewer->previewAnchor.get();
    auto* rotator = viewer->previewAnchorRotator.get();
    if (!anchor || !rotator || !anchor->activeInHierarchy()) return;
    const engine::Vector3 up = engine::Vector3::up();
    const engine::Vector3 v = anchor->transform()->position() - camera->position();
    // Minus the horizontal part of v: from the preview towards the user, level.
    const engine::Vector3 d = engine::Vector3::Cross(engine::Vector3::Cross(v, up), up);
    if (engine::Input::touchCount() == 1)
        rotationValue_ -=
            engine::Input::GetTouch(0).deltaPosition.x * rotationSpeed * engine::Time::deltaTime();
    rotator->transform()->SetRotation(engine::Quaternion::LookRotation(d, up) *
                                      engine::Quaternion::AngleAxis(rotationValue_, up));
}

}  // namespace velmora
