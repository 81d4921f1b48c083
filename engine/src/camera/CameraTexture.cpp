#include "engine/camera/CameraTexture.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine::camera {

namespace {

// Tells a texture whether the engine its pump was added to still lives: a texture may outlive
// its engine, and a later engine may sit at the same address.
struct EngineLife {
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    EngineLife() = default;
    EngineLife(const EngineLife&) = delete;
    EngineLife& operator=(const EngineLife&) = delete;
    ~EngineLife() { *alive = false; }
};

std::shared_ptr<Texture2D> Placeholder() {
    auto t = std::make_shared<Texture2D>(CameraTexture::kPlaceholderSize,
                                         CameraTexture::kPlaceholderSize);
    for (size_t i = 3; i < t->pixels().size(); i += 4)
        t->pixels()[i] = 255;  // opaque black, as a camera that shows nothing yet
    return t;
}
}  // namespace

CameraTexture::CameraTexture(CameraDevice device, int requestedWidth, int requestedHeight,
                             int requestedFps)
    : device_(std::move(device)),
      requestedWidth_(requestedWidth),
      requestedHeight_(requestedHeight),
      requestedFps_(requestedFps),
      texture_(Placeholder()) {}

CameraTexture::~CameraTexture() {
    Stop();
}

Result<void> CameraTexture::Play() {
    if (stream_) return Ok();
    auto opened = Cameras().Open(device_.name, requestedWidth_, requestedHeight_, requestedFps_);
    if (!opened) return opened.failure();
    stream_ = std::move(*opened);
    // A camera started again reports its placeholder until it delivers again.
    real_ = false;
    if (Engine::HasCurrent()) {
        pumpEngine_ = &Engine::Current();
        EngineLife* life = pumpEngine_->services().Find<EngineLife>();
        if (!life) life = &pumpEngine_->services().Emplace<EngineLife>();
        engineAlive_ = life->alive;
        pump_ = pumpEngine_->AddFramePump([this] { Pump(); });
    }
    return Ok();
}

void CameraTexture::Stop() {
    // An engine that is gone took its pumps along.
    if (pump_ >= 0 && engineAlive_ && *engineAlive_) pumpEngine_->RemoveFramePump(pump_);
    pump_ = -1;
    pumpEngine_ = nullptr;
    engineAlive_.reset();
    stream_.reset();
}

int CameraTexture::width() const {
    if (real_) return texture_->width();
    return stream_ ? stream_->width() : kPlaceholderSize;
}

int CameraTexture::height() const {
    if (real_) return texture_->height();
    return stream_ ? stream_->height() : kPlaceholderSize;
}

std::vector<std::uint8_t> CameraTexture::GetPixels() const {
    // The size and the pixels go together: a restarted camera reports its placeholder while
    // the texture still holds the last picture.
    if (!real_ && texture_->width() != width()) {
        std::vector<std::uint8_t> black(static_cast<size_t>(width()) * height() * 4, 0);
        for (size_t i = 3; i < black.size(); i += 4)
            black[i] = 255;
        return black;
    }
    return texture_->pixels();
}

SharedFrame CameraTexture::frame() const {
    if (!real_) return {};
    return shared_;
}

bool CameraTexture::didUpdateThisFrame() const {
    return lastFrameUpdated_ == Time::frameCount();
}

void CameraTexture::Pump() {
    if (!stream_ || !stream_->Poll(Time::time(), frame_)) return;
    const size_t bytes = static_cast<size_t>(std::max(frame_.width, 0)) *
                         static_cast<size_t>(std::max(frame_.height, 0)) * 4;
    // A picture with the number of the one held is the one held: the stream need not have drawn
    // it again into the buffer it was given back.
    const bool held = shared_ && frame_.content == content_ && shared_.width == frame_.width &&
                      shared_.rgba->size() == bytes;
    if (frame_.width <= 0 || frame_.height <= 0 || (!held && frame_.rgba.size() != bytes)) return;
    const bool resized =
        !real_ || texture_->width() != frame_.width || texture_->height() != frame_.height;
    if (resized) texture_ = std::make_shared<Texture2D>(frame_.width, frame_.height);
    const bool fresh = !held;
    if (fresh) {
        // The stream's pixels become the shared picture as they are (no copy); the stream draws
        // the next one into a buffer nobody holds any more, or a new one.
        auto taken = std::make_shared<std::vector<std::uint8_t>>(std::move(frame_.rgba));
        frame_.rgba = TakeFreeBuffer();
        handedOut_.push_back(taken);
        // Three cover the picture shown, one being decoded and one spare; more are let go.
        if (handedOut_.size() > 3) handedOut_.erase(handedOut_.begin());
        shared_ = {std::move(taken), frame_.width, frame_.height};
    }
    if (resized || fresh) {
        std::copy(shared_.rgba->begin(), shared_.rgba->end(), texture_->pixels().begin());
        texture_->Apply();
        content_ = frame_.content;
    }
    real_ = true;
    ++frames_;
    lastFrameUpdated_ = Time::frameCount();
}

std::vector<std::uint8_t> CameraTexture::TakeFreeBuffer() {
    for (auto it = handedOut_.begin(); it != handedOut_.end(); ++it) {
        // Only this list holds it; nobody can take it again, so the count cannot rise.
        if (it->use_count() != 1) continue;
        // Pairs with the release of the last other holder: its reads end before our writes.
        std::atomic_thread_fence(std::memory_order_acquire);
        std::vector<std::uint8_t> buffer = std::move(**it);
        handedOut_.erase(it);
        return buffer;
    }
    return {};
}

}  // namespace engine::camera
