#pragma once
// The experience's own user interface canvas, and whether the share button shows.
#include <string>

#include "modules/ExperienceModule.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace velmora {

class UIModule : public ExperienceModule {
  public:
    std::string UICanvas;
    bool hideShareButton = false;
    static void Fields(engine::serialize::FieldList<UIModule>& f);
};

}  // namespace velmora
