/*
 * Turns the live scene into a FrameDescription that names meshes, materials and render textures by
 * index. BuildFrame clears the description and walks the active roots with a Builder, which fills
 * the tables, draw items and lights and sets the cameras aside. AR, then cameras, then UI follow:
 * a camera entry needs the finished item list to select from and must know whether an AR
 * background exists. Video textures outlive the frame in RenderService and are dropped once a
 * frame passes without using them. Registered contributors run last, on the filled description.
 */
#include "engine/render/FrameBuilder.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "RenderService.h"
#include "engine/ar/ARSession.h"
#include "engine/ar/SimulatedARDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/math/CameraMath.h"
#include "engine/media/MediaPlayer.h"
#include "engine/media/VideoPlayer.h"
#include "engine/render/VideoPlaceholder.h"
#include "engine/ui/UIDrawList.h"

namespace engine::render {

namespace {

// What a component is to the builder, learned once per component type: a dynamic_cast per
// component of every object each frame would cost more than the rest of the walk.
enum Role : std::uint32_t {
    // One bit per role, because a component may pass several of the casts in LearnRole; Visit
    // settles such cases by the order of its tests.
    kNone = 0,
    kCamera = 1u << 0,
    kMeshRenderer = 1u << 1,
    kSkinned = 1u << 2,
    kLight = 1u << 3,
    kMeshFilter = 1u << 4,
    kVideo = 1u << 5,  // a VideoPlayer or an ApplyToMesh: its renderer shows a video
};

// Tries every cast instead of stopping at the first hit. A class derived from one of these types
// gets its base's role as well.
std::uint32_t LearnRole(const Component* c) {
    std::uint32_t r = kNone;
    if (dynamic_cast<const Camera*>(c)) r |= kCamera;
    if (dynamic_cast<const MeshRenderer*>(c)) r |= kMeshRenderer;
    if (dynamic_cast<const SkinnedMeshRenderer*>(c)) r |= kSkinned;
    if (dynamic_cast<const Light*>(c)) r |= kLight;
    if (dynamic_cast<const MeshFilter*>(c)) r |= kMeshFilter;
    if (dynamic_cast<const VideoPlayer*>(c) || dynamic_cast<const ApplyToMesh*>(c)) r |= kVideo;
    return r;
}

// A handful of component types make up a scene: a short list searched from the front beats a
// hash of the type.
std::uint32_t RoleOf(const Component* c) {
    struct Known {
        const ComponentType* type;
        std::uint32_t role;
    };
    // Shared by all builds and kept between frames, with no lock, so frames must be built on one
    // thread at a time. Types are compared by address, which needs one lasting ComponentType
    // object per type.
    static std::vector<Known> known;
    const ComponentType* type = &c->componentType();
    for (const Known& k : known)
        if (k.type == type) return k.role;
    const std::uint32_t r = LearnRole(c);
    // Types with no role are stored too; otherwise their casts would run again on each visit.
    known.push_back({type, r});
    return r;
}

// A case-sensitive substring test, so a shader name such as "Unlit/Transparent" matches both
// "Unlit" and "Transparent".
bool Contains(const std::string& s, const char* word) {
    return s.find(word) != std::string::npos;
}

// The working state of a single BuildFrame call. The tables map raw pointers to positions in the
// vectors of `out`, so a Builder must not be reused after `out` is cleared, and the scene must not
// change while it works.
struct Builder {
    FrameDescription* out = nullptr;
    std::vector<const Camera*> cameras;
    const Camera* mainCamera = nullptr;
    std::unordered_map<const RenderTexture*, int> renderTextureIndex;
    std::unordered_map<const Mesh*, uint32_t> meshIndex;
    std::unordered_map<const engine::Material*, uint32_t> materialIndex;
    // Neighbouring objects mostly share their mesh and material: the last one found is tried
    // before the tables.
    const Mesh* lastMesh = nullptr;
    uint32_t lastMeshIndex = 0;
    const engine::Material* lastMaterial = nullptr;
    uint32_t lastMaterialIndex = 0;
    int defaultMaterialIndex = -1;

