// The renderer's own cost. One frame of the viewing scene (ViewingScene.h: the placed
// 50,000-triangle experience over the simulated camera's picture of the room, the view menu),
// recorded once, is drawn over and over (a) by the engine's OpenGL device and (b) by a bare
// OpenGL program written for this benchmark: its own context, shaders, buffers and draws,
// everything it can work out once worked out before the first frame. Both draw at the frame's
// 1080 x 1920 with 4x multisampling, the same state (depth test, both sides, blending of the
// see-through draws and the UI, mipmapped content pictures), resolve, and read the whole
// frame back as top-down opaque RGBA. Goal: (a) at most 1.15x (b).
//
// The bare program is a yardstick, not the engine's GL code: it lives here, in bench/, and
// nothing else uses it.
#include <benchmark/benchmark.h>

// Times one recorded frame through two OpenGL paths, prints their ratio and checks that both drew
// the same picture. RecordedFrame steps the app once and keeps the frame description, which both
// benchmarks then read. The engine side passes it to GLDevice, while Bare turns it into passes,
// draws and GL objects in Start and only replays them in Frame. Each benchmark warms up with five
// untimed frames and leaves its last picture in LastPicture. After the runs, main's callback
// compares the mean times and the two pictures, so it depends on both benchmarks having finished.
#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchReport.h"
#include "ViewingScene.h"
#include "engine/assets/ImageConversion.h"
#include "engine/core/Engine.h"
#include "engine/gl/GLDevice.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/ui/FontSet.h"
#include "engine/render/ui/UIBatch.h"

namespace {

using namespace engine;
// Also the upper limit for the bare program, which takes fewer samples when the driver offers
// fewer.
constexpr int kSamples = 4;

// ---- the frame, recorded from the app

const render::FrameDescription* RecordedFrame(std::string& error) {
    // Static, so the app is stepped at most once after a success and both benchmarks get the same
    // frame. The returned pointer stays valid for the rest of the program, which matters because
    // Bare keys its caches by the addresses of meshes and textures the frame holds.
    static std::optional<render::FrameDescription> frame;
    // A recorded failure is kept and handed to later callers instead of building the scene again.
    static std::string failure;
    if (!frame && failure.empty()) {
        bench::viewing::PlacedTorus scene;
        if (!scene.ready()) {
            failure = scene.error();
        } else {
            auto device = std::make_unique<render::NullRenderDevice>(1);
            // The engine takes ownership of the device in the move below, so a plain pointer is
            // kept to read the recorded frame.
            auto* null = device.get();
            render::InstallRenderDevice(scene.eng(), std::move(device));
            scene.eng().Step();
            if (null->lastFrame())
                frame = *null->lastFrame();  // shares meshes and pictures
            else
                failure = "no frame was recorded";
            // The frame must be copied out before this, because replacing the device ends the
            // engine's hold on the one that `null` points to.
            render::InstallRenderDevice(scene.eng(), nullptr);
        }
    }
    error = failure;
    return frame ? &*frame : nullptr;
}

// The last picture of each side, to check they drew the same frame.
std::vector<std::uint8_t>& LastPicture(bool device) {
    // Index 0 is the engine's picture and 1 the bare program's. An entry stays empty until its
    // benchmark has drawn a picture.
    static std::vector<std::uint8_t> pictures[2];
    return pictures[device ? 0 : 1];
}

// The share of pixels (0..1) where any channel differs by more than 16; 1 when the sizes differ.
double DifferingShare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    // Empty pictures count as wholly different too, so a side that was skipped can't pass for a
    // match.
    if (a.size() != b.size() || a.empty()) return 1;
    std::size_t differing = 0;
    // Pixels are four bytes and only red, green and blue are compared. A difference of 16 is let
    // through and 17 counts, which leaves room for small rounding and edge differences between the
    // two renderers.
    for (std::size_t i = 0; i + 3 < a.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(int(a[i + c]) - int(b[i + c])) > 16) {
                ++differing;
                // One channel is enough; leaving the loop keeps a pixel from being counted up to
                // three times.
                break;
            }
    // At 1080 x 1920 there are 2,073,600 pixels, so 10,368 differing ones give 0.005.
    return double(differing) / double(a.size() / 4);
}

// ---- (a) the engine's device

void BM_EngineDevice(benchmark::State& state) {
    std::string error;
    const auto* frame = RecordedFrame(error);
    if (!frame) {
        state.SkipWithError(error.c_str());
        return;
    }
    gl::GLDeviceOptions options;
    options.samples = kSamples;
    // Created outside the timed loop, so making the context isn't part of the measured frame.
    auto device = gl::GLDevice::Create(options);
    if (!device) {
        state.SkipWithError(device.error().c_str());
        return;
    }
    std::unique_ptr<Texture2D> last;
    // One whole frame: begin, render, read back. It returns the triangle count, or -1 when a step
    // fails, and `last` then keeps the picture of the last frame that worked.
    auto draw = [&]() -> int64_t {
        if (!(*device)->BeginFrame(frame->screenWidth, frame->screenHeight)) return -1;
        auto stats = (*device)->Render(*frame);
        auto pixels = (*device)->ReadPixels();
        if (!stats || !pixels) return -1;
        last = std::move(*pixels);
        return stats->triangles;
    };
    // The first frames also pay for one-time work, which would distort the timed mean. The bare
    // side warms up with the same number of frames.
    for (int i = 0; i < 5; ++i)  // shaders, uploads
        draw();
    int64_t triangles = 0;
    for (auto _ : state)
        triangles = draw();
    if (triangles < 0) state.SkipWithError("the device failed a frame");
    state.counters["triangles"] = double(triangles);
    // Stored after the timed loop so the copy costs no measured time. If no frame worked, the
    // stored picture isn't touched.
    if (last) LastPicture(true) = last->pixels();
}

