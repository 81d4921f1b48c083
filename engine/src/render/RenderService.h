#pragma once
// The render layer of one engine, kept as its service: the installed device, the frame
// contributors, the frame being built (its storage reused from frame to frame) and the
// device's last numbers. Private to engine/src/render; RenderDevice.h and FrameBuilder.h are
// its public face.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/FrameDescription.h"
#include "engine/render/RenderDevice.h"

namespace engine::render {

class RenderService {
  public:
    // The running engine's service, made when missing; Find: only when it exists (null
    // without an engine).
    static RenderService& Get();
    static RenderService* Find();

    int AddContributor(std::function<void(FrameDescription&)> c) {
        contributors_.push_back({nextId_, std::move(c)});
        return nextId_++;
    }
    void RemoveContributor(int id);
    void RunContributors(FrameDescription& frame);

    // The engine's frame hook: builds the frame and hands it to the device.
    void DrawFrame();

    std::unique_ptr<RenderDevice> device;
    FrameStatistics lastStatistics;
    FrameDescription frame;
    bool hasFrame = false;  // the device has drawn at least one frame

    // The placeholder picture of each video surface, by the instance id of the player that
    // plays on it, redrawn when its time changes; dropped in the first frame without it.
    struct VideoSurface {
        std::shared_ptr<Texture2D> texture;
        double ms = -1, lengthMs = -1;
        std::uint64_t frame = 0;  // the last frame that drew it
    };
    std::unordered_map<std::uint64_t, VideoSurface> videoSurfaces;

  private:
    struct Contributor {
        int id;
        std::function<void(FrameDescription&)> run;
    };
    std::vector<Contributor> contributors_;
    int nextId_ = 1;
};

}  // namespace engine::render
