/*
 * Turns a frame description into OpenGL draws. Init builds the built-in shapes and the shaders and
 * must succeed before Draw. Draw readies the render textures, runs one pass per camera, lays the
 * canvases over the result and resolves it; Present then copies that frame to the default
 * framebuffer. Render targets and room pictures are kept between frames, and meshes and textures
 * go through the shared GPU cache. The passes hand OpenGL state on to each other, so each puts
 * back the depth writes, blending and scissor it changed.
 */
#include "gl/FrameRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string_view>

#include "engine/assets/ImageConversion.h"

namespace engine::gl {

namespace {

// A layer outside 0 to 31 is in no mask, which also keeps the shift defined. Mask 5 (binary 101)
// admits layers 0 and 2 but not 1.
bool InMask(int mask, int layer) {
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u) != 0;
}

// The upper 3 x 3 of the inverse transpose, column by column, for normals under any scale.
std::array<float, 9> NormalMatrix(const Matrix4x4& world) {
    Matrix4x4 n = world.inverse().transpose();
    // Listed down each column, the layout glUniformMatrix3fv takes when its transpose argument is
    // GL_FALSE.
    return {n(0, 0), n(1, 0), n(2, 0), n(0, 1), n(1, 1), n(2, 1), n(0, 2), n(1, 2), n(2, 2)};
}

// The name prefix is tested first, so a shader whose name starts with Preview ignores the
// material's lit flag.
ShaderKind KindOf(const render::MaterialEntry& m) {
    if (std::string_view(m.shader).substr(0, 7) == "Preview") return ShaderKind::Preview;
    return m.lit ? ShaderKind::Lit : ShaderKind::Unlit;
}

// Picks the list an item goes into in DrawPass. Preview materials blend whatever their blend mode
// says.
bool Blended(const render::MaterialEntry& m) {
    return m.blend == render::BlendMode::Transparent || KindOf(m) == ShaderKind::Preview;
}

}  // namespace

// The shapes and the floor texture are made here as ordinary assets; the cache supplies their GPU
// copies when they are drawn. A failure of the UI pass or of the shaders is passed to the caller.
Result<void> FrameRenderer::Init() {
    flat_ = std::make_shared<Mesh>();
    // Sides of exactly 1 let callers give a plane's size in metres as the scale of its world
    // matrix.
    flat_->vertices = {{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}};
    flat_->normals.assign(4, Vector3::up());
    flat_->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    flat_->subMeshes = {{0, 1, 2, 0, 2, 3}};
    // A flat ring of 10 to 14 cm, the placement marker's shape.
    ring_ = std::make_shared<Mesh>();
    constexpr int kSegments = 48;
    // Each step adds an inner vertex at index 2i and an outer one at 2i + 1, 96 vertices in all.
    for (int i = 0; i < kSegments; ++i) {
        const float a = 2.0f * 3.14159265f * float(i) / kSegments;
        const float c = std::cos(a), s = std::sin(a);
        ring_->vertices.insert(ring_->vertices.end(),
                               {{0.1f * c, 0, 0.1f * s}, {0.14f * c, 0, 0.14f * s}});
        ring_->normals.insert(ring_->normals.end(), {Vector3::up(), Vector3::up()});
        ring_->uv.insert(ring_->uv.end(), {{0, 0}, {1, 1}});
    }
    ring_->subMeshes.emplace_back();
    for (std::uint32_t i = 0; i < kSegments; ++i) {
        // The modulo closes the ring: for i = 47, a is 94 and b is 0, so the last two triangles
        // are 94, 95, 1 and 94, 1, 0.
        const std::uint32_t a = 2 * i, b = 2 * ((i + 1) % kSegments);
        ring_->subMeshes[0].insert(ring_->subMeshes[0].end(), {a, a + 1, b + 1, a, b + 1, b});
    }
    // Floor tiles of 0.5 m in two tones, so the floor reads as a floor in the camera picture;
    // 64 texels a tile keep their edges sharp near the camera (mipmaps serve the distance).
    constexpr int kTile = 64;
    // Two by two tiles, so one copy of the texture stands for a square metre of floor.
    floorTiles_ = std::make_shared<Texture2D>(2 * kTile, 2 * kTile);
    auto& px = floorTiles_->pixels();
    for (int y = 0; y < 2 * kTile; ++y)
        for (int x = 0; x < 2 * kTile; ++x) {
            // Integer division gives the tile's column and row. Texel (70, 10) lies in tile (1,
            // 0), an odd sum and so dark; (70, 70) lies in (1, 1) and is light.
            const bool light = (x / kTile + y / kTile) % 2 == 0;
            const std::uint8_t tone[3] = {static_cast<std::uint8_t>(light ? 150 : 118),
                                          static_cast<std::uint8_t>(light ? 138 : 106),
                                          static_cast<std::uint8_t>(light ? 122 : 92)};
            // Four bytes a texel, row after row: texel (1, 1) starts at byte (128 + 1) * 4 = 516.
            auto* p = px.data() + (static_cast<size_t>(y) * 2 * kTile + static_cast<size_t>(x)) * 4;
            p[0] = tone[0], p[1] = tone[1], p[2] = tone[2], p[3] = 255;
        }
    if (auto ok = ui_.Init(); !ok) return ok.failure();
    return shaders_.Build();
}

