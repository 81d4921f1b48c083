#include "engine/gl/GLDevice.h"

#include "gl/EglContext.h"
#include "gl/FrameRenderer.h"

namespace engine::gl {

GLDevice::GLDevice() = default;

GLDevice::~GLDevice() {
    // GL objects go while their context is current.
    if (context_) (void)context_->MakeCurrent();
    renderer_.reset();
    context_.reset();
}

Result<std::unique_ptr<GLDevice>> GLDevice::Create(const GLDeviceOptions& options) {
    std::unique_ptr<GLDevice> device(new GLDevice());
    auto context = EglContext::Create();
    if (!context) return context.failure();
    device->context_ = std::move(*context);
    device->renderer_ = std::make_unique<FrameRenderer>(options.samples);
    if (auto ok = device->renderer_->Init(); !ok) return ok.failure();
    return device;
}

Result<void> GLDevice::BeginFrame(int width, int height) {
    // Another device of the process may have made its context current since the last frame.
    if (auto ok = context_->MakeCurrent(); !ok) return ok.failure();
    return renderer_->Begin(width, height);
}

Result<render::FrameStatistics> GLDevice::Render(const render::FrameDescription& frame) {
    if (auto ok = context_->MakeCurrent(); !ok) return ok.failure();
    auto stats = renderer_->Draw(frame);
    if (stats) rendered_ = true;
    return stats;
}

Result<std::unique_ptr<Texture2D>> GLDevice::ReadPixels() {
    if (!rendered_) return Fail("gl device: no frame drawn yet");
    if (auto ok = context_->MakeCurrent(); !ok) return ok.failure();
    auto texture = std::make_unique<Texture2D>(renderer_->width(), renderer_->height());
    texture->pixels() = renderer_->ReadPixels();
    return texture;
}

Result<std::unique_ptr<Texture2D>> GLDevice::ReadRenderTexture(uint64_t renderTextureId) {
    if (auto ok = context_->MakeCurrent(); !ok) return ok.failure();
    const RenderTarget* target = renderer_->renderTexture(renderTextureId);
    if (!target)
        return Fail("gl device: render texture " + std::to_string(renderTextureId) +
                    " was never drawn");
    auto texture = std::make_unique<Texture2D>(target->width(), target->height());
    texture->pixels() = target->ReadPixels();
    return texture;
}

const std::string& GLDevice::description() const {
    return context_->description();
}

int GLDevice::samples() const {
    return renderer_->samples();
}

GLUploadCounts GLDevice::uploads() const {
    return {renderer_->cache().counters().meshUploads,
            renderer_->cache().counters().textureUploads};
}

}  // namespace engine::gl
