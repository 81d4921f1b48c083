#pragma once
// What draws frames: the OpenGL device of the hosts, the null device of tests and headless
// runs that draw nothing. The engine calls a device from the main thread once per frame, after
// the late updates: BeginFrame, then Render with the frame's description. A device may keep
// GPU copies of meshes and textures between frames by their ids and versions.
//
//   engine::render::InstallRenderDevice(eng, std::make_unique<NullRenderDevice>());
//   eng.RunFrames(1);
//   auto picture = engine::render::CurrentRenderDevice()->ReadPixels();
#include <memory>
#include <string>

#include "engine/core/Result.h"
#include "engine/graphics/Texture2D.h"
#include "engine/render/FrameDescription.h"

namespace engine {
class Engine;
}

namespace engine::render {

class RenderDevice {
  public:
    virtual ~RenderDevice() = default;

    // "null", "gl", ...: for logs.
    [[nodiscard]] virtual std::string name() const = 0;

    // Starts a frame whose screen is `width` x `height` pixels (the screen may have changed
    // since the last frame).
    virtual Result<void> BeginFrame(int width, int height) = 0;
    // Draws the frame: every camera in order, then the canvases. The description lives until
    // the call returns; a device that keeps it copies what it needs.
    virtual Result<FrameStatistics> Render(const FrameDescription& frame) = 0;

    // Whether ReadPixels gives the frame's picture.
    [[nodiscard]] virtual bool canReadPixels() const = 0;
    // The last rendered screen picture: RGBA8, top row first (as Texture2D keeps it). Fails
    // before the first frame or when the device cannot read back.
    virtual Result<std::unique_ptr<Texture2D>> ReadPixels() = 0;
    // The last picture drawn into a render texture of the frame, in the same form.
    virtual Result<std::unique_ptr<Texture2D>> ReadRenderTexture(uint64_t renderTextureId) {
        (void)renderTextureId;
        return Fail(name() + " device cannot read render textures");
    }
};

// Makes `device` draw the frames of `engine` from the next step on; null removes it. With no
// device installed no frame is built.
void InstallRenderDevice(Engine& engine, std::unique_ptr<RenderDevice> device);
// The running engine's device, or null.
[[nodiscard]] RenderDevice* CurrentRenderDevice();
// What the device reported for the last frame it drew (zeros before one).
[[nodiscard]] FrameStatistics LastFrameStatistics();

}  // namespace engine::render
