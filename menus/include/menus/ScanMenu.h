#pragma once
// The scan menu: the camera picture with a scanning hint; a text the camera feed decodes goes
// to the controller's ProcessCode. The backend's own QR links (the https form of the QR prefix,
// then brand/item) become keyword codes (brand.item); any other text is passed on unchanged.
// A resolution that fails while this menu is shown opens the scan-error menu (the director
// routes it).
//
// The feed reports a code once per check while it stays in view: the same text is handed on
// once per visit of the menu, so a code in view does not start its resolution every second.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/graphics/Sprite.h"
#include "menus/StaticMenu.h"
#include "zorv/CameraFeed/QRCameraFeed.h"
#include "zorv/UI/AnimatedSprites.h"

namespace velmora {

class ScanMenu : public StaticMenu {
  public:
    ScanMenu() = default;
    ScanMenu(const ScanMenu&) = default;

    // The code a scanned text stands for: the https QR prefix removed (wherever it occurs),
    // then every "/" turned into "."; a text without that prefix unchanged.
    [[nodiscard]] static std::string CodeFromScan(const std::string& decodedString);

    // Connected to the camera feed's decoded-text event. Empty or white-space texts (a feed
    // that reports failures) are nothing to resolve.
    void OnDecode(const std::string& decodedString);
    // The feed whose texts come here (set by the builder).
    engine::Ref<ZORV::CameraFeed::QRCameraFeed> cameraFeed;

    // The last code handed to the controller during this visit, empty for none.
    [[nodiscard]] const std::string& lastCode() const { return lastCode_; }

    void OnEnable() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

  private:
    std::string lastCode_;
};

// The frames of the scanning hint: a square of corner marks with a line sweeping down it.
[[nodiscard]] std::vector<std::shared_ptr<engine::Sprite>> ScanHintFrames();

// The scan screen under `parent`. Main parts:
//   <parent>/ScanMenu (the menu, the CameraRenderer and the QRCameraFeed),
//   <parent>/ScanMenu/TitleText, <parent>/ScanMenu/CameraView/CameraImage (the ImageFeed),
//   <parent>/ScanMenu/ScanHint (the AnimatedSprites hint), <parent>/ScanMenu/BodyText
ScanMenu& BuildScanMenu(engine::GameObject& parent);

}  // namespace velmora