    // The mesh must not be null: null would match the initial lastMesh and return index 0 with no
    // entry behind it. AddRenderer checks this before calling.
    uint32_t MeshIndexOf(const std::shared_ptr<Mesh>& mesh) {
        if (mesh.get() == lastMesh) return lastMeshIndex;
        // The size before the push is the index a new mesh will get: with three meshes listed, the
        // next becomes 3. For a mesh already in the table the proposed index is ignored and the
        // stored one stays.
        auto [it, added] =
            meshIndex.try_emplace(mesh.get(), static_cast<uint32_t>(out->meshes.size()));
        if (added) out->meshes.push_back({mesh, mesh->GetInstanceID(), mesh->version()});
        lastMesh = mesh.get();
        lastMeshIndex = it->second;
        return it->second;
    }

    // Null and dead materials share one default entry, appended at first need; until then
    // defaultMaterialIndex is -1. This test comes before the lastMaterial shortcut, so a null
    // pointer cannot match that field's initial null.
    uint32_t MaterialIndexOf(const std::shared_ptr<engine::Material>& m) {
        if (!m || !m->IsAlive()) {
            if (defaultMaterialIndex < 0) {
                defaultMaterialIndex = static_cast<int>(out->materials.size());
                out->materials.push_back(DefaultMaterial());
            }
            return static_cast<uint32_t>(defaultMaterialIndex);
        }
        if (m.get() == lastMaterial) return lastMaterialIndex;
        auto [it, added] =
            materialIndex.try_emplace(m.get(), static_cast<uint32_t>(out->materials.size()));
        // Material() may append to the render textures but not to the materials, so the index
        // proposed just above is still the position of this push.
        if (added) out->materials.push_back(Material(m));
        lastMaterial = m.get();
        lastMaterialIndex = it->second;
        return it->second;
    }

    // Returns -1 for no texture. Camera targets and sampled textures go through the same table, so
    // a material showing a camera's picture carries the same index as that camera's targetTexture.
    int RenderTextureIndexOf(const std::shared_ptr<RenderTexture>& rt) {
        if (!rt) return -1;
        auto it = renderTextureIndex.find(rt.get());
        if (it != renderTextureIndex.end()) return it->second;
        RenderTextureEntry e;
        e.texture = rt;
        e.id = rt->GetInstanceID();
        e.width = rt->width();
        e.height = rt->height();
        e.depthBits = rt->depthBits();
        e.antiAliasing = rt->antiAliasing();
        const int index = static_cast<int>(out->renderTextures.size());
        out->renderTextures.push_back(std::move(e));
        renderTextureIndex.emplace(rt.get(), index);
        return index;
    }

    // A null or dead texture gives an empty reference. Referring to a render texture also lists it
    // in the frame, even if no camera draws into it.
    TextureRef Texture(const std::shared_ptr<Texture2D>& t) {
        TextureRef r;
        if (!t || !t->IsAlive()) return r;
        r.texture = t;
        r.id = t->GetInstanceID();
        r.version = t->version();
        if (auto rt = std::dynamic_pointer_cast<RenderTexture>(t))
            r.renderTexture = RenderTextureIndexOf(rt);
        return r;
    }

    // DescribeMaterial knows nothing of the frame's tables, so the texture reference it made is
    // rebuilt here to gain the render texture index.
    MaterialEntry Material(const std::shared_ptr<engine::Material>& m) {
        MaterialEntry e = DescribeMaterial(m);
        // Render textures are the frame's: name them by index.
        if (e.mainTexture.texture) {
            auto t = std::const_pointer_cast<Texture2D>(e.mainTexture.texture);
            e.mainTexture = Texture(t);
        }
        return e;
    }

