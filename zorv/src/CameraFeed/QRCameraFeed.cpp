#include "zorv/CameraFeed/QRCameraFeed.h"

#include <cmath>
#include <cstdint>
#include <span>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "zorv/Format.h"

namespace ZORV::CameraFeed {

QRCameraFeed::QRCameraFeed(const QRCameraFeed& other)
    : engine::Component(other),
      cameraRenderer(other.cameraRenderer),
      checkRate(other.checkRate),
      reader(
          std::make_shared<QRCodes::QRReader>(other.reader ? *other.reader : QRCodes::QRReader())),
      m_reportDecodeFailures(other.m_reportDecodeFailures) {}

void QRCameraFeed::Reset() {
    cameraRenderer = engine::Ref<CameraRenderer>(GetComponent<CameraRenderer>());
    checkRate = 1;
    m_reportDecodeFailures = false;
}

void QRCameraFeed::Start() {
    if (CameraRenderer* renderer = cameraRenderer.get()) {
        rendererListener_ = renderer->AddOnChangeCamera(
            [this](CameraRenderer::CameraTexturePtr texture) { OnChangeCamera(texture); }, this);
        subscribedTo_ = cameraRenderer;
        OnChangeCamera(renderer->texture);
    }
}

void QRCameraFeed::OnEnable() {
    StartFeedCheck();
}

void QRCameraFeed::OnDisable() {
    StopFeedCheck();
}

void QRCameraFeed::OnDestroy() {
    onDecodeQR.Clear();
    StopFeedCheck();
    cameraTexture.reset();
    if (CameraRenderer* renderer = subscribedTo_.get()) renderer->RemoveOnChangeCameraOwner(this);
    subscribedTo_ = {};
    cameraRenderer = {};
    currentCode.reset();
    reader.reset();
    decoding_.reset();
}

void QRCameraFeed::OnChangeCamera(const CameraRenderer::CameraTexturePtr& texture) {
    if (texture) {
        const CameraRenderer* renderer = cameraRenderer.get();
        // The renderer's texture is the one sampled (the argument is the same one as it tells).
        cameraTexture = renderer && renderer->texture ? renderer->texture : texture;
        StartFeedCheck();
    } else {
        cameraTexture.reset();  // the next check stops itself
    }
}

void QRCameraFeed::StartFeedCheck() {
    if (!cameraTexture || !isActiveAndEnabled() || isChecking()) return;
    if (!(checkRate > 0) || !std::isfinite(checkRate)) {
        engine::Log::Error("QRCameraFeed.checkRate must be above 0 seconds, not " +
                           FormatNumber(checkRate) + "; the feed check does not start.");
        return;
    }
    InvokeRepeating(
        kCheckTimer, [this] { CheckFeedForQRCode(); }, checkRate, checkRate);
}

void QRCameraFeed::StopFeedCheck() {
    CancelInvoke(kCheckTimer);
}

void QRCameraFeed::CheckFeedForQRCode() {
    if (!cameraTexture) {
        StopFeedCheck();
        return;
    }
    // A decode that takes longer than the check rate is not joined by others: they would only
    // pile up, each holding a frame, behind it.
    if (decoding_ || !reader) return;
    auto token = std::make_shared<int>(0);
    decoding_ = token;
    // A mirrored camera's rows go as delivered: the library reads mirrored codes too.
    QRCodes::QRDecodeResult decoded;
    if (engine::camera::SharedFrame frame = cameraTexture->frame()) {
        // The delivered picture itself: the camera never writes into it again, so the worker
        // reads it without a copy on this thread.
        decoded = reader->DecodeAsync(std::move(frame));
    } else {
        // The placeholder before the first frame: the picture's own (small) pixels, copied.
        const std::shared_ptr<engine::Texture2D>& picture = cameraTexture->texture();
        if (!picture) {
            decoding_.reset();
            return;
        }
        decoded = reader->DecodeAsync(std::span<const std::uint8_t>(picture->pixels()),
                                      picture->width(), picture->height());
    }
    engine::Ref<QRCameraFeed> self(this);
    decoded->OnDone([self, token](const QRCodes::QRDecodeOutcome& outcome) {
        QRCameraFeed* feed = self.get();
        if (!feed || feed->decoding_ != token) return;  // destroyed, or the feed moved on
        feed->decoding_.reset();
        std::optional<std::string> text;
        if (outcome) {
            text = *outcome;
        } else {
            engine::Log::Warning("QRCameraFeed could not check the camera picture: " +
                                 outcome.error());
        }
        feed->Deliver(text);
    });
}

void QRCameraFeed::Deliver(const std::optional<std::string>& text) {
    const bool found = text && !QRCodes::IsBlank(*text);
    currentCode = found ? text : std::nullopt;
    if (found) {
        engine::Log::Info("QRCameraFeed decoded a qr code (" + *text + ").");
    } else {
        engine::Log::Info("QRCameraFeed did not decoded a qr code.");
    }
    // A result that arrives after the feed was switched off reaches nobody: the menu that
    // listened has gone.
    if (!isActiveAndEnabled()) return;
    if (found) {
        onDecodeQR.Invoke(currentCode);
    } else if (m_reportDecodeFailures) {
        onDecodeQR.Invoke(std::nullopt);
    }
}

}  // namespace ZORV::CameraFeed