// ---- (b) the bare program

constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel, uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uST;
out vec3 vNormal; out vec2 vUv; out vec3 vWorld;
void main() {
    vec4 w = uModel * vec4(aPosition, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uST.xy + uST.zw;
    gl_Position = uViewProjection * w;
}
)";
// Has no #version line because MeshProgram puts that and the MODE define in front, and #version
// must come first. Mode 0 is diffuse light plus ambient, mode 1 the plain tinted texture, and mode
// 2 brightens towards the outline. Seen head-on, rim is 0, giving 0.6 of the colour and 0.5 of the
// alpha; edge-on, rim is 1 and both are full. The abs makes front and back faces look alike.
constexpr const char* kFragment = R"(
in vec3 vNormal; in vec2 vUv; in vec3 vWorld;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec3 uLightDir, uLightColor, uAmbient, uEye;
out vec4 o;
void main() {
    vec4 c = uColor * texture(uTex, vUv);
#if MODE == 0
    o = vec4(c.rgb * (uAmbient + uLightColor * max(dot(normalize(vNormal), -uLightDir), 0.0)), c.a);
#elif MODE == 2
    float rim = 1.0 - abs(dot(normalize(vNormal), normalize(uEye - vWorld)));
    o = vec4(c.rgb * (0.6 + 0.4 * rim), c.a * (0.5 + 0.5 * rim));
#else
    o = c;
#endif
}
)";
// UI positions are pixels with y going up: on a 1080 wide screen x = 540 becomes 540 / 1080 * 2 -
// 1 = 0, the middle. uFlip turns v over for pictures, whose rows Texture uploads bottom-up; glyph
// pages are uploaded in their stored order and need no turn.
constexpr const char* kUIVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
uniform bool uFlip;
out vec2 vUv; out vec4 vColor;
void main() {
    vUv = uFlip ? vec2(aUv.x, 1.0 - aUv.y) : aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
// Kind 1 is a picture times the vertex colour, and kind 2 a glyph whose red channel scales the
// alpha. Other values give the plain vertex colour, so the texture bound then doesn't matter.
constexpr const char* kUIFragment = R"(#version 330 core
in vec2 vUv; in vec4 vColor;
uniform int uKind;
uniform sampler2D uTex;
out vec4 o;
void main() {
    if (uKind == 1) o = texture(uTex, vUv) * vColor;
    else if (uKind == 2) o = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r);
    else o = vColor;
}
)";

// Compiles both stages, links them and returns the program, or 0 on failure. A stage that doesn't
// compile makes the link fail, so the link status alone covers all three steps. Needs a current
// context.
GLuint Program(const std::string& vs, const std::string& fs) {
    auto stage = [](GLenum kind, const std::string& text) {
        GLuint s = glCreateShader(kind);
        const char* p = text.c_str();
        glShaderSource(s, 1, &p, nullptr);
        glCompileShader(s);
        return s;
    };
    GLuint p = glCreateProgram();
    glAttachShader(p, stage(GL_VERTEX_SHADER, vs));
    glAttachShader(p, stage(GL_FRAGMENT_SHADER, fs));
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    return ok ? p : 0;
}

// A linked mesh shader with its uniform locations looked up once, since asking the driver by name
// on every draw would add cost. It holds plain numbers and frees nothing itself, so the vector may
// copy it as it grows; ~Bare deletes the programs.
struct MeshProgram {
    GLuint id = 0;
    GLint model, viewProjection, normalMatrix, st, color, tex, lightDir, lightColor, ambient, eye;
    explicit MeshProgram(int mode) {
        id = Program(kVertex,
                     "#version 330 core\n#define MODE " + std::to_string(mode) + "\n" + kFragment);
        // A uniform that the mode doesn't use gets location -1, which glUniform calls silently
        // ignore. That lets Issue set the full list for every program without branching.
        auto at = [&](const char* n) { return glGetUniformLocation(id, n); };
        model = at("uModel"), viewProjection = at("uViewProjection");
        normalMatrix = at("uNormalMatrix"), st = at("uST"), color = at("uColor");
        tex = at("uTex"), lightDir = at("uLightDir"), lightColor = at("uLightColor");
        ambient = at("uAmbient"), eye = at("uEye");
    }
};

// A mesh on the GPU: one vertex array, with all submeshes in a single index buffer and told apart
// by their ranges.
struct BareMesh {
    GLuint vao = 0;
    std::vector<std::pair<GLsizei, GLsizei>> ranges;  // first index, count
};

// One draw worked out before the first frame: everything but the GL calls.
struct Draw {
    // Also the index into Bare::programs_, so the order in which Start builds the modes must match
    // these numbers.
    int program = 0;  // 0 lit, 1 unlit, 2 preview
    bool blended = false;
    GLuint vao = 0, texture = 0;
    GLsizei first = 0, count = 0;
    std::array<float, 16> model;
    std::array<float, 9> normal;
    // st is the texture scale x, y followed by the offset x, y, the layout uST expects.
    float st[4], color[4];
};

// dir is the way the light travels, which is why the shader negates it. The default colour is
// black, so a frame without a directional light is lit by ambient alone.
struct Light {
    float dir[3] = {0, -1, 0}, color[3] = {0, 0, 0}, ambient[3] = {0, 0, 0};
};