    // The play time, length (0 unknown) and identity of the video a component shows on
    // `renderer`, if it shows one there.
    struct VideoSource {
        // The key into RenderService's videoSurfaces: renderers that show the same player share
        // one surface.
        std::uint64_t id = 0;
        double ms = 0, lengthMs = 0;
    };
    // A VideoPlayer matches whatever renderer is asked about; an ApplyToMesh needs a player and
    // must name either this renderer or none. Times are in milliseconds, so a VideoPlayer time of
    // 2.5 becomes 2500. On false, `v` is left untouched.
    static bool VideoOf(const Component* c, const Renderer* renderer, VideoSource& v) {
        if (const auto* p = dynamic_cast<const VideoPlayer*>(c)) {
            v = {p->GetInstanceID(), p->time() * 1000, p->length * 1000};
            return true;
        }
        const auto* apply = dynamic_cast<const ApplyToMesh*>(c);
        const MediaPlayer* player = apply ? apply->player.get() : nullptr;
        if (!player) return false;
        const Renderer* named = apply->meshRenderer.get();
        if (named && named != renderer) return false;
        // A player without a control still counts as showing a video, at time 0 and with unknown
        // length.
        const IMediaControl* control = player->Control();
        v = {player->GetInstanceID(), control ? control->GetCurrentTimeMs() : 0,
             control ? control->GetDurationMs() : 0};
        return true;
    }

    // The renderer's material with its picture replaced by the video's placeholder frame.
    uint32_t VideoMaterialIndex(uint32_t materialIndex, const VideoSource& v) {
        // The surface is found by video id and survives between frames, so its texture is redrawn
        // only when the time or length differs from what was last drawn. A paused video keeps its
        // picture without redrawing.
        RenderService& service = RenderService::Get();
        auto& surface = service.videoSurfaces[v.id];
        if (!surface.texture) {
            surface.texture =
                std::make_shared<Texture2D>(kVideoPlaceholderWidth, kVideoPlaceholderHeight);
        }
        if (surface.ms != v.ms || surface.lengthMs != v.lengthMs) {
            DrawVideoPlaceholder(*surface.texture, v.ms, v.lengthMs);
            surface.ms = v.ms;
            surface.lengthMs = v.lengthMs;
        }
        // Marks the surface as used in this frame; BuildFrame erases those whose mark differs.
        surface.frame = out->frameIndex;
        // A copy, for two reasons: other renderers may share the original entry, and the push_back
        // below may move the vector's storage, which would leave a reference dangling.
        MaterialEntry e = out->materials[materialIndex];
        e.mainTexture = Texture(surface.texture);
        // The material's own tiling, offset and tint were meant for the picture being replaced, so
        // they are reset to show the video frame whole and in its own colours.
        e.mainTextureScale = {1, 1};
        e.mainTextureOffset = {0, 0};
        e.color = Color::white();
        // A screen gives off its own light.
        e.lit = false;
        // Appended without an entry in materialIndex, so a later lookup of the same material still
        // finds the version without video.
        out->materials.push_back(std::move(e));
        return static_cast<uint32_t>(out->materials.size() - 1);
    }

