#pragma once
// A channel skin configured in the app: splash picture, logo and four colours that the menus'
// skinners apply to buttons, splash and loading screens.
#include <memory>

#include "engine/graphics/Texture2D.h"
#include "engine/math/Color.h"

namespace velmora {

struct WhiteLabelInfo {
    std::shared_ptr<engine::Texture2D> splashImage;  // none: the skinned splash stays as it is
    std::shared_ptr<engine::Texture2D> logo;
    engine::Color color1 = engine::Color::green();
    engine::Color color2 = engine::Color::white();
    engine::Color color3 = engine::Color::blue();
    engine::Color color4 = engine::Color::white();
};

}  // namespace velmora
