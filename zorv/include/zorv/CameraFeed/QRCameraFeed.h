#pragma once
// Checks the live camera picture for a QR code every `checkRate` seconds and raises onDecodeQR
// with the text (docs/scanning.md). The decode runs on a worker (QRDecoder); its text arrives on
// the main thread at least 25 ms later, so a check never stalls the frame loop.
//
// The same code is reported once per check while it stays in view; listeners tolerate repeats.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "zorv/CameraFeed/CameraRenderer.h"
#include "zorv/QRCodes/QRReader.h"

namespace ZORV::CameraFeed {

class QRCameraFeed : public engine::Component {
  public:
    static constexpr const char* kCheckTimer = "CheckFeedForQRCode";

    QRCameraFeed() = default;
    // A copy keeps the settings and the renderer; no texture, code or decode in flight.
    QRCameraFeed(const QRCameraFeed& other);

    engine::Ref<CameraRenderer> cameraRenderer;
    float checkRate = 1;  // seconds between checks
    CameraRenderer::CameraTexturePtr cameraTexture;
    std::shared_ptr<QRCodes::QRReader> reader = std::make_shared<QRCodes::QRReader>();
    // The decoded text; nothing for a check that found none, when failures are reported.
    engine::Event<const std::optional<std::string>&> onDecodeQR;
    // The last check's result (nothing when none was found).
    std::optional<std::string> currentCode;

    [[nodiscard]] bool reportDecodeFailures() const { return m_reportDecodeFailures; }
    void setReportDecodeFailures(bool value) { m_reportDecodeFailures = value; }

    // Schedules the repeating check when there is a texture, the feed is active and enabled and
    // no check is scheduled yet.
    void StartFeedCheck();
    void StopFeedCheck();
    [[nodiscard]] bool isChecking() const { return IsInvoking(kCheckTimer); }
    // One check: the texture's pixels now, decoded on a worker. Without a texture the check
    // stops itself. While an earlier decode is still running no second one starts.
    void CheckFeedForQRCode();
    [[nodiscard]] bool decoding() const { return decoding_ != nullptr; }
    void OnChangeCamera(const CameraRenderer::CameraTexturePtr& texture);

    // The presets of a feed added in the editor: the renderer on the same object, a check a
    // second, failures not reported.
    void Reset();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ReferenceMap& map) override {
        engine::RemapRef(cameraRenderer, map);
    }

  private:
    void Deliver(const std::optional<std::string>& text);

    bool m_reportDecodeFailures = false;
    engine::ListenerId rendererListener_ = 0;
    engine::Ref<CameraRenderer> subscribedTo_;
    // Identifies the decode in flight; a result whose token is no longer this one is dropped.
    std::shared_ptr<int> decoding_;
};

}  // namespace ZORV::CameraFeed