// The simulated camera picture's own light, as the device lights the room.
const Light kRoomLight = [] {
    Light l;
    // The length before normalising is about 1.137, so y becomes about -0.88. An upward floor then
    // gets red 0.4 + 0.75 * 0.88 = 1.06 times its own colour, while a face turned away keeps only
    // the ambient 0.4.
    const Vector3 d = Vector3(0.3f, -1, 0.45f).normalized();
    l.dir[0] = d.x, l.dir[1] = d.y, l.dir[2] = d.z;
    l.color[0] = l.color[1] = 0.75f, l.color[2] = 0.72f;
    l.ambient[0] = l.ambient[1] = 0.4f, l.ambient[2] = 0.42f;
    return l;
}();

// What one camera draws, in the order Frame replays it: clears, background, opaque, then blended.
// A camera with an AR background produces two of these, because the room has its own
// view-projection matrix.
struct Pass {
    GLint viewport[4] = {};
    bool clearColor = false, clearDepth = false;
    float clear[4] = {};
    std::array<float, 16> viewProjection;
    float eye[3] = {};
    // Opaque draws must come first. Frame turns blending on at the first blended entry and leaves
    // it on for the rest of the list.
    std::vector<Draw> background;  // the room, then the see-through helpers
    std::vector<Draw> opaque, blended;
};

