/*
 * Shows the camera renderer's picture in an interface image, turned and scaled to match the
 * camera's rotation. Start subscribes to the renderer and handles the texture it already has; each
 * later change goes through OnChangeCamera, which either blanks the image or calls Show and
 * RotateCamera. `shown_` holds the picture now on display, and LateUpdate compares against it to
 * swap the sprite when the camera replaces its picture without a change event.
 */
#include "zorv/CameraFeed/ImageFeed.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Sprite.h"
#include "zorv/Format.h"

namespace ZORV::CameraFeed {

namespace {

const char* OrientationName(engine::ScreenOrientation o) {
    switch (o) {
        case engine::ScreenOrientation::Portrait:
            return "Portrait";
        case engine::ScreenOrientation::PortraitUpsideDown:
            return "PortraitUpsideDown";
        case engine::ScreenOrientation::LandscapeLeft:
            return "LandscapeLeft";
        case engine::ScreenOrientation::LandscapeRight:
            return "LandscapeRight";
        case engine::ScreenOrientation::AutoRotation:
            return "AutoRotation";
    }
    return "Unknown";
}

const char* BoolText(bool b) {
    return b ? "True" : "False";
}

}  // namespace

// Looked up on this object when first needed and then kept. The result can still be null, so
// callers test it; the two lookups below work the same way.
engine::Image* ImageFeed::rawImage() {
    if (!m_rawImage && gameObject()) m_rawImage = gameObject()->GetComponent<engine::Image>();
    return m_rawImage.get();
}

engine::AspectRatioFitter* ImageFeed::aspectRatioFitter() {
    if (!m_aspectRatioFitter && gameObject())
        m_aspectRatioFitter = gameObject()->GetComponent<engine::AspectRatioFitter>();
    return m_aspectRatioFitter.get();
}

engine::RectTransform* ImageFeed::rectTransform() {
    if (!m_rectTransform && gameObject())
        m_rectTransform = gameObject()->GetComponent<engine::RectTransform>();
    return m_rectTransform.get();
}

void ImageFeed::Start() {
    CameraRenderer* renderer = cameraRenderer.get();
    if (!renderer) return;
    // The callback holds a bare `this`, so it is registered with this object as owner and
    // OnDestroy removes it by that owner.
    renderer->AddOnChangeCamera([this](CameraRenderer::CameraTexturePtr t) { OnChangeCamera(t); },
                                this);
    // The renderer may have announced its camera before this subscription; handling the current
    // texture catches up, and a null one just blanks the image.
    OnChangeCamera(renderer->texture);
}

void ImageFeed::OnChangeCamera(const CameraRenderer::CameraTexturePtr& texture) {
    engine::Image* image = rawImage();
    if (!texture) {
        if (image) image->sprite = nullptr;
        // Emptying `shown_` also stops LateUpdate from looking for a newer picture.
        shown_.reset();
        return;
    }
    Show(texture);
    RotateCamera(texture);
}

void ImageFeed::Show(const CameraRenderer::CameraTexturePtr& texture) {
    engine::Image* image = rawImage();
    const std::shared_ptr<engine::Texture2D>& picture = texture->texture();
    // The same picture keeps its sprite, so repeated calls do not build new ones.
    if (!image || !picture || picture == shown_) return;
    auto sprite = engine::Sprite::Create(picture,
                                         engine::Rect{0, 0, static_cast<float>(picture->width()),
                                                      static_cast<float>(picture->height())},
                                         {0.5f, 0.5f});
    image->sprite = sprite ? *sprite : nullptr;
    // Recorded even when no sprite could be created, so LateUpdate does not retry the same picture
    // every frame.
    shown_ = picture;
}

void ImageFeed::LateUpdate() {
    // The camera's picture is a new texture when its size changes (its first real frame).
    CameraRenderer* renderer = cameraRenderer.get();
    if (shown_ && renderer && renderer->texture && renderer->texture->texture() != shown_)
        Show(renderer->texture);
}

void ImageFeed::RotateCamera(const CameraRenderer::CameraTexturePtr& texture) {
    CameraRenderer* renderer = cameraRenderer.get();
    const float aspect = renderer ? renderer->aspectRatio() : 1.0f;
    // The picture is turned against the angle the camera reports: 90 becomes -90.
    const int angle = -texture->videoRotationAngle();
    const bool sideways = std::abs(angle) == 90 || std::abs(angle) == 270;
    const engine::ScreenOrientation screen = engine::Screen::orientation();
    const std::string name =
        "CameraRenderer.RotateCamera is using camera '" + texture->deviceName() + "'.";
    const std::string screenLine =
        std::string("Screen orientation is ") + OrientationName(screen) + ".";
    const std::string mirrorLine = std::string("Video vertically mirrored is ") +
                                   BoolText(texture->videoVerticallyMirrored()) + ".";
    const std::string angleLine = "Rotation angle is " + std::to_string(angle) + ".";
    const std::string portraitLine =
        std::string("Portrait is ") + BoolText(CameraRenderer::IsPortrait(screen)) + ".";
    const std::string aspectLine = "Camera aspect ratio is " + FormatNumber(aspect) + ".";
    engine::Log::WriteLines(engine::LogLevel::Info,
                            {name, screenLine, mirrorLine, angleLine, portraitLine, aspectLine});
    if (engine::AspectRatioFitter* fitter = aspectRatioFitter()) fitter->aspectRatio = aspect;
    transform()->localRotation =
        engine::Quaternion::AngleAxis(static_cast<float>(angle), engine::Vector3::forward());
    // After a quarter turn the picture's width runs along its former height, so it is shrunk to
    // fit: at 1920 x 1080 the scale is 0.5625 and the 1920 side becomes 1080. The test on aspect
    // avoids dividing by zero.
    const float scale = sideways && aspect > 0 ? 1.0f / aspect : 1.0f;
    transform()->localScale = engine::Vector3(scale, scale, scale);
    if (engine::RectTransform* rect = rectTransform()) (void)rect->rect();  // lays it out now
}

void ImageFeed::OnDestroy() {
    if (engine::Image* image = rawImage()) image->sprite = nullptr;
    shown_.reset();
    // Without this the renderer would go on calling a destroyed object.
    if (CameraRenderer* renderer = cameraRenderer.get()) renderer->RemoveOnChangeCameraOwner(this);
    cameraRenderer = nullptr;
}

}  // namespace ZORV::CameraFeed
