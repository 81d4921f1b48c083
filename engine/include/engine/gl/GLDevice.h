#pragma once
// The OpenGL 3.3 device: draws frame descriptions off-screen on EGL (Mesa's software
// rasteriser where there is no GPU or display) into a framebuffer of its own and reads them
// back. Every GL call of the engine lives behind this header; only the hosts link it.
//
//   auto device = engine::gl::GLDevice::Create();
//   if (!device) Log::Warning(device.error());   // stay with the null device
//   else engine::render::InstallRenderDevice(engine, std::move(*device));
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Result.h"
#include "engine/render/RenderDevice.h"

namespace engine::gl {

class FrameRenderer;
class EglContext;

struct GLDeviceOptions {
    // Multisampling of the frame: 0 or 1 for none; more is clamped to what the driver allows.
    int samples = 4;
};

// Uploads since the device started, for tests and the statistics.
struct GLUploadCounts {
    std::size_t meshes = 0, textures = 0;
};

class GLDevice : public render::RenderDevice {
  public:
    // A device with its own context; fails with one line when EGL or GL cannot give one.
    static Result<std::unique_ptr<GLDevice>> Create(const GLDeviceOptions& options = {});
    // A device on the context current on the calling thread (a window's), which must stay
    // current whenever the device is called; fails when there is none or it is older than 3.3.
    static Result<std::unique_ptr<GLDevice>> CreateForCurrentContext(
        const GLDeviceOptions& options = {});
    ~GLDevice() override;
    GLDevice(const GLDevice&) = delete;
    GLDevice& operator=(const GLDevice&) = delete;

    [[nodiscard]] std::string name() const override { return "gl"; }
    Result<void> BeginFrame(int width, int height) override;
    Result<render::FrameStatistics> Render(const render::FrameDescription& frame) override;
    [[nodiscard]] bool canReadPixels() const override { return true; }
    Result<std::unique_ptr<Texture2D>> ReadPixels() override;
    Result<std::unique_ptr<Texture2D>> ReadRenderTexture(uint64_t renderTextureId) override;

    // Copies the last frame into the current context's default framebuffer of that size,
    // scaled to fit and centred on black: the window's presenter.
    void Present(int drawableWidth, int drawableHeight);

    // The renderer and GL version the context runs on.
    [[nodiscard]] const std::string& description() const;
    // The sample count of the frame after clamping (0: none).
    [[nodiscard]] int samples() const;
    [[nodiscard]] GLUploadCounts uploads() const;

  private:
    GLDevice();
    [[nodiscard]] Result<void> MakeCurrent();
    [[nodiscard]] static Result<std::unique_ptr<GLDevice>> Start(std::unique_ptr<GLDevice> device,
                                                                 const GLDeviceOptions& options);

    std::unique_ptr<EglContext> context_;  // null on a context of someone else's
    std::string description_;
    std::unique_ptr<FrameRenderer> renderer_;
    bool rendered_ = false;
};

}  // namespace engine::gl
