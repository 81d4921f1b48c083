#include "zorv/UI/AnimatedSprites.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace ZORV::UI {

AnimatedSprites::AnimatedSprites(const AnimatedSprites& other)
    : engine::Component(other),
      fps(other.fps),
      frames(other.frames),
      currentFrame(other.currentFrame),
      m_image(other.m_image) {}

engine::Image* AnimatedSprites::image() {
    if (!m_image && gameObject())
        m_image = engine::Ref<engine::Image>(GetComponent<engine::Image>());
    return m_image.get();
}

void AnimatedSprites::ShowImage(bool shown) {
    engine::Image* target = image();
    if (!target) return;
    if (!shown) {
        if (target->enabled()) {
            target->SetEnabled(false);
            hidImage_ = true;
        }
        return;
    }
    // Only an image this component hid is shown again; one hidden by its scene stays hidden.
    if (hidImage_) target->SetEnabled(true);
    hidImage_ = false;
}

void AnimatedSprites::OnEnable() {
    if (animate.IsRunning()) StopRoutine(animate);
    animate = StartRoutine(Animate());
}

void AnimatedSprites::OnDisable() {
    if (animate.IsRunning()) StopRoutine(animate);
    animate = {};
}

void AnimatedSprites::OnDestroy() {
    m_image = {};
}

void AnimatedSprites::RemapReferences(const engine::ReferenceMap& map) {
    engine::RemapRef(m_image, map);
}

engine::Routine AnimatedSprites::Animate() {
    const int count = static_cast<int>(frames.size());
    // Not above zero also catches NaN; an infinite fps steps once a frame.
    if (count == 0 || !(fps > 0)) {
        ShowImage(false);
        co_return;
    }
    ShowImage(true);
    const engine::WaitForSeconds wait{1.0 / static_cast<double>(fps)};
    while (true) {
        // The count is the one at the start, but the list may have shrunk since: never read
        // past its end.
        if (frames.empty()) {
            ShowImage(false);
            co_return;
        }
        ++currentFrame;
        if (currentFrame < 0 || currentFrame >= count ||
            currentFrame >= static_cast<int>(frames.size()))
            currentFrame = 0;
        if (engine::Image* target = image())
            target->sprite = frames[static_cast<size_t>(currentFrame)];
        co_await wait;
    }
}

}  // namespace ZORV::UI
