#pragma once
// Shows a CameraRenderer's texture in a UI image on the same object, turned and scaled to undo
// the camera's sensor rotation. docs/camera.md.
#include "engine/core/Component.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "zorv/CameraFeed/CameraRenderer.h"

namespace ZORV::CameraFeed {

class ImageFeed : public engine::Component {
  public:
    ImageFeed() = default;
    ImageFeed(const ImageFeed& other)
        : engine::Component(other), cameraRenderer(other.cameraRenderer) {}

    engine::Ref<CameraRenderer> cameraRenderer;

    // Looked up on the same object when first used, then kept.
    [[nodiscard]] engine::Image* rawImage();
    [[nodiscard]] engine::AspectRatioFitter* aspectRatioFitter();
    [[nodiscard]] engine::RectTransform* rectTransform();

    // Null clears the shown picture; otherwise shows it and turns it.
    void OnChangeCamera(const CameraRenderer::CameraTexturePtr& texture);
    void RotateCamera(const CameraRenderer::CameraTexturePtr& texture);

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ReferenceMap& map) override {
        engine::RemapRef(cameraRenderer, map);
    }

  private:
    void Show(const CameraRenderer::CameraTexturePtr& texture);

    engine::Ref<engine::Image> m_rawImage;
    engine::Ref<engine::AspectRatioFitter> m_aspectRatioFitter;
    engine::Ref<engine::RectTransform> m_rectTransform;
    std::shared_ptr<engine::Texture2D> shown_;  // the texture the sprite was made of
};

}  // namespace ZORV::CameraFeed
