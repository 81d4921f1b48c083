#pragma once
// The development build's statistics: frame time, frames per second, and the draw calls and
// triangles the render device counted for its last frame, written into a text of a canvas of
// its own a few times a second. One lives for the whole run: it survives scene loads, and a
// second one (the next menu scene instantiates the template again) removes itself.
//
//   std::unique_ptr<GameObject> t = engine::render::CreateStatsOverlayTemplate();
//   engine::Instantiate(*t);
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/render/FrameDescription.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
class GameObject;
}

namespace engine::render {

class StatsOverlay : public Component {
  public:
    // Above every canvas of the app, whose layers stay in single figures.
    static constexpr int kSortingOrder = 1000;

    Ref<Text> text;  // where the numbers go
    // The plate holding the text, kept at `inset` (canvas units, x right, y down) from the
    // safe area's upper-left corner: below the menus' top bars, clear of their corner buttons.
    Ref<RectTransform> plate;
    Vector2 inset{6, 112};
    // Real seconds between two updates of the text: often enough to follow, slow enough to read.
    float updateInterval = 0.25f;
    // Seconds of the clock frames are timed by; the wall clock (Time::realtimeSinceStartup)
    // when unset, since simulated frame time says nothing of the cost of a frame.
    std::function<double()> clock;

    void Awake() override;
    void Update() override;
    void RemapReferences(const ReferenceMap& map) override;

    // The text for one update; a frame time at or below 0 is not known yet.
    [[nodiscard]] static std::string Format(double frameMilliseconds, const FrameStatistics& stats);

  private:
    [[nodiscard]] double Now() const;
    void Show(const std::string& numbers);

    bool timing_ = false;    // a first frame has set the start of the measured span
    bool measured_ = false;  // the text shows a measured frame time
    double spanStart_ = 0;
    int64_t spanFrames_ = 0;
};

// The overlay as a template: a screen canvas sorted above the app's canvases, scaled like the
// menus, with a dark plate and a text in the upper-left corner; neither takes the pointer.
[[nodiscard]] std::unique_ptr<GameObject> CreateStatsOverlayTemplate();

}  // namespace engine::render