// Once the frame's target reports a count, that is the answer. Before that the request is limited
// to what the driver offers: 8 asked with a maximum of 4 gives 4. A single sample is no
// multisampling, so 1 counts as 0.
int FrameRenderer::samples() const {
    if (frame_.samples() >= 0) return frame_.samples();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const int s = std::clamp(samples_, 0, static_cast<int>(maxSamples));
    return s == 1 ? 0 : s;
}

// Draw calls this itself only while the frame has no width, so a later change of screen size has
// to come through here.
Result<void> FrameRenderer::Begin(int width, int height) {
    return frame_.Ensure(width, height, samples_);
}

// Leaves the default framebuffer bound, with the frame's picture inside black bars.
void FrameRenderer::Present(int drawableWidth, int drawableHeight) const {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glClear obeys the scissor rectangle, so a leftover one would leave part of the bars
    // uncleared.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Nothing drawn yet, or a window of no size, stays at the clear; this also keeps the divisions
    // below away from zero.
    if (frame_.width() <= 0 || drawableWidth <= 0 || drawableHeight <= 0) return;
    // The frame keeps its shape: as large as the drawable allows, centred.
    const double scale =
        std::min(double(drawableWidth) / frame_.width(), double(drawableHeight) / frame_.height());
    // An 800 x 600 frame in a 1000 x 600 drawable has scale min(1.25, 1) = 1 and lands at x = 100,
    // y = 0.
    const int w = static_cast<int>(frame_.width() * scale);
    const int h = static_cast<int>(frame_.height() * scale);
    const int x = (drawableWidth - w) / 2, y = (drawableHeight - h) / 2;
    frame_.BlitTo(0, x, y, w, h);
}

// The pointer belongs to the map, so callers must not delete it.
const RenderTarget* FrameRenderer::renderTexture(std::uint64_t id) const {
    auto it = renderTextures_.find(id);
    return it == renderTextures_.end() ? nullptr : it->second.get();
}

// Goes from an index in this frame's list to the id, and from there to the target kept between
// frames. An index out of range gives null; callers then skip the camera or use a substitute
// texture.
RenderTarget* FrameRenderer::TargetOf(const render::FrameDescription& frame, int index) {
    if (index < 0 || static_cast<size_t>(index) >= frame.renderTextures.size()) return nullptr;
    auto it = renderTextures_.find(frame.renderTextures[static_cast<size_t>(index)].id);
    return it == renderTextures_.end() ? nullptr : it->second.get();
}

