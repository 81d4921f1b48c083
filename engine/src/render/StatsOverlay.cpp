/*
 * Shows frame time, frame rate, draw calls and triangles in a corner of the screen. Update counts
 * frames over a span of time, and when the span reaches updateInterval it passes their average
 * through Format to Show, which sets the text and moves the plate into the safe area.
 * CreateStatsOverlayTemplate builds the object tree and wires the text and plate references that
 * Show uses.
 */
#include "engine/render/StatsOverlay.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine::render {

namespace {

// 1234567 as "1,234,567": triangle counts run to millions.
std::string Grouped(int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: in 1234567 that is at i =
        // 1 (six left) and i = 4 (three left).
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

}  // namespace

// One overlay at a time: a newcomer that finds another destroys its own object, otherwise it stays
// through scene loads.
void StatsOverlay::Awake() {
    for (StatsOverlay* other : FindObjectsOfType<StatsOverlay>()) {
        if (other != this) {
            Destroy(gameObject());
            return;
        }
    }
    gameObject()->DontDestroyOnLoad();
}

double StatsOverlay::Now() const {
    return clock ? clock() : Time::realtimeSinceStartup();
}

void StatsOverlay::Show(const std::string& numbers) {
    if (Text* t = text.get()) t->SetText(numbers);
    // The safe area may change (a turn of the device); following it when the text changes is
    // often enough.
    RectTransform* p = plate.get();
    const Canvas* canvas = gameObject()->GetComponent<Canvas>();
    // The scale factor is a divisor below, so a canvas without a positive one leaves the plate
    // where it is.
    if (!p || !canvas || canvas->scaleFactor <= 0) return;
    const Rect safe = Screen::safeArea();
    // Screen y runs upwards, so this is the gap above the safe area. With height 2000, yMax 1900,
    // scale 2 and inset.y 8, the plate's y becomes -(100 / 2 + 8) = -58.
    const float top = static_cast<float>(Screen::height()) - safe.yMax();
    p->SetAnchoredPosition(
        {safe.x / canvas->scaleFactor + inset.x, -(top / canvas->scaleFactor + inset.y)});
}

void StatsOverlay::Update() {
    const double now = Now();
    // The first call only opens the span: no frame has been timed yet, so the text shows dashes.
    if (!timing_) {
        timing_ = true;
        spanStart_ = now;
        spanFrames_ = 0;
        Show(Format(0, LastFrameStatistics()));
        return;
    }
    ++spanFrames_;
    const double seconds = now - spanStart_;
    // The first measured frame is shown at once; then one update per interval.
    if (measured_ && seconds < updateInterval) return;
    measured_ = true;
    // An average over the span, not the last frame's time: 30 frames in 0.5 s give 16.7 ms and 60
    // fps.
    Show(Format(seconds * 1000.0 / static_cast<double>(spanFrames_), LastFrameStatistics()));
    spanStart_ = now;
    spanFrames_ = 0;
}

void StatsOverlay::RemapReferences(const ReferenceMap& map) {
    RemapRef(text, map);
    RemapRef(plate, map);
}

std::string StatsOverlay::Format(double frameMilliseconds, const FrameStatistics& stats) {
    char timing[64];
    // Zero would divide by zero below, so it prints dashes; 8 ms prints "8.0 ms  125 fps".
    if (frameMilliseconds > 0) {
        std::snprintf(timing, sizeof timing, "%.1f ms  %.0f fps", frameMilliseconds,
                      1000.0 / frameMilliseconds);
    } else {
        std::snprintf(timing, sizeof timing, "-- ms  -- fps");
    }
    return std::string(timing) + "\n" + Grouped(stats.drawCalls) + " draw calls  " +
           Grouped(stats.triangles) + " triangles";
}

std::unique_ptr<GameObject> CreateStatsOverlayTemplate() {
    auto root = GameObject::CreateTemplate("StatsOverlay");
    root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = StatsOverlay::kSortingOrder;
    // The menus' reference size, so the numbers keep their size against the menus'.
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {640, 1136};
    scaler->matchWidthOrHeight = 0;

    GameObject* plate = root->CreateChild("Plate");
    auto* plateRect = plate->AddComponent<RectTransform>();
    // Anchor and pivot share the top left corner, so the anchored position is the offset from that
    // corner, negative y going down. Show counts on this.
    plateRect->SetAnchors({0, 1}, {0, 1});
    plateRect->SetPivot({0, 1});
    plateRect->SetSizeDelta({236, 46});
    auto* backing = plate->AddComponent<Image>();
    backing->color = {0, 0, 0, 0.6f};
    backing->raycastTarget = false;

    GameObject* label = plate->CreateChild("Text");
    auto* labelRect = label->AddComponent<RectTransform>();
    labelRect->SetAnchors({0, 0}, {1, 1});
    // Stretched over the plate less its margins: 236 x 46 leaves 224 x 40 for the text.
    labelRect->SetOffsets({6, 3}, {-6, -3});
    auto* text = label->AddComponent<Text>();
    text->SetFontSize(14);
    text->alignment = TextAnchor::MiddleLeft;
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    text->color = {0.4f, 1, 0.45f, 1};
    text->raycastTarget = false;

    auto* overlay = root->AddComponent<StatsOverlay>();
    overlay->text = text;
    overlay->plate = plateRect;
    // The place for a safe area that fills the screen, until Show first runs.
    plateRect->SetAnchoredPosition({overlay->inset.x, -overlay->inset.y});
    return root;
}

}  // namespace engine::render