    // Appends one draw item per sub-mesh. meshRaw serves only as the check that there is something
    // to draw, since a dead mesh can still have a non-null shared pointer; `mesh` is what the
    // table keeps.
    void AddRenderer(const Renderer* r, const Mesh* meshRaw, std::shared_ptr<Mesh> mesh,
                     bool skinned, const Matrix4x4& world, const GameObject* g,
                     const VideoSource* video = nullptr) {
        if (!meshRaw || !mesh) return;
        // A mesh that reports no sub-meshes still gets one item, with sub-mesh 0.
        const int subMeshes = std::max(mesh->subMeshCount(), 1);
        const auto& mats = r->sharedMaterials;
        const uint32_t meshIndex = MeshIndexOf(mesh);
        for (int i = 0; i < subMeshes; ++i) {
            DrawItem item;
            item.meshIndex = meshIndex;
            item.subMesh = i;
            // A sub-mesh past the material list takes the last material.
            if (!mats.empty()) {
                // With two materials and four sub-meshes the picks are 0, 1, 1, 1.
                item.materialIndex =
                    MaterialIndexOf(mats[std::min(static_cast<size_t>(i), mats.size() - 1)]);
            } else {
                item.materialIndex = MaterialIndexOf(nullptr);
            }
            // Done after the ordinary lookup, because the video entry takes its shader, queue and
            // blend from the material found there.
            if (video) item.materialIndex = VideoMaterialIndex(item.materialIndex, *video);
            item.world = world;
            item.layer = g->layer;
            item.skinned = skinned;
            item.rendererId = r->GetInstanceID();
            // Equals the item's own position in the list, and so its place in the walk.
            item.sequence = static_cast<uint32_t>(out->items.size());
            item.name = g->name;
            out->items.push_back(std::move(item));
        }
    }

    // Walks depth first, parents before children, building each world matrix from the parent's. An
    // inactive object ends the walk of its whole subtree.
    void Visit(const GameObject* g, const Matrix4x4& parentWorld) {
        if (!g->activeInHierarchy()) return;
        const Transform* t = g->transform();
        const Matrix4x4 world =
            parentWorld * Matrix4x4::TRS(t->localPosition, t->localRotation, t->localScale);
        const MeshFilter* filter = nullptr;
        const MeshRenderer* meshRenderer = nullptr;
        bool hasVideo = false;
        for (const auto& c : g->components()) {
            // The static_casts below rest on this role: a bit is set only after a dynamic_cast to
            // that type has succeeded.
            const std::uint32_t role = RoleOf(c.get());
            if (role == kNone) continue;
            // Handled before the enabled test, so a filter's enabled state plays no part. The
            // first filter on the object wins.
            if (role & kMeshFilter) {
                if (!filter) filter = static_cast<const MeshFilter*>(c.get());
                continue;
            }
            if (!c->enabled()) continue;
            if (role & kCamera) {
                const auto* cam = static_cast<const Camera*>(c.get());
                cameras.push_back(cam);
                // As Camera::main: the first tagged one in scene then tree order.
                if (!mainCamera && g->tag == Camera::kMainCameraTag) mainCamera = cam;
            } else if (role & kSkinned) {
                // Tested ahead of kMeshRenderer, so a component carrying both bits is drawn once,
                // as skinned. A dead mesh is passed as null, which makes AddRenderer skip it.
                const auto* s = static_cast<const SkinnedMeshRenderer*>(c.get());
                const Mesh* m =
                    s->sharedMesh && s->sharedMesh->IsAlive() ? s->sharedMesh.get() : nullptr;
                AddRenderer(s, m, s->sharedMesh, true, world, g);
            } else if (role & kMeshRenderer) {
                // Only remembered here, and only the first enabled one; it is drawn after the
                // loop, once the filter is known.
                if (!meshRenderer) meshRenderer = static_cast<const MeshRenderer*>(c.get());
            } else if (role & kLight) {
                AddLight(static_cast<const Light*>(c.get()), world);
            } else if (role & kVideo) {
                hasVideo = true;
            }
        }
        // The filter may come after the renderer on the object, and so may the video.
        if (meshRenderer && filter) {
            VideoSource video;
            bool shows = false;
            // The flag spares objects without a video component a second pass. In that pass the
            // first enabled component that matches this renderer wins.
            if (hasVideo) {
                for (const auto& c : g->components()) {
                    if ((RoleOf(c.get()) & kVideo) && c->enabled() &&
                        VideoOf(c.get(), meshRenderer, video)) {
                        shows = true;
                        break;
                    }
                }
            }
            AddRenderer(meshRenderer, filter->mesh(), filter->sharedMesh, false, world, g,
                        shows ? &video : nullptr);
        }
        for (const auto& k : g->children())
            Visit(k.get(), world);
    }