// Stops at the first target that cannot be made and returns that failure instead of statistics.
Result<render::FrameStatistics> FrameRenderer::Draw(const render::FrameDescription& frame) {
    render::FrameStatistics stats;
    cache_.NextFrame();
    if (frame_.width() <= 0) {
        if (auto ok = Begin(frame.screenWidth, frame.screenHeight); !ok) return ok.failure();
    }
    // All targets are readied before the first pass, since any camera may draw into one and any
    // material may sample one. Ensure gets the size and sample count of this frame's entry each
    // time.
    for (const auto& entry : frame.renderTextures) {
        auto& target = renderTextures_[entry.id];
        if (!target) target = std::make_unique<RenderTarget>();
        if (auto ok = target->Ensure(entry.width, entry.height, entry.antiAliasing); !ok)
            return Fail("render texture " + std::to_string(entry.id) + ": " + ok.error());
    }

    // The Standard material takes one directional light: the frame's first.
    Light light;
    // With no directional light the colour stays black. A direction of zero length cannot be
    // normalised, so the default, straight down, is kept.
    for (const auto& l : frame.lights)
        if (l.type == LightType::Directional) {
            if (l.direction.sqrMagnitude() > 0) light.direction = l.direction.normalized();
            light.color = l.color * l.intensity;
            break;
        }

    // The cameras come in drawing order, those filling a render texture first.
    for (const auto& camera : frame.cameras) {
        RenderTarget* target = &frame_;
        if (camera.targetTexture >= 0) {
            target = TargetOf(frame, camera.targetTexture);
            // A camera whose render texture is not found is skipped; its picture must not land in
            // the main frame.
            if (!target) continue;
            ++stats.renderTargets;
        }
        DrawPass(frame, camera, *target, light, stats);
        // Resolved at once, so that later cameras and the canvases sample the finished picture.
        // The main frame waits until the canvases are on it.
        if (target != &frame_) target->Resolve();
    }
    // The canvases over every camera, in their order.
    frame_.BindForDrawing();
    // The callback lets the UI pass look up render textures without knowing this class's map; 0
    // stands for no texture.
    ui_.Draw(
        frame, frame_.width(), frame_.height(), cache_,
        [&](int index) -> GLuint {
            const RenderTarget* t = TargetOf(frame, index);
            return t ? t->colorTexture() : 0;
        },
        stats);
    frame_.Resolve();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return stats;
}

