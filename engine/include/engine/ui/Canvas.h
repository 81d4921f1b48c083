#pragma once
// Root of a user interface; how it is drawn is its render mode.
#include "engine/core/Component.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

enum class RenderMode : std::int32_t {
    ScreenSpaceOverlay = 0,
    ScreenSpaceCamera = 1,
    WorldSpace = 2
};

class Canvas : public Component {
  public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    float planeDistance = 100;

    static void Fields(serialize::FieldList<Canvas>& f);
};

}  // namespace engine
