/*
 * Chooses the camera that stands for the screen and resets a frame in place, so one object can
 * serve frame after frame.
 */
#include "engine/render/FrameDescription.h"

namespace engine::render {

// With no flagged camera, the last one with a negative targetTexture wins, else null. The pointer
// goes into cameras, so Clear ends its life.
const CameraEntry* FrameDescription::mainCamera() const {
    for (const CameraEntry& c : cameras)
        if (c.isMain) return &c;
    const CameraEntry* last = nullptr;
    for (const CameraEntry& c : cameras)
        if (c.targetTexture < 0) last = &c;
    return last;
}

void FrameDescription::Clear() {
    frameIndex = 0;
    time = 0;
    screenWidth = screenHeight = 0;
    safeArea = {};
    renderTextures.clear();
    cameras.clear();
    meshes.clear();
    materials.clear();
    items.clear();
    lights.clear();
    ambientLight = FrameDescription{}.ambientLight;
    ar.reset();
    canvases.clear();
    previousStatistics = {};
}

}  // namespace engine::render
