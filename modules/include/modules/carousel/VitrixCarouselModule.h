/*
 * Holds the stored settings of a product carousel: the products, the action buttons, the names of
 * the objects both are placed by, and the colours and texts of the interface. Product and Button
 * are kept by value in vectors and have their own Fields, so each list element is described
 * separately from the module.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "modules/ExperienceModule.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace velmora {

class VitrixCarouselModule : public ExperienceModule {
  public:
    enum class ButtonGraphic : std::int32_t { chat = 0, contactInfo = 1, downloadFile = 2 };
    struct Product {
        std::string productName;  // not read by the player
        std::string productObject;
        static void Fields(engine::serialize::FieldList<Product>& f);
    };
    struct Button {
        std::string actionTitle;
        std::string actionDescription;
        std::string actionButtonText;
        std::string urlToOpen;  // or one of the markers "[LEFT]", "[RIGHT]", "[INFO]"
        ButtonGraphic graphic = ButtonGraphic::chat;
        static void Fields(engine::serialize::FieldList<Button>& f);
    };

    std::vector<Product> products;
    std::string carouselTransformTarget;
    std::vector<Button> buttons;
    std::string buttonTransformTarget;
    bool hasInfoButton = true;
    std::string infoButtonTitle =
        "Left and Right buttons let you select different products to view in AR.";
    std::string infoButtonText =
        "Left and Right buttons let you select different products to view in AR.";
    // Colours are kept as #RRGGBB text and need parsing before use; #00FFED means red 0, green
    // 255, blue 237.
    std::string uiTextColor = "#00FFED";
    std::string uiBorderColor = "#00FFED";
    std::string uiBackgroundColor = "#007B7B";
    std::string uiButtonTextColor = "#FFFFFF";
    std::string uiButtonBackgroundColor = "#00FFED";
    std::string buttonBackgroundColor = "#007B7B";
    std::string buttonIconColor = "#00FFED";
    static void Fields(engine::serialize::FieldList<VitrixCarouselModule>& f);
};

}  // namespace velmora
