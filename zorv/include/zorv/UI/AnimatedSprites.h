#pragma once
// A looping flip-book in an interface image: the scanning hint, a loading indicator.
//
// Each enabling restarts the loop; the step time 1 / fps is taken then, so a new fps shows at
// the next enabling. The loop goes on from the frame after the last one shown. With no frames,
// or an fps that is not above zero, there is nothing to play: the image is hidden (an image
// without a sprite would draw a plain rectangle) until an enabling finds something to play.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/Image.h"

namespace ZORV::UI {

class AnimatedSprites : public engine::Component {
  public:
    AnimatedSprites() = default;
    AnimatedSprites(const AnimatedSprites& other);

    float fps = 30;
    std::vector<std::shared_ptr<engine::Sprite>> frames;  // in playing order
    int currentFrame = -1;
    engine::RoutineHandle animate;

    // The image the frames go to: set on the scene, else the one on this object, looked up
    // when first used and kept.
    [[nodiscard]] engine::Image* image();
    void SetImage(engine::Image* value) { m_image = engine::Ref<engine::Image>(value); }
    // Whether the last enabling found nothing to play and hid the image.
    [[nodiscard]] bool hidingImage() const { return hidImage_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

  private:
    engine::Routine Animate();
    void ShowImage(bool shown);

    engine::Ref<engine::Image> m_image;
    bool hidImage_ = false;
};

}  // namespace ZORV::UI
