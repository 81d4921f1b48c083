/*
 * Turns a camera's settings and transform into matrices, and carries points between world,
 * viewport and screen space with them. World conversions and rays go through projectionMatrix()
 * and worldToCameraMatrix(), which return a stored override when one is set; screen conversions
 * only scale by the pixel size. That size comes from the target texture first, then the set target
 * size, then the screen. Matrices and planes are rebuilt on every call, so a changed field or
 * transform shows at once.
 */
#include "engine/graphics/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/math/CameraMath.h"
#include "engine/math/GeometryUtility.h"

namespace engine {

int Camera::pixelWidth() const {
    if (targetTexture) return targetTexture->width();
    return targetWidth_ > 0 ? targetWidth_ : Screen::width();
}
int Camera::pixelHeight() const {
    if (targetTexture) return targetTexture->height();
    return targetHeight_ > 0 ? targetHeight_ : Screen::height();
}

// Both sizes count or neither does: (800, 0) stores 0 x 0, so width and height fall back to the
// screen together.
void Camera::SetTargetSize(int width, int height) {
    targetWidth_ = width > 0 && height > 0 ? width : 0;
    targetHeight_ = width > 0 && height > 0 ? height : 0;
}

float Camera::aspect() const {
    if (aspect_) return *aspect_;
    int h = pixelHeight();
    // A zero height gives a square aspect instead of a division by zero.
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
    if (projection_) return *projection_;
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    if (worldToCamera_) return *worldToCamera_;
    const Transform* t = transform();
    if (!t) return CameraMath::WorldToCameraMatrix(Vector3::zero(), Quaternion::identity());
    return CameraMath::WorldToCameraMatrix(t->position(), t->rotation());
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    return CameraMath::WorldToViewportPoint(projectionMatrix(), worldToCameraMatrix(), world);
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
    // An empty target maps to 0 rather than infinity; z keeps its depth unscaled.
    return {w > 0 ? s.x / w : 0.0f, h > 0 ? s.y / h : 0.0f, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    return CameraMath::ViewportPointToRay(projectionMatrix(), worldToCameraMatrix(),
                                          {viewport.x, viewport.y});
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    // The ray through the point, from the camera's eye, reaching depth z along forward.
    Ray ray = ViewportPointToRay(viewport);
    Matrix4x4 toWorld = cameraToWorldMatrix();
    Vector3 eye = toWorld.MultiplyPoint3x4(Vector3::zero());
    // The camera looks down its own -Z, hence the sign.
    Vector3 forward = toWorld.MultiplyVector({0, 0, -1}).normalized();
    float along = Vector3::Dot(ray.direction, forward);
    // A ray at right angles to forward, or behind it, never reaches the depth, and dividing would
    // throw the point far off.
    if (along <= 1e-6f) return eye;
    // viewport.z is depth, not distance along the ray: a unit ray 60 degrees off forward has
    // `along` 0.5, so depth 10 lies 20 units out.
    return eye + ray.direction * (viewport.z / along);
}

std::array<Plane, 6> Camera::CalculateFrustumPlanes() const {
    // Projection times view maps world to clip space, so the planes come out in world space.
    return GeometryUtility::CalculateFrustumPlanes(projectionMatrix() * worldToCameraMatrix());
}

// Extracts all six planes on each call; to test many boxes, take CalculateFrustumPlanes() once
// instead.
bool Camera::IsVisible(const Bounds& bounds) const {
    return GeometryUtility::TestPlanesAABB(CalculateFrustumPlanes(), bounds);
}

Matrix4x4 Camera::CalculateObliqueMatrix(const Vector4& clipPlane) const {
    return CameraMath::CalculateObliqueMatrix(projectionMatrix(), clipPlane);
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : FindObjectsOfType<Camera>()) {
        if (c->isActiveAndEnabled()) out.push_back(c);
    }
    return out;
}

Camera* Camera::main() {
    for (Camera* c : FindObjectsOfType<Camera>()) {
        // With several tagged cameras the first one found wins.
        if (c->isActiveAndEnabled() && c->gameObject()->tag == kMainCameraTag) return c;
    }
    return nullptr;
}

}  // namespace engine
