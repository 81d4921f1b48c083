#include "engine/render/FrameDescription.h"

namespace engine::render {

const CameraEntry* FrameDescription::mainCamera() const {
    for (const CameraEntry& c : cameras)
        if (c.isMain) return &c;
    const CameraEntry* last = nullptr;
    for (const CameraEntry& c : cameras)
        if (c.targetTexture < 0) last = &c;
    return last;
}

}  // namespace engine::render