    void AddLight(const Light* l, const Matrix4x4& world) {
        LightEntry e;
        e.type = l->type;
        e.color = l->color;
        e.intensity = l->intensity;
        e.range = l->range;
        e.spotAngle = l->spotAngle;
        // The object's origin carried into world space is the light's position. Its forward axis
        // is normalised because scale changes the length: under a uniform scale of 2 it would come
        // out 2 long.
        e.position = world.MultiplyPoint3x4(Vector3::zero());
        e.direction = world.MultiplyVector(Vector3::forward()).normalized();
        out->lights.push_back(e);
    }

    // Needs the finished walk and AddAR before it: SelectItems reads the items and materials, and
    // drawsARBackground reads out->ar.
    void AddCameras() {
        const Camera* main = mainCamera;
        const ar::ARSession* session = ar::ARSession::current();
        const Camera* arCamera =
            session && session->isActiveAndEnabled() ? session->camera.get() : nullptr;
        for (const Camera* c : cameras) {
            CameraEntry e;
            e.cameraId = c->GetInstanceID();
            e.name = c->gameObject()->name;
            e.view = c->worldToCameraMatrix();
            e.projection = c->projectionMatrix();
            e.position = c->transform()->position();
            e.nearClip = c->nearClipPlane;
            e.farClip = c->farClipPlane;
            e.fieldOfView = c->fieldOfView;
            e.clear = static_cast<ClearMode>(c->clearFlags);
            e.clearColor = c->backgroundColor;
            e.depth = c->depth;
            e.cullingMask = c->cullingMask;
            // Lists the target in the frame even if nothing samples it; -1 means the camera has no
            // target texture.
            e.targetTexture = RenderTextureIndexOf(c->targetTexture);
            e.targetWidth = c->pixelWidth();
            e.targetHeight = c->pixelHeight();
            const Rect& v = c->rect;
            const auto w = static_cast<float>(e.targetWidth);
            const auto h = static_cast<float>(e.targetHeight);
            // The camera's rect is in fractions of its target: {0.5, 0, 0.5, 1} on an 800 by 600
            // target becomes {400, 0, 400, 600} in pixels.
            e.viewport = {v.x * w, v.y * h, v.width * w, v.height * h};
            e.isMain = c == main;
            e.drawsARBackground = c == arCamera && out->ar.has_value();
            // Must follow the fields above, since it reads the entry's culling mask and position.
            SelectItems(e);
            out->cameras.push_back(std::move(e));
        }
        // Render-texture cameras first, so what samples their pictures sees this frame's;
        // then by depth; a stable sort keeps the engine's order among equals.
        std::stable_sort(out->cameras.begin(), out->cameras.end(),
                         [](const CameraEntry& a, const CameraEntry& b) {
                             // The target outranks depth: a camera drawing into a texture at depth
                             // 5 still comes before a screen camera at depth -1.
                             const bool ta = a.targetTexture >= 0, tb = b.targetTexture >= 0;
                             if (ta != tb) return ta;
                             return a.depth < b.depth;
                         });
    }

