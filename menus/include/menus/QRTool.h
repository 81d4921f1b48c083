#pragma once
// The older scanner path: a scene where the QR package's own camera-and-decode controller
// scans, and QRTool hands what it read to the ScanMenuManager (docs/scanning.md).
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/ScanMenuManager.h"
#include "zorv/CameraFeed/CameraRenderer.h"
#include "zorv/CameraFeed/QRCameraFeed.h"

namespace velmora {

// The QR package's controller, on the device camera and the AR library's feed: StartWork opens
// the camera and checks it; the first code read sets `decoding` and raises onQRScanFinished
// once, until `decoding` is cleared.
class QRDecodeController : public engine::Component {
  public:
    QRDecodeController() = default;
    QRDecodeController(const QRDecodeController&) = default;

    engine::Ref<ZORV::CameraFeed::CameraRenderer> cameraRenderer;
    engine::Ref<ZORV::CameraFeed::QRCameraFeed> feed;
    bool decoding = false;
    engine::Event<const std::string&> onQRScanFinished;

    void StartWork();
    void StopWork(bool stopCamera = true);
    // Whether the camera package runs: a camera plays.
    [[nodiscard]] bool cameraActive() const;

    void Start() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

  private:
    void OnDecoded(const std::optional<std::string>& text);
    engine::Ref<ZORV::CameraFeed::QRCameraFeed> listenedTo_;
};

class QRTool : public engine::Component {
  public:
    QRTool() = default;
    QRTool(const QRTool&) = default;

    engine::Ref<QRDecodeController> e_qrController;
    engine::Ref<ScanMenuManager> scanMenuManager;
    engine::Ref<engine::Text> UiText;             // status text
    engine::Ref<engine::GameObject> scanLineObj;  // the moving scan line
    engine::Ref<engine::Image> torchImage;
    std::shared_ptr<engine::Sprite> torchOnSprite, torchOffSprite;
    bool isOpenBrowserIfUrl = false;
    bool isTorchOn = false;

    // A scanned text: opened in the browser when it is to be and looks like an address, then
    // handed to the ScanMenuManager either way.
    void qrScanFinished(const std::string& dataText);
    // The address a scanned text is opened at: "http://" in front unless it holds "http://" or
    // "https://". Only an address that starts with one of them is opened.
    [[nodiscard]] static std::string BrowserAddress(const std::string& dataText);
    void toggleTorch();
    void GotoNextScene(const std::string& scenename);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    bool ReceiveMessage(std::string_view message, const std::any& arg) override;
    void RemapReferences(const engine::ReferenceMap& map) override;

  private:
    void Reset();
    bool subscribed_ = false;
};

// Shows a built-in QR picture (a PNG as a Base64 data URI) as the sprite of the image on its
// object when it starts.
class GetQR : public engine::Component {
  public:
    GetQR() = default;
    GetQR(const GetQR&) = default;

    // A 116 x 116 code of the project's web site.
    static const char* const kQRDataUri;
    std::string dataUri = kQRDataUri;

    void Start() override;
    // The bytes of the part after the first ",", read as Base64; nothing when there is no ","
    // or the part is not Base64.
    [[nodiscard]] static std::optional<std::string> DecodeDataUri(std::string_view uri);
};

}  // namespace velmora
