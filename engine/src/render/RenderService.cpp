/*
 * Ties a render device to an engine: installing one sets a frame hook that builds and draws each
 * frame, and a source that screen captures read from. Both go through the engine's RenderService,
 * which holds the device, the reused frame and the last statistics. A capture yields a picture
 * only after a successful draw.
 */
#include "RenderService.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/FrameBuilder.h"

namespace engine::render {

RenderService& RenderService::Get() {
    Services& s = Engine::Current().services();
    if (RenderService* r = s.Find<RenderService>()) return *r;
    return s.Emplace<RenderService>();
}

RenderService* RenderService::Find() {
    return Engine::HasCurrent() ? Engine::Current().services().Find<RenderService>() : nullptr;
}

void RenderService::RemoveContributor(int id) {
    std::erase_if(contributors_, [id](const Contributor& c) { return c.id == id; });
}

void RenderService::RunContributors(FrameDescription& f) {
    // A contributor may add or remove contributors; those take effect next frame.
    const std::vector<Contributor> now = contributors_;
    // Walking the copy also keeps the running function alive if it removes its own entry.
    for (const Contributor& c : now)
        c.run(f);
}

// Build, BeginFrame, Render, in that order, as BeginFrame needs the size that the build fills in.
// A failure is logged and leaves lastStatistics and hasFrame as the last good frame set them.
void RenderService::DrawFrame() {
    if (!device) return;
    BuildFrame(frame);
    if (auto begun = device->BeginFrame(frame.screenWidth, frame.screenHeight); !begun) {
        Log::Error("Render device '" + device->name() + "': " + begun.error());
        return;
    }
    auto stats = device->Render(frame);
    if (!stats) {
        Log::Error("Render device '" + device->name() + "': " + stats.error());
        return;
    }
    lastStatistics = *stats;
    hasFrame = true;
}

// Works on the engine passed in, which need not be the current one. The hooks hold a plain pointer
// to the service, so they rely on it staying at its address.
void InstallRenderDevice(Engine& engine, std::unique_ptr<RenderDevice> device) {
    Services& s = engine.services();
    RenderService* r = s.Find<RenderService>();
    if (!r) r = &s.Emplace<RenderService>();
    r->device = std::move(device);
    // A new device has drawn nothing yet, so captures give null until its first good frame.
    r->hasFrame = false;
    r->lastStatistics = {};
    if (r->device) {
        engine.SetFrameRenderHook([r] { r->DrawFrame(); });
        ScreenCapture::SetFrameSource(engine, [r]() -> std::unique_ptr<Texture2D> {
            if (!r->device || !r->hasFrame || !r->device->canReadPixels()) return nullptr;
            auto pixels = r->device->ReadPixels();
            return pixels ? std::move(*pixels) : nullptr;
        });
    } else {
        engine.SetFrameRenderHook(nullptr);
        ScreenCapture::SetFrameSource(engine, nullptr);
    }
}

RenderDevice* CurrentRenderDevice() {
    RenderService* r = RenderService::Find();
    return r ? r->device.get() : nullptr;
}

FrameStatistics LastFrameStatistics() {
    RenderService* r = RenderService::Find();
    return r ? r->lastStatistics : FrameStatistics{};
}

}  // namespace engine::render
