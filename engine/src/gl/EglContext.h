#pragma once
// An OpenGL 3.3 core context on EGL's surfaceless platform: no window, no display server, no
// default framebuffer (the device draws into framebuffers of its own).
#include <memory>
#include <string>

#include "engine/core/Result.h"
#include "gl/Gl.h"

namespace engine::gl {

class EglContext {
  public:
    static Result<std::unique_ptr<EglContext>> Create();
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    // Current on the calling thread.
    [[nodiscard]] Result<void> MakeCurrent();
    // "llvmpipe (LLVM 15.0.6, 256 bits), 4.5 (Core Profile) Mesa 22.3.6".
    [[nodiscard]] const std::string& description() const { return description_; }

  private:
    EglContext() = default;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    std::string description_;
};

}  // namespace engine::gl
