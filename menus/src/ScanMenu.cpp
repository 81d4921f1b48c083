/*
 * Scans QR codes with the camera and passes them to Velm to be processed. BuildScanMenu wires the
 * feed to ScanMenu::OnDecode, which reduces a scanned link to its code, drops repeats and looks
 * for a controller. The last code is remembered until the menu is enabled again. The file also
 * draws the small animated hint shown over the camera picture.
 */
#include "menus/ScanMenu.h"

#include "core/DeepLinkHandler.h"
#include "core/Velm.h"
#include "engine/core/Log.h"
#include "engine/graphics/Texture2D.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/RectTransform.h"
#include "menus/MenuDirector.h"
#include "menus/ScreenLayout.h"
#include "zorv/CameraFeed/ImageFeed.h"

namespace velmora {

namespace {

// An empty text also counts as white space, since the loop never runs.
bool OnlyWhiteSpace(const std::string& text) {
    for (unsigned char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') return false;
    return true;
}

}  // namespace

std::string ScanMenu::CodeFromScan(const std::string& decodedString) {
    // Only the https form: an http link of the backend reaches ProcessCode as it was scanned.
    const std::string prefix = DeepLinkHandler::QrPrefix("https");
    if (decodedString.find(prefix) == std::string::npos) return decodedString;
    return DeepLinkHandler::CodeWithoutPrefix(decodedString, prefix);
}

void ScanMenu::OnEnable() {
    StaticMenu::OnEnable();
    // Forgetting the last code lets the same one be loaded again after the menu is reopened.
    lastCode_.clear();
    engine::Log::Info("Scan menu enabled");
}

void ScanMenu::RemapReferences(const engine::ReferenceMap& map) {
    StaticMenu::RemapReferences(map);
    engine::RemapRef(cameraFeed, map);
}

// The feed may report the same code repeatedly while it stays in view, so a code equal to the last
// one is skipped. The comparison follows CodeFromScan, so a link and its bare code count as the
// same.
void ScanMenu::OnDecode(const std::string& decodedString) {
    if (OnlyWhiteSpace(decodedString)) return;
    const std::string code = CodeFromScan(decodedString);
    if (code == lastCode_) return;
    MenuDirector* d = menuDirector.get();
    // The director's controller takes precedence; the global instance is used only if that gives
    // none.
    Velm* velm = d ? d->velm.get() : nullptr;
    if (!velm) velm = Velm::Instance();
    if (!velm) {
        engine::Log::Warning("The scan menu has no controller to load a code with");
        return;
    }
    // Stored only once a controller is found, so a scan that found none can be tried again. It is
    // set before ProcessCode so that a repeat arriving during that call is ignored.
    lastCode_ = code;
    velm->ProcessCode(code);
}

// Draws four frames with the same corner marks and a scan line at a different height in each. A
// frame whose sprite cannot be created is left out, so the result may be shorter.
std::vector<std::shared_ptr<engine::Sprite>> ScanHintFrames() {
    constexpr int kSide = 64, kMark = 14, kThick = 3, kFrames = 4;
    std::vector<std::shared_ptr<engine::Sprite>> frames;
    for (int f = 0; f < kFrames; ++f) {
        auto texture = std::make_shared<engine::Texture2D>(kSide, kSide);
        auto& px = texture->pixels();
        auto paint = [&](int x, int y) {
            // Four bytes per pixel, row after row: x 2, y 1 starts at (64 + 2) * 4 = 264.
            const size_t at = (static_cast<size_t>(y) * kSide + static_cast<size_t>(x)) * 4;
            px[at] = px[at + 1] = px[at + 2] = px[at + 3] = 255;
        };
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const bool nearX = x < kThick || x >= kSide - kThick;
                const bool nearY = y < kThick || y >= kSide - kThick;
                const bool inMarkX = x < kMark || x >= kSide - kMark;
                const bool inMarkY = y < kMark || y >= kSide - kMark;
                // Paints bars 3 pixels thick and 14 long at the corners: (1, 10) is painted, (1,
                // 30) is not.
                if ((nearX && inMarkY) || (nearY && inMarkX)) paint(x, y);
            }
        }
        // Multiplying before the integer division spreads the line evenly, at 7, 23, 40 and 57 for
        // the four frames.
        const int lineY = kMark / 2 + f * (kSide - kMark) / (kFrames - 1);
        for (int y = lineY; y < lineY + 2 && y < kSide; ++y)
            for (int x = kThick * 2; x < kSide - kThick * 2; ++x)
                paint(x, y);
        auto sprite =
            engine::Sprite::Create(texture, engine::Rect(0, 0, kSide, kSide), {0.5f, 0.5f});
        if (sprite) frames.push_back(*sprite);
    }
    return frames;
}

// The renderer is created before the picture because the ImageFeed at the end of the chain needs a
// pointer to it.
ScanMenu& BuildScanMenu(engine::GameObject& parent) {
    using screen::Box;
    engine::GameObject& root = screen::MenuRoot(parent, "ScanMenu");
    auto* menu = root.AddComponent<ScanMenu>();
    menu->title = "Scan a code";
    engine::Ref<ScanMenu> ref(menu);
    // The camera runs while the menu is shown: the renderer opens it when the menu object
    // first wakes and stops it whenever the menu is put away.
    auto* renderer = root.AddComponent<ZORV::CameraFeed::CameraRenderer>();
    auto* feed = root.AddComponent<ZORV::CameraFeed::QRCameraFeed>();
    feed->Reset();
    feed->onDecodeQR.Add([ref](const std::optional<std::string>& text) {
        // A missing text becomes an empty one, which OnDecode discards.
        if (auto* m = ref.get()) m->OnDecode(text.value_or(std::string()));
    });
    menu->cameraFeed = feed;

    screen::AddText(root, "TitleText", menu->title, Box{40, 150, 560, 60}, 36).SetBold(true);
    engine::GameObject& view = screen::AddPanel(root, "CameraView", Box{40, 240, 560, 520});
    engine::GameObject* picture = engine::CreateUIObject("CameraImage", view.transform());
    engine::RectOf(picture)->Stretch();
    picture->AddComponent<engine::Image>()->raycastTarget = false;
    picture->AddComponent<engine::AspectRatioFitter>()->aspectMode =
        engine::AspectRatioFitter::AspectMode::FitInParent;
    picture->AddComponent<ZORV::CameraFeed::ImageFeed>()->cameraRenderer = renderer;

    engine::Image& hint = screen::AddImage(root, "ScanHint", Box{170, 350, 300, 300});
    hint.raycastTarget = false;
    auto* sprites = hint.gameObject()->AddComponent<ZORV::UI::AnimatedSprites>();
    sprites->frames = ScanHintFrames();
    // At 4 frames per second the four frames make one pass of the line each second.
    sprites->fps = 4;
    screen::AddText(root, "BodyText", "Point the camera at a QR code.", Box{60, 790, 520, 80}, 26);
    return *menu;
}

}  // namespace velmora
