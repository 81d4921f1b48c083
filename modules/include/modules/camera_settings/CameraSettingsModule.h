#pragma once
// The main camera's clip planes, HDR and culling mask for the experience.
#include "modules/ExperienceModule.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace velmora {

class CameraSettingsModule : public ExperienceModule {
  public:
    static constexpr int defaultVal = 1;
    static constexpr int transparentVal = 2;
    static constexpr int ignoreRaycastVal = 4;
    static constexpr int waterVal = 8;

    float nearClipPlane = 0.01f;
    float farClipPlane = 1000;
    bool allowHDR = true;
    int cullingMask = defaultVal | transparentVal | ignoreRaycastVal | waterVal;
    static void Fields(engine::serialize::FieldList<CameraSettingsModule>& f);
};

}  // namespace velmora
