/*
 * Takes decoded QR texts from a camera feed through QRDecodeController to QRTool, which may open a
 * web address and then hands the text to the scan menu manager. The controller's decoding flag
 * lets one text through and blocks later ones until QRTool::Reset clears it, which happens on each
 * enable. Enabling and disabling the tool also starts and stops the camera work. GetQR stands
 * apart from this path: it turns a Base64 data URI into a sprite for its image.
 */
#include "menus/QRTool.h"

#include <span>

#include "engine/assets/ImageConversion.h"
#include "engine/camera/CameraDevices.h"
#include "engine/core/Application.h"
#include "engine/core/Ascii.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "menus/UtilityQR.h"
#include "zorv/QRCodes/QRDecoder.h"

namespace velmora {

// ---- the controller

void QRDecodeController::Start() {
    if (auto* f = feed.get()) {
        f->onDecodeQR.Add([this](const std::optional<std::string>& text) { OnDecoded(text); },
                          this);
        listenedTo_ = feed;
    }
}

void QRDecodeController::RemapReferences(const engine::ReferenceMap& map) {
    engine::RemapRef(cameraRenderer, map);
    engine::RemapRef(feed, map);
}

// Devices are looked up only if the renderer has none and is not already validating, so repeated
// calls do not start a second search.
void QRDecodeController::StartWork() {
    if (auto* r = cameraRenderer.get()) {
        r->SetEnabled(true);
        if (!r->cameraDevice && !r->validating()) r->RefreshCameraDevices();
    }
    if (auto* f = feed.get()) f->SetEnabled(true);
}

// With stopCamera false only the decoding pauses, and the renderer keeps its state.
void QRDecodeController::StopWork(bool stopCamera) {
    if (auto* f = feed.get()) f->SetEnabled(false);
    if (!stopCamera) return;
    if (auto* r = cameraRenderer.get()) r->SetEnabled(false);
}

bool QRDecodeController::cameraActive() const {
    const auto* r = cameraRenderer.get();
    return r && r->texture && r->texture->isPlaying();
}

// The flag is set before the listeners run, so a text arriving during the call is ignored, while a
// listener can still reset it. Missing and blank texts return early and do not use up the scan.
void QRDecodeController::OnDecoded(const std::optional<std::string>& text) {
    if (decoding || !text || ZORV::QRCodes::IsBlank(*text)) return;
    decoding = true;
    onQRScanFinished.Invoke(*text);
}

// ---- the tool

void QRTool::Start() {
    // The subscribed_ flag keeps a repeated Start from adding the listener twice, which would
    // handle each scan twice.
    if (auto* c = e_qrController.get(); c && !subscribed_) {
        c->onQRScanFinished.Add([this](const std::string& text) { qrScanFinished(text); }, this);
        subscribed_ = true;
    }
}

void QRTool::Reset() {
    if (auto* c = e_qrController.get()) c->decoding = false;
    if (auto* t = UiText.get()) t->SetText("");
    if (auto* line = scanLineObj.get()) line->SetActive(true);
}

// Reset comes first, so that a flag left from the previous scan cannot swallow the first text
// after the restart.
void QRTool::OnEnable() {
    Reset();
    if (auto* c = e_qrController.get()) c->StartWork();
}

void QRTool::OnDisable() {
    if (auto* c = e_qrController.get()) c->StopWork(true);
}

// Adds a scheme if the text contains none. The search covers the whole text, so a scheme in the
// middle also leaves it unchanged; qrScanFinished therefore tests the beginning separately before
// opening anything.
std::string QRTool::BrowserAddress(const std::string& dataText) {
    if (dataText.find("http://") == std::string::npos &&
        dataText.find("https://") == std::string::npos)
        return "http://" + dataText;
    return dataText;
}

namespace {

bool StartsWithWebScheme(const std::string& address) {
    return engine::StartsWithIgnoreCase(address, "http://") ||
           engine::StartsWithIgnoreCase(address, "https://");
}

}  // namespace

void QRTool::qrScanFinished(const std::string& dataText) {
    std::string text = dataText;
    if (isOpenBrowserIfUrl && UtilityQR::CheckIsUrlFormat(text)) {
        text = BrowserAddress(text);
        // A scanned text is anyone's: only a web address goes to the browser, never another
        // scheme that merely mentions one ("javascript:...http://...", "file:...").
        if (StartsWithWebScheme(text)) {
            engine::Application::OpenURL(text);
        } else {
            engine::Log::Warning("QRTool did not open a scanned text that is no web address: " +
                                 text);
        }
    }
    // The manager receives the text whether or not a browser was opened, including any scheme
    // added above.
    if (auto* m = scanMenuManager.get()) {
        m->OnCode(text);
    } else {
        engine::Log::Warning("QRTool has no ScanMenuManager to hand the code to");
    }
}

// Does nothing unless the camera is playing. The sprite and isTorchOn change only after SetTorch
// has succeeded, so a failed switch leaves both in the old state and the next call tries the same
// direction again.
void QRTool::toggleTorch() {
    auto* c = e_qrController.get();
    if (!c || !c->cameraActive()) return;
    const bool on = !isTorchOn;
    if (auto switched = engine::camera::Cameras().SetTorch(on); !switched) {
        engine::Log::Warning("QRTool could not switch the torch: " + switched.error());
        return;
    }
    if (auto* image = torchImage.get()) image->sprite = on ? torchOnSprite : torchOffSprite;
    isTorchOn = on;
}

void QRTool::GotoNextScene(const std::string& scenename) {
    // The feed and the camera are stopped before the scene that holds them is replaced.
    if (auto* c = e_qrController.get()) c->StopWork(true);
    engine::SceneManager::LoadScene(std::string_view(scenename));
}

// Returns true only for the two messages it handles.
bool QRTool::ReceiveMessage(std::string_view message, const std::any& arg) {
    if (message == "toggleTorch") {
        toggleTorch();
        return true;
    }
    if (message == "GotoNextScene") {
        // any_cast matches the exact type: an argument holding a const char* gives null here, and
        // the scene name is then empty.
        const auto* name = std::any_cast<std::string>(&arg);
        GotoNextScene(name ? *name : std::string());
        return true;
    }
    return false;
}

void QRTool::RemapReferences(const engine::ReferenceMap& map) {
    engine::RemapRef(e_qrController, map);
    engine::RemapRef(scanMenuManager, map);
    engine::RemapRef(UiText, map);
    engine::RemapRef(scanLineObj, map);
    engine::RemapRef(torchImage, map);
}

// ---- the built-in picture

const char* const GetQR::kQRDataUri =
    "data:image/"
    "png;base64,"
    "iVBORw0KGgoAAAANSUhEUgAAAHQAAAB0CAYAAABUmhYnAAAEIElEQVR4XmP8DwQMo2DYhADTaFwOrxAYjVCG0QgdzdSDOA"
    "RGc+hoDh3NoAyjOXQ0EdArBEaL3GGW1lgI+YeRkZGuXkbvFlNqP6272QMdPuiRM5pDRxtFo/"
    "XhaKNoNA3QLQRYSLWJ2nUSoTqIVPvQzSO1jiNUhxNyD73DZ7QOHealxWijaLRRNFohDuYQYKHUcZTWUaTaj24fqXUaIf2k"
    "mk/tfjyldfBokTta5I4WuYM5BEZz6DBLnyxDzT/UHutF9z+l/dCBDs/"
    "RHDpah47WoaN16GgaoFsIsAz3sKZ3v3O0Dh3NvVQNgdFG0WijaDRLDeYQoLgOpffWGGrXibR2P73DZ7TIHS1yR4vc0X7oa"
    "BoYvP1Qeq9DpbTOHOzzn9SO6dE6dLQOHS0/R+vQ0TQweOrQwXYEA6VrfkitUwnFxGALn9E6dLQOHS0/"
    "R+vQ0TQweOpQQv1OUtf4kLpmh9priEi1n5D/qb2OFz3mSTV/tA4drUNHy8/ROnQ0DdAtBAie9Ufrfh8hn1J7LJbSsWhC/"
    "U5qj3WT2s8drUNH69DR8nO0Dh1NA4OnDkV3CbX7XfSu0yitA0ntx1IafqP90BFeGow2ikYbRaMV4mAOARZK+"
    "4Gk1hHU7lcScj+pdSalY8ek1nnU7reOFrmjRe5okTuYQ2A0hw6z9MlC7TqI1PAhtQ4hdX6WVP/"
    "Rul9M6tgsqe4ZzaGjdehoHTpah46mAbqFwICfOU/"
    "tNUOE+sXo8pSuq6W0n0tqP55QyhitQ0fr0NHyc7QOHU0Dg6cOJbUfR6rLCfWzKJ1/"
    "pXYdTal7KO13E6qzR+vQ0Tp0tPwcrUNH08DgrUNJrZPQ1VO6pofSOprSOpVS/"
    "5M6Fj06ljvCS4PRRtFoo2i0QhzMIUD1vS2MNL5vlNp1MK3HktEjn9I6mFBiGi1yR4vc0SJ3tB86mgboFgIUrykiVEdQ6hN"
    "qr/Gh9ZohdP8y0vkO89E6dLQOHS0/"
    "R+vQ0TQweOpQetcBlI790nusltrztYTq4NH50BFWOow2ikYbRaMV4mAOAZLvbSFUhpPqWUrX2JBa56DbR+9+"
    "Ka0Tw2iRO1rkjha5gzkERnPoMEufFN99RmodRGodTKifR8h+SvUTqqNpnR5IDa/"
    "RHDpah47WoaN16GgaoFsIDPk7uGm9zpfWa4BIraNHx3JHWOkw2igabRSNVoiDOQQGfR1K7X4remRQWgfTug4nNfGMFrmjR"
    "e5okTvaDx1NA0OnH0rt+VF0nxMaqyV1DRIh86ltHqE6m9prtkbr0NE6dLT8HK1DR9PA4K1D6b1Ol1BIkDrfSe1+"
    "LSH7Sa2zSW1DoKsfrUNH69DR8nO0Dh1NA3QLAYJnLIzGxdAKgdE6dLQOHc2zo3XoaBqgWwiMFrmjRe5odhstckfTwGiRO5"
    "oGyAsBANNgiQWogtxWAAAAAElFTkSuQmCC";

// Skips everything up to the first comma without examining it, then decodes the rest as Base64.
// For "QUI=" the values are 16, 20 and 8: after the second, 12 bits are held and the top 8 give
// 65, "A"; after the third, 10 bits are held and give 66, "B". The 2 bits left over are dropped.
// White space inside the data fails like any other foreign character.
std::optional<std::string> GetQR::DecodeDataUri(std::string_view uri) {
    const size_t comma = uri.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string out;
    unsigned int bits = 0;
    int count = 0;
    bool padding = false;
    for (char c : uri.substr(comma + 1)) {
        if (c == '=') {
            padding = true;
            continue;
        }
        const int v = value(c);
        if (v < 0 || padding) return std::nullopt;  // not Base64, or data after the padding
        // Bits already written are never cleared; they move up and drop off the unsigned value,
        // and the mask below picks out the current byte. At most 12 bits are pending at a time.
        bits = (bits << 6) | static_cast<unsigned int>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return out;
}

// Each logged failure returns before the sprite is assigned, so the image keeps what it showed
// before.
void GetQR::Start() {
    auto* image = GetComponent<engine::Image>();
    if (!image) {
        engine::Log::Warning("GetQR has no image to show its picture in");
        return;
    }
    const auto bytes = DecodeDataUri(dataUri);
    if (!bytes) {
        engine::Log::Warning("GetQR's picture is no Base64 data URI");
        return;
    }
    auto texture = engine::ImageConversion::Decode(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), 1024);
    if (!texture) {
        engine::Log::Warning("GetQR's picture cannot be decoded: " + texture.error());
        return;
    }
    const auto& t = *texture;
    // The rectangle covers the whole texture, with the pivot at its centre.
    auto sprite = engine::Sprite::Create(
        t, engine::Rect(0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())),
        {0.5f, 0.5f});
    if (sprite) image->sprite = *sprite;
}

}  // namespace velmora
