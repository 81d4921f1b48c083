// Serialized fields in their stored order.
#include "engine/serialize/Serialize.h"
#include "modules/ui/UIModule.h"

namespace velmora {

using engine::serialize::FieldList;

void UIModule::Fields(FieldList<UIModule>& f) {
    f.Base<ExperienceModule>()("UICanvas", &UIModule::UICanvas)("hideShareButton",
                                                                &UIModule::hideShareButton);
}

}  // namespace velmora