// Owns the context and every GL object of the bare program. Start must succeed before Frame is
// called. After that the plan is fixed: Frame reads passes_ and uiDraws_ and never looks at the
// frame description again.
class Bare {
  public:
    // Returns false with a message in `error` when the display, context or shaders can't be had.
    // The order matters: GL calls need the context, Framebuffers and Plan need the size, and Plan
    // needs the white texture.
    bool Start(const render::FrameDescription& f, std::string& error) {
        display_ =
            eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, &major, &minor) ||
            !eglBindAPI(EGL_OPENGL_API)) {
            error = "no EGL display";
            return false;
        }
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     3,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
        // No config and no surface are needed, since all drawing goes to framebuffers made here
        // rather than to a window.
        context_ = eglCreateContext(display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        if (context_ == EGL_NO_CONTEXT || !Current()) {
            error = "no GL 3.3 context";
            return false;
        }
        w_ = f.screenWidth, h_ = f.screenHeight;
        Framebuffers();
        // The index is both the MODE compiled in and the value of Draw::program.
        for (int mode = 0; mode < 3; ++mode)
            programs_.emplace_back(mode);
        ui_ = Program(kUIVertex, kUIFragment);
        // Folds a failure of any mesh program into ui_, so the one test below covers all four
        // programs.
        for (auto& p : programs_)
            if (!p.id) ui_ = 0;
        if (!ui_) {
            error = "the bare shaders do not build";
            return false;
        }
        uiScreen_ = glGetUniformLocation(ui_, "uScreen");
        uiFlip_ = glGetUniformLocation(ui_, "uFlip");
        uiKind_ = glGetUniformLocation(ui_, "uKind");
        uiTex_ = glGetUniformLocation(ui_, "uTex");
        // One white pixel stands in wherever there is no picture: multiplied by the tint it leaves
        // the tint as it is, so the shaders need no untextured variant.
        white_ = Texture(1, 1, std::vector<std::uint8_t>(4, 255), false);
        Plan(f);
        // Sized once here so that Frame allocates nothing for its read-back.
        pixels_.resize(std::size_t(w_) * h_ * 4);
        topDown_.resize(pixels_.size());
        return true;
    }

    ~Bare() {
        // Without a context no GL object was made, and GL calls would have nothing to act on.
        if (context_ == EGL_NO_CONTEXT) return;
        // Deletes act on the current context, so this one has to be current first. Names still 0
        // after a Start that failed part way are ignored by the glDelete calls.
        Current();
        for (GLuint t : textures_)
            glDeleteTextures(1, &t);
        for (GLuint b : buffers_)
            glDeleteBuffers(1, &b);
        for (GLuint v : vaos_)
            glDeleteVertexArrays(1, &v);
        for (auto& p : programs_)
            glDeleteProgram(p.id);
        glDeleteProgram(ui_);
        GLuint fbos[] = {msFbo_, fbo_};
        glDeleteFramebuffers(2, fbos);
        GLuint rbs[] = {msColor_, msDepth_};
        glDeleteRenderbuffers(2, rbs);
        glDeleteTextures(1, &color_);
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }

    bool Current() {
        return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
    }

    // One frame, read back.
    const std::vector<std::uint8_t>& Frame() {
        // Another context may have been made current on this thread since the last call, and the
        // object names below mean something only in this one.
        Current();
        glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
        glDisable(GL_CULL_FACE);
        // Passes share the same target and run in plan order, so a later one draws over an earlier
        // one unless it clears.
        for (const Pass& p : passes_) {
            glViewport(p.viewport[0], p.viewport[1], p.viewport[2], p.viewport[3]);
            // glClear ignores the viewport but obeys the scissor. Without it, a camera covering
            // part of the screen would wipe the whole frame.
            glEnable(GL_SCISSOR_TEST);
            glScissor(p.viewport[0], p.viewport[1], p.viewport[2], p.viewport[3]);
            // A depth clear has no effect while depth writes are masked off, so the mask is opened
            // before clearing.
            glDepthMask(GL_TRUE);
            glClearColor(p.clear[0], p.clear[1], p.clear[2], p.clear[3]);
            if (p.clearColor || p.clearDepth)
                glClear((p.clearColor ? GL_COLOR_BUFFER_BIT : 0u) |
                        (p.clearDepth ? GL_DEPTH_BUFFER_BIT : 0u));
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            if (!p.background.empty()) {
                // The backdrop seen where no room surface covers the view. This clear happens
                // whatever the pass's own clear flags say.
                glClearColor(0.72f, 0.75f, 0.78f, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                // Colour mixes by alpha while alpha adds up as coverage: a 0.25 alpha draw over an
                // opaque pixel gives 0.25 + 1 * 0.75 = 1, so the target stays opaque.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
                for (const Draw& d : p.background) {
                    // See-through helpers are depth-tested but don't write depth, so they don't
                    // hide one another.
                    if (d.blended) glEnable(GL_BLEND), glDepthMask(GL_FALSE);
                    Issue(d, p, kRoomLight);
                }
                glDisable(GL_BLEND);
                // Depth writes must be back on before the clear on the next line. Dropping the
                // room's depth lets the scene's content draw over it at any distance.
                glDepthMask(GL_TRUE);
                glClear(GL_DEPTH_BUFFER_BIT);
            }
            for (const Draw& d : p.opaque)
                Issue(d, p, light_);
            // Blended draws follow all opaque ones and leave depth untouched, so they are hidden
            // by solid surfaces in front but not by each other. They keep the order of the plan;
            // nothing here sorts them.
            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);
            for (const Draw& d : p.blended)
                Issue(d, p, light_);
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
        // The UI over it: the vertex lists streamed, as a UI that changes needs.
        glViewport(0, 0, w_, h_);
        // UI batches overlap by draw order alone, so depth must not reject them.
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glUseProgram(ui_);
        glUniform2f(uiScreen_, float(w_), float(h_));
        glUniform1i(uiTex_, 0);
        // Must be bound before the index upload below: the element buffer binding belongs to the
        // vertex array. The array buffer binding doesn't, so uiVertices_ is bound separately.
        glBindVertexArray(uiVao_);
        glBindBuffer(GL_ARRAY_BUFFER, uiVertices_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(ui_vertices_.size() * sizeof(render::UIVertex)),
                     ui_vertices_.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(ui_indices_.size() * 4),
                     ui_indices_.data(), GL_STREAM_DRAW);
        for (const UIDraw& d : uiDraws_) {
            glUniform1i(uiKind_, d.kind);
            glUniform1i(uiFlip_, d.kind == 1);
            glBindTexture(GL_TEXTURE_2D, d.texture);
            // Each batch sets or clears the scissor itself, because the previous batch, or the
            // last pass, may have left it on.
            if (d.scissor[2] > 0) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(d.scissor[0], d.scissor[1], d.scissor[2], d.scissor[3]);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glDrawElements(GL_TRIANGLES, d.count, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(std::size_t(d.first) * 4));
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        // Multisampled storage can't be read with glReadPixels, so the samples are first resolved
        // into the single-sample fbo_. Source and target rectangles have to be the same size for a
        // resolve.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
        glBlitFramebuffer(0, 0, w_, h_, 0, 0, w_, h_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glFinish();
        glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
        // GL returns the bottom row first. With 1920 rows, top row 0 is taken from row 1919 and
        // row 1919 from row 0.
        const std::size_t row = std::size_t(w_) * 4;
        for (int y = 0; y < h_; ++y)
            std::memcpy(topDown_.data() + std::size_t(y) * row,
                        pixels_.data() + std::size_t(h_ - 1 - y) * row, row);
        // Starts at byte 3, the first alpha, and overwrites whatever blending left there.
        for (std::size_t i = 3; i < topDown_.size(); i += 4)
            topDown_[i] = 255;
        // The reference points to a member that the next Frame call overwrites, so a caller who
        // wants to keep the picture must copy it.
        return topDown_;
    }

    // Added up while planning, not while drawing, so it doesn't grow with the number of frames.
    [[nodiscard]] long triangles() const { return triangles_; }

  private:
    struct UIDraw {
        int kind = 0;
        GLuint texture = 0;
        GLint scissor[4] = {0, 0, 0, 0};  // width 0: none
        GLsizei first = 0, count = 0;
    };

    // Draws one planned mesh, setting its complete state each time: program, uniforms, texture and
    // vertex array. No draw therefore depends on what an earlier one left, apart from the blend
    // and depth state that Frame controls. The light is passed in because the room and the content
    // are lit differently.
    void Issue(const Draw& d, const Pass& p, const Light& l) {
        const MeshProgram& g = programs_[std::size_t(d.program)];
        glUseProgram(g.id);
        // GL_FALSE means the numbers go over as stored, column by column, so Draw's arrays must be
        // filled in that order.
        glUniformMatrix4fv(g.model, 1, GL_FALSE, d.model.data());
        glUniformMatrix4fv(g.viewProjection, 1, GL_FALSE, p.viewProjection.data());
        glUniformMatrix3fv(g.normalMatrix, 1, GL_FALSE, d.normal.data());
        glUniform4fv(g.st, 1, d.st);
        glUniform4fv(g.color, 1, d.color);
        glUniform3fv(g.lightDir, 1, l.dir);
        glUniform3fv(g.lightColor, 1, l.color);
        glUniform3fv(g.ambient, 1, l.ambient);
        glUniform3fv(g.eye, 1, p.eye);
        glUniform1i(g.tex, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, d.texture);
        glBindVertexArray(d.vao);
        glDrawElements(GL_TRIANGLES, d.count, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(std::size_t(d.first) * 4));
    }

    // Makes two targets of the frame's size: a multisampled one to draw into and a single-sample
    // one to resolve to and read from. Needs w_ and h_ set.
    void Framebuffers() {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // Asking for more samples than the driver allows would be a GL error and leave the
        // renderbuffers without storage.
        const int samples = std::min(kSamples, int(maxSamples));
        glGenTextures(1, &color_);
        glBindTexture(GL_TEXTURE_2D, color_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w_, h_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
        glGenRenderbuffers(1, &msColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w_, h_);
        glGenRenderbuffers(1, &msDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w_, h_);
        glGenFramebuffers(1, &msFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  msDepth_);
    }

    // Top-down RGBA rows (`flip`: turned bottom-up, so uv (0, 0) is the picture's bottom left).
    GLuint Texture(int w, int h, const std::vector<std::uint8_t>& px, bool mipmaps,
                   bool flip = true) {
        // px must hold w * h * 4 bytes. For h = 4 with `flip`, row 0 is taken from row 3, because
        // GL treats the first uploaded row as v = 0.
        std::vector<std::uint8_t> rows(px.size());
        const std::size_t row = std::size_t(w) * 4;
        for (int y = 0; y < h; ++y)
            std::memcpy(rows.data() + std::size_t(y) * row,
                        px.data() + std::size_t(flip ? h - 1 - y : y) * row, row);
        GLuint t = 0;
        glGenTextures(1, &t);
        textures_.push_back(t);
        glBindTexture(GL_TEXTURE_2D, t);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        // The filter must fit what was uploaded: a mipmap filter on a texture with only its base
        // level leaves it incomplete, and it would not sample properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mipmaps ? GL_LINEAR : GL_NEAREST);
        // Repeat is needed by the floor, whose texture coordinates run well past 1.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        return t;
    }

    // Uploads a picture on first use and returns the same texture after that, so a picture shared
    // by several draws is uploaded once. Null gives the white pixel.
    GLuint TextureOf(const Texture2D* t) {
        if (!t) return white_;
        auto [it, added] = byTexture_.try_emplace(t);
        if (added) it->second = Texture(t->width(), t->height(), t->pixels(), true);
        return it->second;
    }

    // Uploads a mesh on first use and returns the cached entry later. The key is the mesh's
    // address, so a mesh must outlive the plan or a new one at the same address would be taken for
    // it. Entries of a std::map don't move, so the reference survives later inserts.
    const BareMesh& MeshOf(const Mesh& m) {
        auto [it, added] = meshes_.try_emplace(&m);
        BareMesh& b = it->second;
        if (!added) return b;
        std::vector<float> v;
        for (std::size_t i = 0; i < m.vertices.size(); ++i) {
            // Missing normals point up and missing texture coordinates are zero, so each vertex
            // fills the same eight floats.
            const Vector3 n = i < m.normals.size() ? m.normals[i] : Vector3::up();
            const Vector2 uv = i < m.uv.size() ? m.uv[i] : Vector2{0, 0};
            v.insert(v.end(), {m.vertices[i].x, m.vertices[i].y, m.vertices[i].z, n.x, n.y, n.z,
                               uv.x, uv.y});
        }
        std::vector<std::uint32_t> idx;
        for (const auto& s : m.subMeshes) {
            // Records the start before appending: submeshes of 6 and 9 indices become (0, 6) and
            // (6, 9).
            b.ranges.emplace_back(GLsizei(idx.size()), GLsizei(s.size()));
            idx.insert(idx.end(), s.begin(), s.end());
        }
        glGenVertexArrays(1, &b.vao);
        vaos_.push_back(b.vao);
        GLuint bufs[2];
        glGenBuffers(2, bufs);
        buffers_.insert(buffers_.end(), bufs, bufs + 2);
        // Bound before the buffers so that the vertex array remembers the index buffer; Issue then
        // needs only this one bind.
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ARRAY_BUFFER, bufs[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * 4), v.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, bufs[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(),
                     GL_STATIC_DRAW);
        for (GLuint a = 0; a < 3; ++a)
            glEnableVertexAttribArray(a);
        // Eight 4-byte floats make 32 bytes per vertex: position at 0, normal at 12 and texture
        // coordinates at 24.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(24));
        // Unbound so that a later element buffer bind can't replace this mesh's indices.
        glBindVertexArray(0);
        return b;
    }

    // Works out one draw completely, uploading the mesh if needed and adding to the triangle
    // count. subMesh must be a valid index into the mesh's submeshes, and `program` picks the
    // shader mode. The result is opaque until the caller sets `blended`.
    Draw DrawOf(const Mesh& mesh, int subMesh, const Matrix4x4& world, int program, const Color& c,
                Vector2 scale, Vector2 offset, GLuint texture) {
        Draw d;
        const BareMesh& b = MeshOf(mesh);
        d.program = program;
        d.vao = b.vao;
        d.first = b.ranges[std::size_t(subMesh)].first;
        d.count = b.ranges[std::size_t(subMesh)].second;
        triangles_ += d.count / 3;
        d.texture = texture;
        std::copy(world.m.begin(), world.m.end(), d.model.begin());
        // The inverse transpose keeps normals perpendicular under uneven scaling. With x scaled by
        // 4, the tangent (1, -1) becomes (4, -1) and the normal (1, 1) becomes (0.25, 1), whose
        // dot product is still 0. The shader restores the length.
        const Matrix4x4 n = world.inverse().transpose();
        d.normal = {n(0, 0), n(1, 0), n(2, 0), n(0, 1), n(1, 1),
                    n(2, 1), n(0, 2), n(1, 2), n(2, 2)};
        const float st[4] = {scale.x, scale.y, offset.x, offset.y};
        const float color[4] = {c.r, c.g, c.b, c.a};
        std::copy(st, st + 4, d.st);
        std::copy(color, color + 4, d.color);
        return d;
    }

    // The frame's draw list turned into GL objects and uniforms once.
    void Plan(const render::FrameDescription& f) {
        // Only the first directional light is used; the break skips any further ones.
        for (const auto& l : f.lights)
            if (l.type == LightType::Directional) {
                const Vector3 d = l.direction.normalized();
                const Color c = l.color * l.intensity;
                light_.dir[0] = d.x, light_.dir[1] = d.y, light_.dir[2] = d.z;
                light_.color[0] = c.r, light_.color[1] = c.g, light_.color[2] = c.b;
                break;
            }
        light_.ambient[0] = f.ambientLight.r, light_.ambient[1] = f.ambientLight.g;
        light_.ambient[2] = f.ambientLight.b;

        // A unit square lying flat and facing up, scaled to size by each draw that uses it. Its
        // winding doesn't matter, since Frame turns culling off.
        auto flat = std::make_shared<Mesh>();
        flat->vertices = {{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}};
        flat->normals.assign(4, Vector3::up());
        flat->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        flat->subMeshes = {{0, 1, 2, 0, 2, 3}};
        auto ring = std::make_shared<Mesh>();
        // Each step adds an inner vertex at radius 0.1 and an outer one at 0.14, so inner vertices
        // have even indices and outer ones odd.
        for (int i = 0; i < 48; ++i) {
            const float a = 2.0f * 3.14159265f * float(i) / 48;
            ring->vertices.insert(ring->vertices.end(),
                                  {{0.1f * std::cos(a), 0, 0.1f * std::sin(a)},
                                   {0.14f * std::cos(a), 0, 0.14f * std::sin(a)}});
            ring->normals.insert(ring->normals.end(), {Vector3::up(), Vector3::up()});
            ring->uv.insert(ring->uv.end(), {{0, 0}, {1, 1}});
        }
        ring->subMeshes.emplace_back();
        for (std::uint32_t i = 0; i < 48; ++i) {
            // The modulo closes the ring: for i = 47, a is 94 and b is 0, which joins the last
            // pair to the first.
            const std::uint32_t a = 2 * i, b = 2 * ((i + 1) % 48);
            ring->subMeshes[0].insert(ring->subMeshes[0].end(), {a, a + 1, b + 1, a, b + 1, b});
        }
        // Keeps both shapes alive as members, because meshes_ refers to them by address.
        shapes_ = {flat, ring};
        std::vector<std::uint8_t> tiles(32 * 32 * 4);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Squares of 16 pixels in a 32 pixel picture, so one repeat holds a 2 x 2 checker.
                const bool light = (x / 16 + y / 16) % 2 == 0;
                std::uint8_t* p = &tiles[std::size_t(y * 32 + x) * 4];
                p[0] = light ? 150 : 118, p[1] = light ? 138 : 106, p[2] = light ? 122 : 92;
                p[3] = 255;
            }
        const GLuint tileTexture = Texture(32, 32, tiles, true);

        for (const auto& camera : f.cameras) {
            if (camera.targetTexture >= 0) continue;  // the viewing scene has none
            Pass p;
            Rect r = camera.viewport;
            // An empty viewport stands for the whole frame.
            if (r.width <= 0 || r.height <= 0) r = Rect(0, 0, float(w_), float(h_));
            p.viewport[0] = int(std::lround(r.x)), p.viewport[1] = int(std::lround(r.y));
            p.viewport[2] = int(std::lround(r.width)), p.viewport[3] = int(std::lround(r.height));
            // A skybox camera is cleared with its plain colour here, just like a solid one.
            p.clearColor = camera.clear == render::ClearMode::Skybox ||
                           camera.clear == render::ClearMode::SolidColor;
            p.clearDepth = camera.clear != render::ClearMode::Nothing;
            const Color& c = camera.clearColor;
            p.clear[0] = c.r, p.clear[1] = c.g, p.clear[2] = c.b, p.clear[3] = c.a;
            const Matrix4x4 vp = camera.projection * camera.view;
            std::copy(vp.m.begin(), vp.m.end(), p.viewProjection.begin());
            // The inverse of the view matrix takes the camera's own origin back to its place in
            // the world.
            const Vector3 eye = camera.view.inverse().MultiplyPoint3x4(Vector3::zero());
            p.eye[0] = eye.x, p.eye[1] = eye.y, p.eye[2] = eye.z;

            if (camera.drawsARBackground && f.ar) {
                const auto& ar = *f.ar;
                const Matrix4x4 arVp = ar.projection * ar.view;
                // The room's draws carry the device camera's matrix in their own pass.
                Pass room = p;
                std::copy(arVp.m.begin(), arVp.m.end(), room.viewProjection.begin());
                for (const auto& plane : ar.roomPlanes) {
                    // Up within about 26 degrees of vertical counts as floor. A floor gets the
                    // tiles, repeated once per unit of its size (4 x 3 gives 4 by 3 repeats);
                    // other planes get a plain off-white.
                    const bool floor = plane.pose.up().y > 0.9f;
                    room.background.push_back(DrawOf(
                        *flat, 0,
                        Matrix4x4::TRS(plane.pose.position, plane.pose.rotation,
                                       {plane.size.x, 1, plane.size.y}),
                        0, floor ? Color::white() : Color{0.82f, 0.8f, 0.75f, 1},
                        floor ? plane.size : Vector2{1, 1}, {0, 0}, floor ? tileTexture : white_));
                }
                for (const auto& image : ar.roomImages) {
                    // Cached by file path, so a picture hung twice is decoded once. The map also
                    // keeps it alive, which byTexture_ needs because it refers to it by address. A
                    // picture that can't be read stays null and is drawn as a white square.
                    auto& picture = pictures_[image.picture];
                    if (!picture) {
                        std::ifstream in(image.picture, std::ios::binary);
                        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                                        std::istreambuf_iterator<char>());
                        if (auto decoded = ImageConversion::Decode(bytes, 4096)) picture = *decoded;
                    }
                    // Height over width: an 800 x 600 picture gives 0.75, so at a width of 0.4 it
                    // is 0.3 high. The image is also raised 0.002 along its normal, so it doesn't
                    // fight for depth with the surface behind it.
                    const float aspect = picture && picture->width() > 0
                                             ? float(picture->height()) / float(picture->width())
                                             : 1.0f;
                    room.background.push_back(DrawOf(
                        *flat, 0,
                        Matrix4x4::TRS(image.pose.position + image.pose.up() * 0.002f,
                                       image.pose.rotation, {image.width, 1, image.width * aspect}),
                        0, Color::white(), {1, 1}, {0, 0}, TextureOf(picture.get())));
                }
                for (const auto& plane : ar.detectedPlanes) {
                    Draw d =
                        DrawOf(*flat, 0,
                               Matrix4x4::TRS(plane.pose.position + plane.pose.up() * 0.002f,
                                              plane.pose.rotation, {plane.size.x, 1, plane.size.y}),
                               1, {1, 1, 1, 0.25f}, {1, 1}, {0, 0}, white_);
                    // Helpers are added after the solid planes and images, as the background list
                    // requires.
                    d.blended = true;
                    room.background.push_back(d);
                }
                if (ar.placementMarker) {
                    const Pose& m = *ar.placementMarker;
                    // Raised 0.004, above the 0.002 of the detected planes, and added last so that
                    // it shows on top of them.
                    Draw d = DrawOf(
                        *ring, 0,
                        Matrix4x4::TRS(m.position + m.up() * 0.004f, m.rotation, Vector3::one()), 1,
                        {1, 1, 1, 0.9f}, {1, 1}, {0, 0}, white_);
                    d.blended = true;
                    room.background.push_back(d);
                }
                // Pushed before the camera's own pass, so that the content is drawn over the room.
                passes_.push_back(room);
                // Clearing again would erase the room just drawn. The content still starts with
                // empty depth, because Frame clears it after a background.
                p.clearColor = p.clearDepth = false;  // the room's pass cleared
            }
            for (std::uint32_t index : camera.items) {
                const auto& item = f.items[index];
                const auto& mesh = f.meshOf(item);
                const auto& m = f.materialOf(item);
                // An item is drawn when the mask has its layer's bit: layer 5 needs bit 5. The
                // cast to unsigned makes the shift well defined for a mask such as -1, which lets
                // all layers through.
                if (!mesh.mesh || !((unsigned(camera.cullingMask) >> item.layer) & 1u)) continue;
                // rfind with position 0 can match only at the start, so this is a prefix test.
                const bool preview = m.shader.rfind("Preview", 0) == 0;
                // Preview wins over the lit flag, and such draws also go to the blended list
                // whatever their blend mode, because mode 2 lowers their alpha.
                const int program = preview ? 2 : m.lit ? 0 : 1;
                Draw d = DrawOf(*mesh.mesh, item.subMesh, item.world, program, m.color,
                                m.mainTextureScale, m.mainTextureOffset,
                                TextureOf(m.mainTexture.texture.get()));
                (preview || m.blend == render::BlendMode::Transparent ? p.blended : p.opaque)
                    .push_back(d);
            }
            passes_.push_back(p);
        }

        // The UI: its quads made once by the engine's batch builder (CPU work a bare program
        // would do in its own way), its pictures and glyph pages uploaded once.
        render::FontSet fonts;
        render::UIBatchBuilder builder(&fonts);
        builder.AddCanvases(f.canvases);
        const auto& g = builder.geometry();
        // Copied into members because the builder and its geometry are gone when Plan returns,
        // while Frame uploads these lists every time.
        ui_vertices_ = g.vertices;
        ui_indices_ = g.indices;
        // From page number to GL texture. A new entry starts at 0, which is never a texture name,
        // so 0 means not uploaded yet.
        std::map<int, GLuint> pages;
        for (const auto& batch : g.batches) {
            UIDraw d;
            d.first = GLsizei(batch.firstIndex), d.count = GLsizei(batch.indexCount);
            triangles_ += d.count / 3;
            // Kind 0 with the white pixel is the fallback, which also serves glyph batches when
            // there is no atlas.
            d.texture = white_;
            if (batch.kind == render::UITextureKind::Texture) {
                d.kind = 1;
                d.texture = TextureOf(batch.texture.texture.get());
            } else if (batch.kind == render::UITextureKind::Glyphs && g.atlas) {
                d.kind = 2;
                auto& page = pages[batch.page];
                if (!page) {
                    const auto& source = g.atlas->pages()[std::size_t(batch.page)];
                    glGenTextures(1, &page);
                    textures_.push_back(page);
                    glBindTexture(GL_TEXTURE_2D, page);
                    // Glyph pages have one byte per pixel. With the default alignment of 4, a row
                    // of 5 pixels would be read as 8 bytes and the page would come out skewed.
                    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, source.width, source.height, 0, GL_RED,
                                 GL_UNSIGNED_BYTE, source.pixels.data());
                    // The default filter expects mipmaps, which these pages don't have, so a plain
                    // one has to be set.
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                }
                d.texture = page;
            }
            if (batch.clip) {
                const Rect& c = *batch.clip;
                // Rounded outwards and cut to the screen, so partly covered pixels stay in: a clip
                // from x = 10.3 to 20.2 becomes 10 to 21, a width of 11.
                const int x0 = std::max(0, int(std::floor(c.x))),
                          y0 = std::max(0, int(std::floor(c.y)));
                const int x1 = std::min(w_, int(std::ceil(c.xMax()))),
                          y1 = std::min(h_, int(std::ceil(c.yMax())));
                // A batch clipped to nothing has to be dropped here, because a scissor width of 0
                // means no clipping and would show it in full.
                if (x1 <= x0 || y1 <= y0) continue;
                d.scissor[0] = x0, d.scissor[1] = y0, d.scissor[2] = x1 - x0,
                d.scissor[3] = y1 - y0;
            }
            uiDraws_.push_back(d);
        }
        glGenVertexArrays(1, &uiVao_);
        vaos_.push_back(uiVao_);
        GLuint bufs[2];
        glGenBuffers(2, bufs);
        buffers_.insert(buffers_.end(), bufs, bufs + 2);
        uiVertices_ = bufs[0];
        // Only the layout and the buffer names are recorded now. The buffers are still empty, and
        // Frame fills them each time without having to set the layout again.
        glBindVertexArray(uiVao_);
        glBindBuffer(GL_ARRAY_BUFFER, bufs[0]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, bufs[1]);
        // Taken from the struct, so it follows the engine's vertex layout. The offsets below name
        // the first float of position, texture coordinates and colour, and the floats of each must
        // lie side by side.
        const GLsizei stride = sizeof(render::UIVertex);
        for (GLuint a = 0; a < 3; ++a)
            glEnableVertexAttribArray(a);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(render::UIVertex, x)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(render::UIVertex, u)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(render::UIVertex, r)));
        glBindVertexArray(0);
        // Blend factors stay set in the context. Frame sets them again only for a pass with a
        // background, so passes without one and the UI count on this call.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    int w_ = 0, h_ = 0;
    // The ms names are the multisampled target that gets drawn into; fbo_ with color_ is the
    // single-sample one that is read back.
    GLuint msFbo_ = 0, msColor_ = 0, msDepth_ = 0, fbo_ = 0, color_ = 0;
    std::vector<MeshProgram> programs_;
    GLuint ui_ = 0, uiVao_ = 0, uiVertices_ = 0, white_ = 0;
    GLint uiScreen_ = -1, uiFlip_ = -1, uiKind_ = -1, uiTex_ = -1;
    Light light_;
    std::vector<Pass> passes_;
    std::vector<UIDraw> uiDraws_;
    std::vector<render::UIVertex> ui_vertices_;
    std::vector<std::uint32_t> ui_indices_;
    std::vector<std::shared_ptr<Mesh>> shapes_;
    std::map<const Mesh*, BareMesh> meshes_;
    std::map<const Texture2D*, GLuint> byTexture_;
    std::map<std::string, std::shared_ptr<Texture2D>> pictures_;
    // Every texture, buffer and vertex array made while planning is listed here for the
    // destructor. The caches above hold the same names but don't own them.
    std::vector<GLuint> textures_, buffers_, vaos_;
    // pixels_ is the read-back as GL gives it, bottom row first; topDown_ is the turned, opaque
    // copy that Frame returns.
    std::vector<std::uint8_t> pixels_, topDown_;
    long triangles_ = 0;
};

