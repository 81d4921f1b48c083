/*
 * Holds the projection, clipping, layer and clearing settings of a camera as plain public data,
 * with defaults that apply until something overwrites them.
 */
#pragma once
// A camera's settings as content carries them.
#include "engine/Component.h"
#include "engine/math/Color.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

// The numbering is explicit and starts at 1, so a zero matches no enumerator.
enum class CameraClearFlags : std::int32_t { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Component {
  public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    int cullingMask = -1;  // every layer
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0};
    bool orthographic = false;
    float orthographicSize = 5;
    bool allowHDR = true;

    static void Fields(serialize::FieldList<Camera>& f);
};

}  // namespace engine
