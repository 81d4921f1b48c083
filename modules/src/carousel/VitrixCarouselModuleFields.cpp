// Serialized fields in their stored order.
#include "engine/serialize/Serialize.h"
#include "modules/carousel/VitrixCarouselModule.h"

namespace velmora {

using engine::serialize::FieldList;

// Product and Button are nested types with lists of their own and, unlike the module below, no
// Base call.
void VitrixCarouselModule::Product::Fields(FieldList<Product>& f) {
    f("productName", &Product::productName)("productObject", &Product::productObject);
}

void VitrixCarouselModule::Button::Fields(FieldList<Button>& f) {
    f("actionTitle", &Button::actionTitle)("actionDescription", &Button::actionDescription)(
        "actionButtonText", &Button::actionButtonText)("urlToOpen", &Button::urlToOpen)(
        "graphic", &Button::graphic);
}

void VitrixCarouselModule::Fields(FieldList<VitrixCarouselModule>& f) {
    using M = VitrixCarouselModule;
    // uiButtonBackgroundColor and buttonBackgroundColor are two different entries that stand side
    // by side and differ only by the prefix, so check both string and pointer when editing either.
    // The info button has its own flag, title and text here, apart from the entries in buttons.
    f.Base<ExperienceModule>()("products", &M::products)(
        "carouselTransformTarget", &M::carouselTransformTarget)("buttons", &M::buttons)(
        "buttonTransformTarget", &M::buttonTransformTarget)("hasInfoButton", &M::hasInfoButton)(
        "infoButtonTitle", &M::infoButtonTitle)("infoButtonText", &M::infoButtonText)(
        "uiTextColor", &M::uiTextColor)("uiBorderColor", &M::uiBorderColor)(
        "uiBackgroundColor", &M::uiBackgroundColor)("uiButtonTextColor", &M::uiButtonTextColor)(
        "uiButtonBackgroundColor", &M::uiButtonBackgroundColor)(
        "buttonBackgroundColor", &M::buttonBackgroundColor)("buttonIconColor", &M::buttonIconColor);
}

}  // namespace velmora
