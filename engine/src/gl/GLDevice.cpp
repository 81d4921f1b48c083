/*
 * Runs a FrameRenderer over an OpenGL context that the device either owns, through Create, or
 * borrows from the caller, through CreateForCurrentContext; a null context_ marks the borrowed
 * case. Both factories end in Start, so a device that is handed out has an initialised renderer.
 * Drawing, presenting and reading back make the context current first and then delegate to the
 * renderer. ReadPixels also depends on an earlier successful Render, remembered in rendered_.
 */
#include "engine/gl/GLDevice.h"

#include "gl/EglContext.h"
#include "gl/FrameRenderer.h"

namespace engine::gl {

GLDevice::GLDevice() = default;

GLDevice::~GLDevice() {
    // GL objects go while their context is current.
    if (context_) (void)context_->MakeCurrent();
    // The renderer goes before the context because its GL objects can only be deleted while that
    // context exists. With a borrowed context, the caller must still have it current here.
    renderer_.reset();
    context_.reset();
}

Result<std::unique_ptr<GLDevice>> GLDevice::Create(const GLDeviceOptions& options) {
    std::unique_ptr<GLDevice> device(new GLDevice());
    auto context = EglContext::Create();
    if (!context) return context.failure();
    device->context_ = std::move(*context);
    device->description_ = device->context_->description();
    return Start(std::move(device), options);
}

Result<std::unique_ptr<GLDevice>> GLDevice::CreateForCurrentContext(
    const GLDeviceOptions& options) {
    // glGetString returns null when no context is current, which makes it the test for one.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) return Fail("GL: no current OpenGL context to draw with");
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // The minor version counts only when the major is 3: 3.2 is refused, 3.3 and 4.0 pass.
    // Contexts older than 3.0 don't know these two queries, so the zeros stay and are refused too.
    if (major < 3 || (major == 3 && minor < 3))
        return Fail(std::string("GL: the current context is OpenGL ") + version +
                    ", the device needs 3.3");
    std::unique_ptr<GLDevice> device(new GLDevice());
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    device->description_ = std::string(renderer ? renderer : "?") + ", " + version;
    return Start(std::move(device), options);
}

Result<std::unique_ptr<GLDevice>> GLDevice::Start(std::unique_ptr<GLDevice> device,
                                                  const GLDeviceOptions& options) {
    device->renderer_ = std::make_unique<FrameRenderer>(options.samples);
    // On failure the unique_ptr destroys the half-built device, and its destructor releases the
    // renderer and any owned context.
    if (auto ok = device->renderer_->Init(); !ok) return ok.failure();
    return device;
}

Result<void> GLDevice::MakeCurrent() {
    // Another device of the process may have made its context current since the last call.
    if (context_) return context_->MakeCurrent();
    return Ok();
}

Result<void> GLDevice::BeginFrame(int width, int height) {
    if (auto ok = MakeCurrent(); !ok) return ok.failure();
    return renderer_->Begin(width, height);
}

Result<render::FrameStatistics> GLDevice::Render(const render::FrameDescription& frame) {
    if (auto ok = MakeCurrent(); !ok) return ok.failure();
    auto stats = renderer_->Draw(frame);
    // Set only by a successful draw and never cleared, so a later failed frame does not block
    // ReadPixels.
    if (stats) rendered_ = true;
    return stats;
}

Result<std::unique_ptr<Texture2D>> GLDevice::ReadPixels() {
    if (!rendered_) return Fail("gl device: no frame drawn yet");
    if (auto ok = MakeCurrent(); !ok) return ok.failure();
    auto texture = std::make_unique<Texture2D>(renderer_->width(), renderer_->height());
    texture->pixels() = renderer_->ReadPixels();
    // The screen is opaque, whatever alpha the clear colour and the blending left behind.
    auto& px = texture->pixels();
    // Pixels are four bytes each with alpha last, so the loop touches bytes 3, 7, 11 and so on.
    for (size_t i = 3; i < px.size(); i += 4)
        px[i] = 255;
    return texture;
}

// Unlike ReadPixels, this keeps the alpha that was drawn. An id without a target is reported as a
// failure.
Result<std::unique_ptr<Texture2D>> GLDevice::ReadRenderTexture(uint64_t renderTextureId) {
    if (auto ok = MakeCurrent(); !ok) return ok.failure();
    const RenderTarget* target = renderer_->renderTexture(renderTextureId);
    if (!target)
        return Fail("gl device: render texture " + std::to_string(renderTextureId) +
                    " was never drawn");
    auto texture = std::make_unique<Texture2D>(target->width(), target->height());
    texture->pixels() = target->ReadPixels();
    return texture;
}

void GLDevice::Present(int drawableWidth, int drawableHeight) {
    // There is no result to return, so when the context can't be made current the picture is
    // simply not presented.
    if (!MakeCurrent()) return;
    renderer_->Present(drawableWidth, drawableHeight);
}

const std::string& GLDevice::description() const {
    return description_;
}

int GLDevice::samples() const {
    return renderer_->samples();
}

// Running totals since the cache was created; compare two readings to get the uploads of a single
// frame.
GLUploadCounts GLDevice::uploads() const {
    return {renderer_->cache().counters().meshUploads,
            renderer_->cache().counters().textureUploads};
}

}  // namespace engine::gl
