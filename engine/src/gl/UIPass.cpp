/*
 * Draws batched 2D geometry over whatever framebuffer the caller has bound, as plain colour,
 * pictures or glyphs. Init builds the program and the vertex layout once and must succeed before
 * DrawGeometry is called. DrawGeometry uploads the whole geometry, then picks a texture, sets the
 * clip and draws, batch by batch. Pictures come from the shared GpuCache or the caller's render
 * textures, while glyph pages are kept here and refreshed by version.
 */
#include "gl/UIPass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

namespace engine::gl {

namespace {

// Pixels map to clip space from -1 to 1: in a width of 800, x = 200 gives 200 / 800 * 2 - 1 =
// -0.5. Depth is constant, so order alone decides what lies on top.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;  // pixels from the lower left
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
uniform bool uFlipV;
out vec2 vUv;
out vec4 vColor;
void main() {
    // The batch counts v down from a picture's first row in memory; the device keeps pictures
    // bottom row first, so pictures (not glyph pages) are sampled at 1 - v.
    vUv = uFlipV ? vec2(aUv.x, 1.0 - aUv.y) : aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The uKind values must match those set in DrawGeometry. Glyph pages have only a red channel,
// which scales the alpha while the vertex colour supplies the rgb.
constexpr const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform int uKind;  // 0 colour, 1 picture, 2 glyph coverage
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    if (uKind == 1) fragColor = texture(uTexture, vUv) * vColor;
    else if (uKind == 2) fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
    else fragColor = vColor;
}
)";

Result<GLuint> Stage(GLenum stage, const char* source) {
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    // The log is cut to fit, with its terminator, into 512 bytes, and only its first line goes
    // into the message.
    char log[512] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    std::string line(log);
    if (auto nl = line.find('\n'); nl != std::string::npos) line.resize(nl);
    return Fail("GL: the UI shader does not compile: " + line);
}

}  // namespace

