/*
 * Holds a framebuffer whose finished picture ends up in a single-sample texture, whatever sample
 * count it was drawn with. Ensure has to succeed first; then the order is BindForDrawing, the draw
 * calls, Resolve, and only then BlitTo, ReadPixels or sampling the texture. With samples_ at 0
 * drawing goes straight into the resolve framebuffer, otherwise into multisampled renderbuffers
 * that Resolve copies across. Creating the buffers, a multisampled resolve and a blit leave
 * framebuffer 0 bound, so further drawing must bind the target again.
 */
#include "gl/RenderTarget.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace engine::gl {

namespace {

// Checks whichever framebuffer is bound to GL_FRAMEBUFFER at the moment, so it must be called
// before the binding changes; which only names it in the message.
Result<void> CheckComplete(const char* which) {
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) return Ok();
    return Fail(std::string("GL: the ") + which + " framebuffer is incomplete (status " +
                std::to_string(status) + ")");
}

}  // namespace

RenderTarget::~RenderTarget() {
    Release();
}

// GL ignores the name 0 in these deletes, so this works on an empty or half-built target and can
// be repeated. Zeroing the names and the size afterwards prevents a second delete and makes the
// next Ensure build afresh.
void RenderTarget::Release() {
    GLuint fbos[] = {drawFbo_, resolveFbo_};
    glDeleteFramebuffers(2, fbos);
    GLuint rbs[] = {drawColor_, drawDepth_, resolveDepth_};
    glDeleteRenderbuffers(3, rbs);
    glDeleteTextures(1, &resolveColor_);
    drawFbo_ = drawColor_ = drawDepth_ = resolveFbo_ = resolveColor_ = resolveDepth_ = 0;
    width_ = height_ = 0;
    samples_ = -1;
}

Result<void> RenderTarget::Ensure(int width, int height, int samples) {
    if (width <= 0 || height <= 0)
        return Fail("GL: a render target of " + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels");
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The count is settled before it is compared with samples_. With a driver limit of 8, a
    // request for 16 becomes 8 and matches on the next call; comparing the raw 16 would rebuild
    // the buffers every time.
    samples = std::clamp(samples, 0, std::max(0, static_cast<int>(maxSamples)));
    // One sample needs no resolve, so it takes the direct path of 0.
    if (samples == 1) samples = 0;
    if (width == width_ && height == height_ && samples == samples_) return Ok();
    Release();
    // Recorded before the buffers exist; the failure paths call Release, which resets them, so a
    // failed size is not mistaken for a ready one.
    width_ = width;
    height_ = height;
    samples_ = samples;

    glGenTextures(1, &resolveColor_);
    glBindTexture(GL_TEXTURE_2D, resolveColor_);
    // The null pointer reserves storage without filling it, so the contents are undefined until
    // something is drawn or resolved into it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColor_, 0);
    if (samples_ == 0) {
        // Drawn into directly, so it needs its own depth.
        glGenRenderbuffers(1, &resolveDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  resolveDepth_);
    }
    if (auto ok = CheckComplete("resolved"); !ok) {
        Release();
        return ok.failure();
    }
    // Colour and depth must have the same sample count, or the framebuffer is incomplete. These
    // are renderbuffers because they are never sampled, only resolved.
    if (samples_ > 0) {
        glGenRenderbuffers(1, &drawColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, drawColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
        glGenRenderbuffers(1, &drawDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, drawDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, width,
                                         height);
        glGenFramebuffers(1, &drawFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  drawColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  drawDepth_);
        if (auto ok = CheckComplete("multisampled"); !ok) {
            Release();
            return ok.failure();
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return Ok();
}

void RenderTarget::BindForDrawing() const {
    // Sets only the framebuffer; the viewport is left to the caller.
    glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 0 ? drawFbo_ : resolveFbo_);
}

void RenderTarget::Resolve() const {
    if (samples_ <= 0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    // Source and destination rectangles are equal because a multisampled blit can't scale. Only
    // colour is copied: the resolve framebuffer has no depth in this mode.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// x and y give the lower left corner in the destination. The picture is stretched to width x
// height without keeping its proportions, and stays upright since both sides count rows from the
// bottom.
void RenderTarget::BlitTo(GLuint fbo, int x, int y, int width, int height) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    glBlitFramebuffer(0, 0, width_, height_, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<std::uint8_t> RenderTarget::ReadPixels() const {
    const auto rowBytes = static_cast<size_t>(width_) * 4;
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<size_t>(height_));
    // A target that was never built or has been released has size 0 and gives an empty vector
    // without touching GL.
    if (pixels.empty()) return pixels;
    // Reads the resolve framebuffer, since glReadPixels can't read a multisampled one; Resolve
    // must have run for the pixels to be up to date.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The software rasteriser works asynchronously: every pass must be done before reading.
    glFinish();
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows run bottom-up; textures in the engine run top-down. Turned in place: a frame
    // is 8 MB at 1080 x 1920, and a second buffer would cost as much as the turn.
    std::vector<std::uint8_t> row(rowBytes);
    // The two rows move towards each other and stop when they meet: with 5 rows, 0 and 4 then 1
    // and 3 are exchanged, and row 2 stays where it is.
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* a = pixels.data() + static_cast<size_t>(top) * rowBytes;
        std::uint8_t* b = pixels.data() + static_cast<size_t>(bottom) * rowBytes;
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
    return pixels;
}

}  // namespace engine::gl
