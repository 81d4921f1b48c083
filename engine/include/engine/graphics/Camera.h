#pragma once
// A camera: how its object's pose and its lens turn world points into the view.
//
// Viewport points run 0..1 from the bottom left, with z the distance in front of the camera
// along its forward axis (negative behind it). Screen points are viewport points in pixels.
// Camera space looks along -z. The "main camera" is the first active, enabled camera tagged
// "MainCamera".
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
enum class DepthTextureMode { None = 0, Depth = 1, DepthNormals = 2, MotionVectors = 4 };

class RenderTexture;

class Camera : public Component {
  public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;    // drawing order: higher draws later
    int cullingMask = -1;  // layers drawn, one bit per layer
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0.0f};
    bool allowHDR = true;
    DepthTextureMode depthTextureMode = DepthTextureMode::None;
    // Draws into this texture instead of the screen; its size is then the camera's pixel size.
    std::shared_ptr<RenderTexture> targetTexture;
    // The part of the target drawn into, 0..1 from the bottom left.
    Rect rect{0, 0, 1, 1};

    // Width / height of the view: the screen's unless set.
    [[nodiscard]] float aspect() const;
    void SetAspect(float value) { aspect_ = value; }
    void ResetAspect() { aspect_.reset(); }
    [[nodiscard]] int pixelWidth() const;
    [[nodiscard]] int pixelHeight() const;
    // Renders into a texture of this size instead of the screen (0 x 0: the screen); a target
    // texture's size comes first.
    void SetTargetSize(int width, int height);

    // Perspective from the lens fields unless a projection was set.
    [[nodiscard]] Matrix4x4 projectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& m) { projection_ = m; }
    void ResetProjectionMatrix() { projection_.reset(); }
    [[nodiscard]] bool hasCustomProjection() const { return projection_.has_value(); }
    // From the object's world pose (scale ignored) unless a matrix was set.
    [[nodiscard]] Matrix4x4 worldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4& m) { worldToCamera_ = m; }
    void ResetWorldToCameraMatrix() { worldToCamera_.reset(); }
    [[nodiscard]] Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }

    [[nodiscard]] Vector3 WorldToViewportPoint(const Vector3& world) const;
    [[nodiscard]] Vector3 WorldToScreenPoint(const Vector3& world) const;
    [[nodiscard]] Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    [[nodiscard]] Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // The world point at viewport (x, y) and distance z in front of the camera.
    [[nodiscard]] Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    // Rays start on the near plane; z of the point is ignored.
    [[nodiscard]] Ray ViewportPointToRay(const Vector3& viewport) const;
    [[nodiscard]] Ray ScreenPointToRay(const Vector3& screen) const;

    // Left, right, bottom, top, near, far; normals point inside.
    [[nodiscard]] std::array<Plane, 6> CalculateFrustumPlanes() const;
    // Whether the box lies inside or crosses the view volume.
    [[nodiscard]] bool IsVisible(const Bounds& bounds) const;
    // This camera's projection with its near plane replaced by `clipPlane`, given in camera
    // space (see worldToCameraMatrix) as (a, b, c, d) with the kept side positive.
    [[nodiscard]] Matrix4x4 CalculateObliqueMatrix(const Vector4& clipPlane) const;

    [[nodiscard]] static Camera* main();
    [[nodiscard]] static std::vector<Camera*> allCameras();

    static void Fields(serialize::FieldList<Camera>& f);

  private:
    std::optional<float> aspect_;
    std::optional<Matrix4x4> projection_;
    std::optional<Matrix4x4> worldToCamera_;
    int targetWidth_ = 0, targetHeight_ = 0;
};

}  // namespace engine
