#pragma once
// One frame as a render device sees it: plain data built from the scenes after the late
// updates (BuildFrame, FrameBuilder.h). Nothing in it points at a component, so a device never
// walks the scene and a recorded frame stays valid after the objects are gone. Meshes,
// textures and materials are shared, not copied: they are not changed while a frame is drawn,
// and their instance ids and versions let a device keep its uploads between frames.
//
// Conventions: matrices are column-vector (engine/math/Matrix4x4.h), camera space looks
// along -z, clip depth -1..1. Pixel rectangles run from the bottom left of their target.
// Colours are linear RGBA 0..1.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ar/ARTypes.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/graphics/Texture2D.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Pose.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::render {

// A picture to sample. A render texture is named by its index in
// FrameDescription::renderTextures, so the device samples what the frame's camera drew into it
// rather than the texture's (read-back) pixels.
struct TextureRef {
    std::shared_ptr<const Texture2D> texture;  // null: none (draw with white)
    uint64_t id = 0;                           // the texture's instance id
    uint64_t version = 0;                      // Texture2D::version
    int renderTexture = -1;                    // index into renderTextures, or -1

    [[nodiscard]] bool empty() const { return !texture; }
};

// A render texture of the frame, listed once however many cameras or materials use it.
struct RenderTextureEntry {
    std::shared_ptr<const RenderTexture> texture;
    uint64_t id = 0;
    int width = 0, height = 0;
    int depthBits = 24;
    int antiAliasing = 1;
};

enum class BlendMode : std::int32_t { Opaque = 0, Transparent = 1 };

// What a draw needs of its material. Known shaders: "Standard" (lit by the frame's directional
// lights and ambient), "Unlit" (colour times texture), "Preview" (the placement preview: unlit,
// transparent); a device draws an unknown shader as Standard.
struct MaterialEntry {
    std::shared_ptr<const Material> source;  // for properties a device wants beyond these
    uint64_t id = 0;
    std::string shader;
    Color color = Color::white();  // "_Color" (white when absent)
    TextureRef mainTexture;        // "_MainTex"
    Vector2 mainTextureScale{1, 1};
    Vector2 mainTextureOffset{0, 0};
    int renderQueue = 2000;  // "_RenderQueue", else 3000 for transparent shaders, else 2000
    BlendMode blend = BlendMode::Opaque;
    bool lit = true;
};

// A mesh of the frame, listed once however many items draw it.
struct MeshEntry {
    std::shared_ptr<const Mesh> mesh;
    uint64_t id = 0;
    uint64_t version = 0;  // Mesh::version
};

// One sub-mesh of one renderer with its material. Meshes and materials are indices into the
// frame's tables, so a device binds each once and a frame of many renderers stays small.
struct DrawItem {
    uint32_t meshIndex = 0;  // into FrameDescription::meshes
    int subMesh = 0;
    uint32_t materialIndex = 0;  // into FrameDescription::materials
    Matrix4x4 world;             // object to world
    int layer = 0;               // the object's layer, 0..31
    bool skinned = false;        // a skinned mesh, drawn in its bind pose
    uint64_t rendererId = 0;     // the renderer's instance id, to find a draw when debugging
    uint32_t sequence = 0;       // order among the frame's items (the engine's object order)
    std::string name;            // the object's name
};

enum class ClearMode : std::int32_t {
    Skybox = 1,      // drawn as its background colour until there is a sky
    SolidColor = 2,  // colour and depth
    DepthOnly = 3,
    Nothing = 4
};

struct CameraEntry {
    uint64_t cameraId = 0;
    std::string name;
    Matrix4x4 view;        // world to camera
    Matrix4x4 projection;  // as the camera gives it: an oblique near plane is already in it
    // The clip plane the camera was given for an oblique projection, in camera space with the
    // kept side positive; absent for a plain projection. Informative: `projection` holds it.
    std::optional<Vector4> obliqueClipPlane;
    Vector3 position;  // world, for distance sorting
    float nearClip = 0.3f, farClip = 1000.0f;
    float fieldOfView = 60.0f;
    ClearMode clear = ClearMode::Skybox;
    Color clearColor;
    float depth = 0;         // the camera's depth: drawing order among cameras
    int cullingMask = -1;    // layers drawn, one bit per layer
    int targetTexture = -1;  // index into renderTextures; -1: the screen
    Rect viewport;           // pixels of the target
    int targetWidth = 0, targetHeight = 0;
    bool isMain = false;
    // Whether the AR background (FrameDescription::ar) is drawn first: the AR session's camera.
    bool drawsARBackground = false;
    // Indices into FrameDescription::items this camera draws, in drawing order: the layer is
    // in its culling mask; opaque queues first (queue, then sequence), then transparent ones
    // (queue, then farthest from the camera first, by the object's origin).
    std::vector<uint32_t> items;
};

