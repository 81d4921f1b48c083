#include "gl/EglContext.h"

#include <cstdio>

namespace engine::gl {

namespace {

std::string EglErrorText(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string("EGL: ") + what + " failed (error " + code + ")";
}

}  // namespace

Result<std::unique_ptr<EglContext>> EglContext::Create() {
    std::unique_ptr<EglContext> ctx(new EglContext());
    // The default display needs a display server; the surfaceless platform works anywhere
    // Mesa is installed, with its software rasteriser when there is no GPU.
    ctx->display_ =
        eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (ctx->display_ == EGL_NO_DISPLAY)
        return Fail(EglErrorText("no surfaceless display: eglGetPlatformDisplay"));
    EGLint major = 0, minor = 0;
    if (!eglInitialize(ctx->display_, &major, &minor)) {
        ctx->display_ = EGL_NO_DISPLAY;
        return Fail(EglErrorText("eglInitialize (is Mesa's libegl-mesa0 installed?)"));
    }
    // Desktop GL, not GL ES: asked for before the context is made.
    if (!eglBindAPI(EGL_OPENGL_API)) return Fail(EglErrorText("eglBindAPI(EGL_OPENGL_API)"));
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 3,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    ctx->context_ = eglCreateContext(ctx->display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (ctx->context_ == EGL_NO_CONTEXT)
        return Fail(EglErrorText("eglCreateContext for OpenGL 3.3 core"));
    if (auto current = ctx->MakeCurrent(); !current) return current.failure();
    auto text = [](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "?");
    };
    ctx->description_ = text(GL_RENDERER) + ", " + text(GL_VERSION);
    return ctx;
}

Result<void> EglContext::MakeCurrent() {
    if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_))
        return Fail(EglErrorText("eglMakeCurrent"));
    return Ok();
}

EglContext::~EglContext() {
    if (display_ == EGL_NO_DISPLAY) return;
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    // The display is shared by every context of the process: terminating it here would pull
    // it from under another device.
}

}  // namespace engine::gl