    // Fills e.items with indices into out->items, opaque ones first and then transparent ones, so
    // that blending happens over the finished opaque picture.
    void SelectItems(CameraEntry& e) const {
        const auto& items = out->items;
        std::vector<uint32_t> opaque, transparent;
        opaque.reserve(items.size());
        for (uint32_t i = 0; i < items.size(); ++i) {
            const DrawItem& item = items[i];
            // The mask has 32 bits, and shifting by a negative count or by more than 31 is
            // undefined. Items on such layers are seen by no camera.
            if (item.layer < 0 || item.layer > 31) continue;
            if (!(static_cast<unsigned>(e.cullingMask) & (1u << item.layer))) continue;
            const bool clear = out->materials[item.materialIndex].blend == BlendMode::Transparent;
            (clear ? transparent : opaque).push_back(i);
        }
        const auto queue = [&](uint32_t i) {
            return out->materials[items[i].materialIndex].renderQueue;
        };
        const auto byQueue = [&](uint32_t a, uint32_t b) { return queue(a) < queue(b); };
        // Most frames have one opaque queue: sorted already, nothing to move.
        if (!std::is_sorted(opaque.begin(), opaque.end(), byQueue))
            std::stable_sort(opaque.begin(), opaque.end(), byQueue);
        if (!transparent.empty()) {
            // Indexed by item, not by place in `transparent`, so the comparison can look distances
            // up directly by the indices it is given. Opaque slots stay 0 and are not read.
            std::vector<float> dist(items.size(), 0.0f);
            for (uint32_t i : transparent) {
                const Matrix4x4& w = items[i].world;
                // The last column of the world matrix holds its translation, so distance is
                // measured to the object's origin and not to the nearest point of its mesh.
                const Vector3 p{w(0, 3), w(1, 3), w(2, 3)};
                // Squared distance orders the same way as distance and saves the square root.
                dist[i] = (p - e.position).sqrMagnitude();
            }
            std::stable_sort(transparent.begin(), transparent.end(), [&](uint32_t a, uint32_t b) {
                // The lower queue draws first; within a queue the farther item does, so nearer
                // ones blend over it. Squared distances 9 and 25 in the same queue draw as 25,
                // then 9.
                const int qa = queue(a), qb = queue(b);
                if (qa != qb) return qa < qb;
                return dist[a] > dist[b];
            });
        }
        e.items = std::move(opaque);
        e.items.insert(e.items.end(), transparent.begin(), transparent.end());
    }

    // Returns without touching out->ar unless there is an active session with a device.
    void AddAR() {
        const ar::ARSession* session = ar::ARSession::current();
        if (!session || !session->isActiveAndEnabled() || !session->device()) return;
        const ar::IARDevice* device = session->device();
        const Transform* origin = session->transform();
        // Device poses are relative to the session's transform. The origin's rotation goes on the
        // left, so it applies after the pose's own.
        auto toWorld = [origin](const Pose& p) {
            return Pose(origin->TransformPoint(p.position), origin->rotation() * p.rotation);
        };
        ARBackground bg;
        bg.devicePose = toWorld(device->devicePose());
        bg.view = CameraMath::WorldToCameraMatrix(bg.devicePose.position, bg.devicePose.rotation);
        const Camera* cam = session->camera.get();
        // Without a session camera the screen gives the aspect ratio; the max keeps a height of 0
        // from dividing by zero.
        const float aspect =
            cam ? cam->aspect()
                : static_cast<float>(out->screenWidth) / std::max(out->screenHeight, 1);
        const float zNear = cam ? cam->nearClipPlane : 0.1f;
        const float zFar = cam ? cam->farClipPlane : 100.0f;
        bg.projection = device->ProjectionMatrix(aspect, zNear, zFar);
        // A room exists only for the simulated device; with another one the room lists stay empty.
        if (const ar::SimulatedARDevice* sim = session->simulatedDevice()) {
            bg.fieldOfView = sim->fieldOfView;
            const ar::Room& room = sim->room();
            for (const ar::RoomPlane& p : room.planes)
                bg.roomPlanes.push_back({p.name, toWorld(p.pose), p.size});
            for (const ar::RoomImage& im : room.images)
                bg.roomImages.push_back({im.name, toWorld(im.pose), im.width, im.picture.string()});
        }
        // Taken by value, because the pose is rewritten to world space and the plane is then moved
        // into the background.
        for (ar::BoundedPlane p : device->planes()) {
            p.pose = toWorld(p.pose);
            bg.detectedPlanes.push_back(std::move(p));
        }
        out->ar = std::move(bg);
    }