// Draws one camera into its rectangle of the target: clear, optional AR picture, opaque items,
// then blended ones.
void FrameRenderer::DrawPass(const render::FrameDescription& frame,
                             const render::CameraEntry& camera, const RenderTarget& target,
                             const Light& light, render::FrameStatistics& stats) {
    target.BindForDrawing();
    // Pixels of the target; an empty rectangle means all of it.
    const int tw = target.width(), th = target.height();
    Rect r = camera.viewport;
    if (r.width <= 0 || r.height <= 0) r = Rect(0, 0, float(tw), float(th));
    // The edges are rounded, not the width, so neighbouring cameras meet without a gap. With a
    // split at 50.5, the left one ends at 51 and the right one starts at 51.
    const int x0 = std::clamp(static_cast<int>(std::lround(r.x)), 0, tw);
    const int y0 = std::clamp(static_cast<int>(std::lround(r.y)), 0, th);
    const int x1 = std::clamp(static_cast<int>(std::lround(r.xMax())), 0, tw);
    const int y1 = std::clamp(static_cast<int>(std::lround(r.yMax())), 0, th);
    // A rectangle wholly outside the target draws nothing and clears nothing.
    if (x1 <= x0 || y1 <= y0) return;
    glViewport(x0, y0, x1 - x0, y1 - y0);
    // A clear touches only the camera's own rectangle.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    // A skybox camera is cleared to its plain colour, like a solid one. Other modes except Nothing
    // clear depth alone and keep the colours of earlier cameras.
    GLbitfield clear = 0;
    if (camera.clear == render::ClearMode::Skybox ||
        camera.clear == render::ClearMode::SolidColor) {
        const Color& c = camera.clearColor;
        glClearColor(c.r, c.g, c.b, c.a);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (camera.clear != render::ClearMode::Nothing) {
        // glClear leaves the depth buffer untouched while depth writes are off.
        glDepthMask(GL_TRUE);
        glClearDepth(1.0);
        clear |= GL_DEPTH_BUFFER_BIT;
    }
    if (clear) glClear(clear);

    if (camera.drawsARBackground && frame.ar) {
        DrawARBackground(*frame.ar, stats);
        // The picture lies behind everything, as a camera feed would.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    const Matrix4x4 viewProjection = camera.projection * camera.view;
    // The inverse view matrix takes camera space to world space, so the origin maps to where the
    // camera stands.
    const Vector3 cameraPosition = camera.view.inverse().MultiplyPoint3x4(Vector3::zero());
    // Content comes with either winding (mirrored transforms, imported meshes): both sides of
    // every triangle are drawn.
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    // The camera's list is in drawing order (opaque queues, then the transparent ones from the
    // farthest); opaque items go first whatever the list says, so blending sees them.
    std::vector<const render::DrawItem*> opaque, blended;
    // The indices are checked before meshOf and materialOf use them; an item with a bad index, no
    // mesh or a masked layer is left out without an error.
    for (uint32_t index : camera.items) {
        if (index >= frame.items.size()) continue;
        const render::DrawItem& item = frame.items[index];
        if (item.meshIndex >= frame.meshes.size() || item.materialIndex >= frame.materials.size())
            continue;
        if (!frame.meshOf(item).mesh || !InMask(camera.cullingMask, item.layer)) continue;
        (Blended(frame.materialOf(item)) ? blended : opaque).push_back(&item);
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const auto* item : opaque)
        DrawItem(frame, *item, viewProjection, cameraPosition, target, light, stats);
    glEnable(GL_BLEND);
    // Alpha has factors of its own so that an opaque target stays opaque: a source alpha of 0.25
    // over 1 gives 0.25 + 0.75 = 1, where the colour factors would give 0.8125.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The depth test stays on, so opaque items still hide blended ones, but blended items do not
    // hide each other.
    glDepthMask(GL_FALSE);
    for (const auto* item : blended)
        DrawItem(frame, *item, viewProjection, cameraPosition, target, light, stats);
    // Put back for the next pass, whose depth writes and clears depend on it.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

// Draws solid planes and pictures first, then the see-through overlays. DrawPass has the scissor
// on, so the clear here stays inside the camera's rectangle.
void FrameRenderer::DrawARBackground(const render::ARBackground& ar,
                                     render::FrameStatistics& stats) {
    // Beyond the room's planes: a pale backdrop, as a room's far end would look.
    constexpr Color kBackdrop{0.72f, 0.75f, 0.78f, 1};
    constexpr Color kWall{0.82f, 0.8f, 0.75f, 1};
    constexpr Color kLight{0.75f, 0.75f, 0.72f, 1};
    constexpr Color kAmbient{0.4f, 0.4f, 0.42f, 1};
    const Vector3 lightDirection = Vector3(0.3f, -1, 0.45f).normalized();
    glClearColor(kBackdrop.r, kBackdrop.g, kBackdrop.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    const Matrix4x4 viewProjection = ar.projection * ar.view;
    const GLuint tiles = cache_.Texture(floorTiles_->GetInstanceID(), 0, *floorTiles_);
    const GLuint white = cache_.White();
    for (const auto& plane : ar.roomPlanes) {
        const Matrix4x4 world = Matrix4x4::TRS(plane.pose.position, plane.pose.rotation,
                                               {plane.size.x, 1, plane.size.y});
        // True for planes whose up direction is within about 26 degrees of vertical. A ceiling
        // facing down has a negative y and is coloured as a wall.
        const bool floor = plane.pose.up().y > 0.9f;
        // The floor's size doubles as its texture scale: a 4 x 3 m floor spans 4 by 3 copies of
        // the tile texture, which keeps tiles at 0.5 m.
        DrawFlat(*flat_, world, viewProjection, ShaderKind::Lit, floor ? Color::white() : kWall,
                 floor ? plane.size : Vector2{1, 1}, floor ? tiles : white, lightDirection, kLight,
                 kAmbient, stats);
    }
    // The printed pictures, a hair in front of the surface they hang on.
    for (const auto& image : ar.roomImages) {
        // The entry is made, still null, before the file is read. A file that fails is therefore
        // not tried again every frame.
        auto [it, added] = roomPictures_.try_emplace(image.picture);
        if (added) {
            std::ifstream in(image.picture, std::ios::binary);
            std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                            std::istreambuf_iterator<char>());
            // A picture that does not read shows as a blank sheet of its width.
            auto decoded = ImageConversion::Decode(bytes, 4096);
            if (decoded) it->second = *decoded;
        }
        const Texture2D* picture = it->second.get();
        // A 600 x 400 picture has aspect 2/3, so at a width of 0.3 m it hangs 0.2 m high. Without
        // a picture the sheet is square.
        const float aspect = picture && picture->width() > 0
                                 ? float(picture->height()) / float(picture->width())
                                 : 1.0f;
        // The 2 mm lift along the surface's normal avoids flicker from two surfaces at equal
        // depth.
        const Matrix4x4 world =
            Matrix4x4::TRS(image.pose.position + image.pose.up() * 0.002f, image.pose.rotation,
                           {image.width, 1, image.width * aspect});
        const GLuint texture =
            picture ? cache_.Texture(picture->GetInstanceID(), 0, *picture) : white;
        DrawFlat(*flat_, world, viewProjection, ShaderKind::Lit, Color::white(), {1, 1}, texture,
                 lightDirection, kLight, kAmbient, stats);
    }
    // The session's detected planes, see-through over the picture.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The overlays test against the room's depth but write none, so overlapping planes all show.
    glDepthMask(GL_FALSE);
    for (const auto& plane : ar.detectedPlanes) {
        Matrix4x4 world = Matrix4x4::TRS(plane.pose.position + plane.pose.up() * 0.002f,
                                         plane.pose.rotation, {plane.size.x, 1, plane.size.y});
        DrawFlat(*flat_, world, viewProjection, ShaderKind::Unlit, {1, 1, 1, 0.25f}, {1, 1}, white,
                 lightDirection, kLight, kAmbient, stats);
    }
    if (ar.placementMarker) {
        const Pose& m = *ar.placementMarker;
        // The ring's vertices are already in metres, hence the scale of one. It comes last and
        // blends over the detected planes.
        Matrix4x4 world = Matrix4x4::TRS(m.position + m.up() * 0.004f, m.rotation, Vector3::one());
        DrawFlat(*ring_, world, viewProjection, ShaderKind::Unlit, {1, 1, 1, 0.9f}, {1, 1}, white,
                 lightDirection, kLight, kAmbient, stats);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Draws one built-in shape with the values given, for the AR picture, which has no material
// entries.
void FrameRenderer::DrawFlat(const Mesh& shape, const Matrix4x4& world,
                             const Matrix4x4& viewProjection, ShaderKind kind, const Color& color,
                             const Vector2& uvScale, GLuint texture, const Vector3& lightDirection,
                             const Color& lightColor, const Color& ambient,
                             render::FrameStatistics& stats) {
    // Version 0 throughout, since the built-in shapes do not change after Init.
    const GpuMesh& mesh = cache_.Mesh(shape.GetInstanceID(), 0, shape);
    const Program& p = shaders_.get(kind);
    glUseProgram(p.id);
    glUniformMatrix4fv(p.model, 1, GL_FALSE, world.m.data());
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, viewProjection.m.data());
    const auto normal = NormalMatrix(world);
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, normal.data());
    glUniform4f(p.color, color.r, color.g, color.b, color.a);
    glUniform4f(p.mainTexST, uvScale.x, uvScale.y, 0, 0);
    glUniform3f(p.lightDirection, lightDirection.x, lightDirection.y, lightDirection.z);
    glUniform3f(p.lightColor, lightColor.r, lightColor.g, lightColor.b);
    glUniform3f(p.ambient, ambient.r, ambient.g, ambient.b);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(p.mainTex, 0);
    glBindVertexArray(mesh.vao);
    // These shapes have a single sub-mesh, so drawing starts at the first index.
    glDrawElements(GL_TRIANGLES, mesh.subMeshes[0].count, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    ++stats.drawCalls;
    stats.triangles += mesh.subMeshes[0].count / 3;
}

// Draws one sub-mesh with its material. DrawPass has already checked the item's indices and set
// blending and depth.
void FrameRenderer::DrawItem(const render::FrameDescription& frame, const render::DrawItem& item,
                             const Matrix4x4& viewProjection, const Vector3& cameraPosition,
                             const RenderTarget& target, const Light& light,
                             render::FrameStatistics& stats) {
    const render::MeshEntry& entry = frame.meshOf(item);
    // Id and version together name the mesh's contents, so a changed mesh must come with a new
    // version.
    const GpuMesh& mesh = cache_.Mesh(entry.id, entry.version, *entry.mesh);
    // The range is known only from the cached mesh; a missing or empty sub-mesh is left out and
    // not counted.
    if (item.subMesh < 0 || static_cast<size_t>(item.subMesh) >= mesh.subMeshes.size()) return;
    const auto& range = mesh.subMeshes[static_cast<size_t>(item.subMesh)];
    if (range.count == 0) return;

    const render::MaterialEntry& m = frame.materialOf(item);
    const Program& p = shaders_.get(KindOf(m));
    glUseProgram(p.id);
    glUniformMatrix4fv(p.model, 1, GL_FALSE, item.world.m.data());
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, viewProjection.m.data());
    const auto normal = NormalMatrix(item.world);
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, normal.data());
    glUniform4f(p.color, m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform4f(p.mainTexST, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                m.mainTextureOffset.y);
    glUniform3f(p.lightDirection, light.direction.x, light.direction.y, light.direction.z);
    glUniform3f(p.lightColor, light.color.r, light.color.g, light.color.b);
    glUniform3f(p.ambient, frame.ambientLight.r, frame.ambientLight.g, frame.ambientLight.b);
    glUniform3f(p.cameraPosition, cameraPosition.x, cameraPosition.y, cameraPosition.z);

    // White stays in place for a material without a texture or with a render texture that cannot
    // be found.
    GLuint texture = cache_.White();
    const render::TextureRef& t = m.mainTexture;
    // A render texture takes precedence over an ordinary one.
    if (t.renderTexture >= 0) {
        // A texture being drawn into cannot be read in the same pass: white there.
        const RenderTarget* source = TargetOf(frame, t.renderTexture);
        if (source && source != &target) texture = source->colorTexture();
    } else if (t.texture) {
        texture = cache_.Texture(t.id, t.version, *t.texture);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(p.mainTex, 0);

    glBindVertexArray(mesh.vao);
    // With an index buffer bound, the last argument is a byte offset: a range starting at index 36
    // begins at byte 144.
    glDrawElements(
        GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<size_t>(range.first) * sizeof(std::uint32_t)));
    glBindVertexArray(0);
    ++stats.drawCalls;
    stats.triangles += range.count / 3;
}

}  // namespace engine::gl