void BM_BareOpenGL(benchmark::State& state) {
    std::string error;
    const auto* frame = RecordedFrame(error);
    if (!frame) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Set up and planned before the timed loop, and freed when the benchmark returns, so each
    // repetition starts afresh.
    Bare bare;
    if (!bare.Start(*frame, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 5; ++i)
        bare.Frame();
    for (auto _ : state)
        benchmark::DoNotOptimize(bare.Frame().data());
    state.counters["triangles"] = double(bare.triangles());
    // One more untimed frame, copied because Frame returns a reference to its own buffer.
    LastPicture(false) = bare.Frame();
}

// Five runs each: the machine is shared, and the mean steadies the ratio.
BENCHMARK(BM_EngineDevice)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
// Wall time is used because a frame spends time waiting for the GPU or in driver threads, which
// this thread's CPU time would miss.
BENCHMARK(BM_BareOpenGL)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    // The two sides' repetitions in random order, so a busy spell of the machine does not
    // fall on one side only.
    std::vector<char*> args(argv, argv + argc);
    // Must be a named string that outlives the run, since args keeps only a pointer into it.
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    // Placed right after the program name, ahead of the caller's own arguments.
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    return bench::RunWithSummary(count, args.data(), [](const bench::Times& t) {
        // The mean of the repetitions, or the single run when told to repeat less.
        auto ms = [&](const std::string& name) {
            const double mean = bench::TimeOf(t, name);
            // Falls back to the name with the suffix that UseRealTime adds to a run.
            return mean > 0 ? mean : bench::TimeOf(t, name + "/real_time");  // ms
        };
        const double device = ms("BM_EngineDevice"), bare = ms("BM_BareOpenGL");
        // Without both times there is nothing to compare, for example when a filter left one
        // benchmark out. This also keeps the division below from having a zero divisor.
        if (device <= 0 || bare <= 0) return;
        // Above 1 means the engine is slower: 11 ms against 10 ms gives 1.1 and meets the goal,
        // while 12 ms gives 1.2 and misses it.
        const double ratio = device / bare;
        std::printf(
            "the viewing scene's frame at 1080 x 1920, 4x, read back: engine device %.2f ms, bare "
            "OpenGL %.2f ms; device / bare: %.3fx (goal at most 1.15x): %s\n",
            device, bare, ratio, ratio <= 1.15 ? "met" : "missed");
        // A bare program that drew less would be cheaper for the wrong reason.
        const double differing = DifferingShare(LastPicture(true), LastPicture(false));
        // Fewer than 0.5% differing pixels pass as the same frame. The verdict is only printed and
        // doesn't change the ratio.
        std::printf("the two pictures: %.3f%% of pixels differ by more than 16 (%s)\n",
                    differing * 100, differing < 0.005 ? "the same frame" : "NOT the same frame");
        // VELMORA_BENCH_FRAME=FILE keeps the bare program's picture, to look at.
        if (const char* file = std::getenv("VELMORA_BENCH_FRAME"); file && differing < 1) {
            Texture2D picture(bench::viewing::kScreenWidth, bench::viewing::kScreenHeight);
            picture.pixels() = LastPicture(false);
            bench::viewing::Write(file, ImageConversion::EncodeToPNG(picture));
        }
    });
}