UIPass::~UIPass() {
    if (program_) glDeleteProgram(program_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    GLuint buffers[] = {vertexBuffer_, indexBuffer_};
    glDeleteBuffers(2, buffers);
    for (auto& p : pages_)
        if (p.id) glDeleteTextures(1, &p.id);
}

Result<void> UIPass::Init() {
    auto vs = Stage(GL_VERTEX_SHADER, kVertex);
    if (!vs) return vs.failure();
    auto fs = Stage(GL_FRAGMENT_SHADER, kFragment);
    if (!fs) {
        glDeleteShader(*vs);
        return fs.failure();
    }
    program_ = glCreateProgram();
    glAttachShader(program_, *vs);
    glAttachShader(program_, *fs);
    glLinkProgram(program_);
    glDeleteShader(*vs);
    glDeleteShader(*fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    // The program stays in program_ on failure and is deleted by the destructor.
    if (!ok) return Fail("GL: the UI shader does not link");
    screenSize_ = glGetUniformLocation(program_, "uScreenSize");
    kind_ = glGetUniformLocation(program_, "uKind");
    texture_ = glGetUniformLocation(program_, "uTexture");
    flipV_ = glGetUniformLocation(program_, "uFlipV");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    // With the vertex array bound, it records the index buffer and the layout, so drawing needs
    // only to bind it again. Later uploads keep the same buffer names, so these pointers remain
    // valid.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const GLsizei stride = sizeof(render::UIVertex);
    // Each attribute reads consecutive floats from the named member on: two from x, two from u and
    // four from r. Reordering UIVertex must keep each of those groups together.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(render::UIVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(render::UIVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(render::UIVertex, r)));
    glBindVertexArray(0);
    return Ok();
}

// Returns 0 for a page the atlas doesn't have, which the caller takes as a reason to skip the
// batch.
GLuint UIPass::Page(const render::GlyphAtlas& atlas, int page) {
    if (page < 0 || static_cast<size_t>(page) >= atlas.pages().size()) return 0;
    if (pages_.size() < atlas.pages().size()) pages_.resize(atlas.pages().size());
    const render::AtlasPage& source = atlas.pages()[static_cast<size_t>(page)];
    PageTexture& t = pages_[static_cast<size_t>(page)];
    if (t.id && t.version == source.version) return t.id;
    if (!t.id) glGenTextures(1, &t.id);
    t.version = source.version;
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Rows are one byte per pixel and tightly packed. With GL's default alignment of 4, a page 5
    // pixels wide would be read as 8 bytes a row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Coverage rows as they are: the batch's v counts from the first row in memory.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, source.width, source.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 source.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t.id;
}

void UIPass::DrawGeometry(const render::UIGeometry& g, int width, int height, GpuCache& cache,
                          const std::function<GLuint(int)>& renderTexture,
                          render::FrameStatistics& stats) {
    // Returns before touching any GL state when there is nothing to draw.
    if (g.batches.empty() || g.indices.empty()) return;
    glViewport(0, 0, width, height);
    // Batches are painted in list order, later ones over earlier ones, so depth must not reject
    // them; culling is off so that winding doesn't matter.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 drawn over an opaque pixel gives 0.5
    // + 1 * 0.5 = 1. With GL_SRC_ALPHA for alpha too it would be 0.75, leaving the target partly
    // transparent.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(screenSize_, float(width), float(height));
    glUniform1i(texture_, 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(g.vertices.size() * sizeof(render::UIVertex)),
                 g.vertices.data(), GL_STREAM_DRAW);
    // Goes to indexBuffer_ through the vertex array bound above, which carries that binding.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(g.indices.size() * sizeof(std::uint32_t)),
                 g.indices.data(), GL_STREAM_DRAW);
    // Chosen before the loop because the texture lookups inside may upload, and they bind on the
    // active unit.
    glActiveTexture(GL_TEXTURE0);
    for (const auto& batch : g.batches) {
        // A range past the uploaded indices would make the GPU read beyond the buffer: with 12
        // indices, a batch of 9 starting at 6 ends at 15 and is skipped. The sum is taken in
        // size_t.
        if (batch.indexCount == 0 ||
            static_cast<size_t>(batch.firstIndex) + batch.indexCount > g.indices.size())
            continue;
        int kind = 0;
        bool flip = false;
        // White is the fallback for a picture whose texture or render texture is absent, so such a
        // batch shows its plain vertex colour.
        GLuint texture = cache.White();
        if (batch.kind == render::UITextureKind::Texture) {
            kind = 1;
            flip = true;
            if (batch.texture.renderTexture >= 0) {
                if (GLuint rt = renderTexture(batch.texture.renderTexture)) texture = rt;
            } else if (batch.texture.texture) {
                texture =
                    cache.Texture(batch.texture.id, batch.texture.version, *batch.texture.texture);
            }
        } else if (batch.kind == render::UITextureKind::Glyphs) {
            if (!g.atlas) continue;
            texture = Page(*g.atlas, batch.page);
            if (!texture) continue;
            kind = 2;
        }
        glUniform1i(kind_, kind);
        glUniform1i(flipV_, flip ? 1 : 0);
        // Bound only after the lookups, since an upload in the cache or in Page changes the
        // binding.
        glBindTexture(GL_TEXTURE_2D, texture);
        if (batch.clip) {
            const Rect& c = *batch.clip;
            // Edges are rounded outwards so that partly covered pixels stay: x from 10.4 to 20.2
            // gives 10 to 21, a width of 11. The box is then limited to the target; if nothing
            // remains the batch is skipped, as glScissor rejects negative sizes. The clip counts
            // from the lower left, as glScissor does.
            const int x0 = std::max(0, static_cast<int>(std::floor(c.x)));
            const int y0 = std::max(0, static_cast<int>(std::floor(c.y)));
            const int x1 = std::min(width, static_cast<int>(std::ceil(c.xMax())));
            const int y1 = std::min(height, static_cast<int>(std::ceil(c.yMax())));
            if (x1 <= x0 || y1 <= y0) continue;
            glEnable(GL_SCISSOR_TEST);
            glScissor(x0, y0, x1 - x0, y1 - y0);
        } else {
            // Without this, an unclipped batch would inherit the box of the one before it.
            glDisable(GL_SCISSOR_TEST);
        }
        // The last argument is a byte offset into the index buffer: firstIndex 6 becomes 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<size_t>(batch.firstIndex) *
                                                     sizeof(std::uint32_t)));
        ++stats.drawCalls;
        stats.triangles += batch.indexCount / 3;
    }
    // A scissor box left on would also cut later clears and blits, RenderTarget's among them.
    // Depth testing and culling stay off, so a pass that needs them must enable them itself.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace engine::gl