    // Canvases and their elements keep the order ListUIDrawList gives. Their textures may still
    // add to the render texture table, so that table is not complete before this step.
    void AddUI() {
        std::vector<UIDrawnCanvas> drawn;
        ListUIDrawList(drawn);
        for (const UIDrawnCanvas& dc : drawn) {
            UICanvas c;
            c.canvasId = dc.canvas->GetInstanceID();
            c.name = dc.canvas->gameObject()->name;
            c.renderMode = dc.canvas->effectiveRenderMode();
            c.sortingOrder = dc.canvas->effectiveSortingOrder();
            c.scale = dc.scale;
            c.pixelRect = dc.canvas->pixelRect();
            c.elements.reserve(dc.graphics.size());
            for (const UIDrawnGraphic& g : dc.graphics)
                c.elements.push_back(Element(g));
            out->canvases.push_back(std::move(c));
        }
    }

    // A graphic that is neither an Image nor a Text keeps the default kind, with just the common
    // fields filled in.
    UIElement Element(const UIDrawnGraphic& d) {
        UIElement e;
        const Graphic* g = d.graphic;
        e.objectId = g->gameObject()->GetInstanceID();
        e.name = g->gameObject()->name;
        e.screenRect = d.screenRect;
        e.drawnRect = d.drawnScreenRect;
        e.clipped = d.clipped;
        e.clipRect = d.clipRect;
        e.color = g->color;
        if (const auto* im = dynamic_cast<const Image*>(g)) {
            e.kind = UIDrawKind::Image;
            if (const Sprite* s = im->activeSprite()) {
                e.texture = Texture(s->texture());
                const auto& tex = s->texture();
                // Guards the divisions below; without a usable size uvRect keeps its default.
                if (tex && tex->width() > 0 && tex->height() > 0) {
                    const auto tw = static_cast<float>(tex->width());
                    const auto th = static_cast<float>(tex->height());
                    const Rect& r = s->rect();
                    // Pixels become fractions of the texture: a sprite at {64, 0, 64, 128} in a
                    // 256 by 128 texture gives {0.25, 0, 0.25, 1}.
                    e.uvRect = {r.x / tw, r.y / th, r.width / tw, r.height / th};
                }
            }
            e.imageType = im->type;
            e.fillMethod = im->fillMethod;
            e.fillAmount = im->fillAmount();
            e.fillOrigin = im->fillOrigin;
            e.fillClockwise = im->fillClockwise;
            e.preserveAspect = im->preserveAspect;
        } else if (const auto* t = dynamic_cast<const Text*>(g)) {
            e.kind = UIDrawKind::Text;
            e.text = t->text();
            e.font = t->font();
            e.fontSize = t->fontSize();
            e.bold = t->bold();
            e.italic =
                t->fontStyle() == FontStyle::Italic || t->fontStyle() == FontStyle::BoldAndItalic;
            e.alignment = t->alignment;
            e.wrap = t->horizontalOverflow == HorizontalWrapMode::Wrap;
            e.lineSpacing = t->lineSpacing();
        }
        return e;
    }
};

}  // namespace

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const MaterialEntry& DefaultMaterial() {
    static const MaterialEntry kDefault = [] {
        MaterialEntry e;
        e.shader = "Standard";
        return e;
    }();
    return kDefault;
}

// Works without a frame, so a render texture is referred to by id and version but gets no frame
// index; Builder::Material adds that.
MaterialEntry DescribeMaterial(const std::shared_ptr<Material>& m) {
    if (!m || !m->IsAlive()) return DefaultMaterial();
    MaterialEntry e;
    e.source = m;
    e.id = m->GetInstanceID();
    // An unnamed shader counts as Standard, so its _Mode is taken into account below.
    e.shader = m->shader.empty() ? std::string("Standard") : m->shader;
    e.color = m->GetColor("_Color");
    if (auto t = m->GetTexture("_MainTex"); t && t->IsAlive()) {
        e.mainTexture.texture = t;
        e.mainTexture.id = t->GetInstanceID();
        e.mainTexture.version = t->version();
    }
    // Each part is read only if the material has it; otherwise the entry's default for that axis
    // stands.
    if (m->HasProperty("_MainTex_ScaleX")) e.mainTextureScale.x = m->GetFloat("_MainTex_ScaleX");
    if (m->HasProperty("_MainTex_ScaleY")) e.mainTextureScale.y = m->GetFloat("_MainTex_ScaleY");
    if (m->HasProperty("_MainTex_OffsetX")) e.mainTextureOffset.x = m->GetFloat("_MainTex_OffsetX");
    if (m->HasProperty("_MainTex_OffsetY")) e.mainTextureOffset.y = m->GetFloat("_MainTex_OffsetY");
    // The Standard shader's blend modes: 0 opaque, 1 cutout, 2 fade, 3 transparent.
    const bool fades = e.shader == "Standard" && m->GetFloat("_Mode") >= 2;
    const bool transparentShader = e.shader == "Preview" || Contains(e.shader, "Transparent");
    // Cutout, mode 1, stays at 2000 with the opaque materials; modes 2 and 3 go to 3000.
    e.renderQueue = fades || transparentShader ? 3000 : 2000;
    if (m->HasProperty("_RenderQueue"))
        e.renderQueue = static_cast<int>(std::lround(m->GetFloat("_RenderQueue")));
    // Decided from the final queue, so _RenderQueue can override the shader's mode: a fading
    // Standard material with _RenderQueue 2450 becomes opaque, and an opaque one set to 3000 is
    // sorted and blended as transparent.
    e.blend = e.renderQueue >= 2500 ? BlendMode::Transparent : BlendMode::Opaque;
    e.lit = !(e.shader == "Preview" || Contains(e.shader, "Unlit"));
    return e;
}

void BuildFrame(FrameDescription& out) {
    // Saved before Clear so the caller's statistics can be put back. They stand only if there is
    // no RenderService; otherwise its latest ones replace them. Without an engine the function
    // returns before restoring them.
    const FrameStatistics previous = out.previousStatistics;
    out.Clear();
    if (!Engine::HasCurrent()) return;
    out.frameIndex = Time::frameCount();
    out.time = Time::time();
    out.screenWidth = Screen::width();
    out.screenHeight = Screen::height();
    out.safeArea = Screen::safeArea();
    out.previousStatistics = previous;
    if (const RenderService* s = RenderService::Find()) out.previousStatistics = s->lastStatistics;

    Builder b;
    b.out = &out;
    for (GameObject* root : detail::AllActiveRootObjects())
        b.Visit(root, Matrix4x4::identity());
    b.AddAR();
    b.AddCameras();
    b.AddUI();
    if (RenderService* s = RenderService::Find()) {
        // Surfaces not marked during this walk belong to videos no longer shown. Their textures
        // are let go, and a video that returns gets a new one.
        std::erase_if(s->videoSurfaces,
                      [&](const auto& entry) { return entry.second.frame != out.frameIndex; });
        // Contributors come after all the builder's steps, so they see the whole frame and what
        // they add is not sorted or selected again here.
        s->RunContributors(out);
    }
}

// Starts from a new description, so no earlier statistics are carried over from the caller.
FrameDescription BuildFrame() {
    FrameDescription f;
    BuildFrame(f);
    return f;
}

// The returned id is what RemoveFrameContributor takes.
int AddFrameContributor(std::function<void(FrameDescription&)> contributor) {
    return RenderService::Get().AddContributor(std::move(contributor));
}

void RemoveFrameContributor(int id) {
    // With no service there are no contributors, so there is nothing to remove.
    if (RenderService* s = RenderService::Find()) s->RemoveContributor(id);
}

}  // namespace engine::render