// Lights of the frame: directional lights light the Standard material; the rest are listed
// for devices that can do more.
struct LightEntry {
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1;
    Vector3 direction{0, 0, 1};  // world direction the light travels (the object's forward)
    Vector3 position;
    float range = 10;
    float spotAngle = 30;
};

// The AR view: the simulated device's camera picture is the virtual room seen from the
// device pose; detected planes and the placement marker are drawn over it.
struct ARRoomPlane {
    std::string name;
    Pose pose;  // world; the rectangle spans the pose's x and z axes, normal its up axis
    Vector2 size;
};
struct ARRoomImage {
    std::string name;
    Pose pose;  // world; the picture lies in the pose's x-z plane
    float width = 0;
    std::string picture;  // file path of the picture; a device loads and keeps it
};
struct ARBackground {
    std::vector<ARRoomPlane> roomPlanes;
    std::vector<ARRoomImage> roomImages;
    Pose devicePose;  // world pose of the device camera
    Matrix4x4 view;   // world to device camera
    Matrix4x4 projection;
    float fieldOfView = 60.0f;                     // vertical, degrees
    std::vector<ar::BoundedPlane> detectedPlanes;  // world poses
    std::optional<Pose> placementMarker;           // set by a frame contributor that knows it
};

// UI. A canvas in drawing order, its elements in drawing order; rectangles in screen pixels.
enum class UIDrawKind : std::int32_t { Image = 0, Text = 1 };

struct UIElement {
    UIDrawKind kind = UIDrawKind::Image;
    uint64_t objectId = 0;
    std::string name;  // the object's name
    Rect screenRect;   // the element's rectangle, unclipped
    bool clipped = false;
    Rect clipRect;  // the RectMask2D rectangles above it, intersected (when clipped)
    Color color = Color::white();

    // Images: the sprite's texture and the sprite's part of it (0..1 from the bottom left),
    // or no texture for a plain rectangle of the colour.
    TextureRef texture;
    Rect uvRect{0, 0, 1, 1};
    Rect drawnRect;  // the part that shows colour (aspect fit, horizontal/vertical fill)
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Texts.
    std::string text;
    std::string font;   // name; empty: the default font
    int fontSize = 14;  // canvas units; pixels are fontSize * UICanvas::scale
    bool bold = false;
    bool italic = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1;
};

struct UICanvas {
    uint64_t canvasId = 0;
    std::string name;
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    float scale = 1;  // pixels per canvas unit
    Rect pixelRect;   // the screen area it covers
    std::vector<UIElement> elements;
};

// What a device counts while it draws a frame.
struct FrameStatistics {
    int drawCalls = 0;
    int64_t triangles = 0;
    int renderTargets = 0;       // cameras drawn into render textures
    double gpuMilliseconds = 0;  // time the device waited for the frame, when it measures it
};

struct FrameDescription {
    uint64_t frameIndex = 0;  // the engine's frame count
    double time = 0;          // seconds since the engine started
    int screenWidth = 0, screenHeight = 0;
    Rect safeArea;  // pixels; the menus' padding bars cover the rest and are UI elements

    std::vector<RenderTextureEntry> renderTextures;
    // In drawing order: cameras that draw into a render texture first (so what samples the
    // texture sees this frame's picture), then by depth, then the engine's order.
    std::vector<CameraEntry> cameras;
    std::vector<MeshEntry> meshes;
    std::vector<MaterialEntry> materials;
    std::vector<DrawItem> items;
    std::vector<LightEntry> lights;
    Color ambientLight{0.2f, 0.2f, 0.2f, 1};
    std::optional<ARBackground> ar;
    std::vector<UICanvas> canvases;  // drawn after every camera, over the screen

    // The last frame's numbers, for the statistics overlay.
    FrameStatistics previousStatistics;

    // The first main camera (the one tagged MainCamera), or the last one drawn to the screen.
    [[nodiscard]] const CameraEntry* mainCamera() const;
    [[nodiscard]] const MeshEntry& meshOf(const DrawItem& item) const {
        return meshes[item.meshIndex];
    }
    [[nodiscard]] const MaterialEntry& materialOf(const DrawItem& item) const {
        return materials[item.materialIndex];
    }
    // Empties every list, keeping their storage for the next frame.
    void Clear();
};

}  // namespace engine::render
