#pragma once
// The watermark menu: shown while the share button captures the screen, so the shared picture
// carries the app's mark instead of the view menu's buttons. Transparent, with the logo in the
// lower-right corner.
#include "engine/core/GameObject.h"
#include "menus/StaticMenu.h"

namespace velmora {

// The screen under `parent`:
//   <parent>/WatermarkMenu/Logo (its "Text" child reads "Velmora")
StaticMenu& BuildWatermarkMenu(engine::GameObject& parent);

}  // namespace velmora
