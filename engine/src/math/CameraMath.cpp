#include "engine/math/CameraMath.h"

#include <cmath>

namespace engine {

Matrix4x4 CameraMath::WorldToCameraMatrix(const Vector3& position, const Quaternion& rotation) {
    return Matrix4x4::Scale({1, 1, -1}) *
           Matrix4x4::TRS(position, rotation, Vector3::one()).inverse();
}

Vector3 CameraMath::WorldToViewportPoint(const Matrix4x4& projection,
                                         const Matrix4x4& worldToCamera, const Vector3& world) {
    Vector3 cam = worldToCamera.MultiplyPoint3x4(world);
    Vector4 clip = projection * Vector4(cam, 1.0f);
    float w = clip.w;
    // A point in the camera's plane has no projection; keep the results finite and huge.
    if (std::fabs(w) < 1e-20f) w = w < 0 ? -1e-20f : 1e-20f;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -cam.z};
}

Ray CameraMath::ViewportPointToRay(const Matrix4x4& projection, const Matrix4x4& worldToCamera,
                                   const Vector2& viewport) {
    Matrix4x4 clipToWorld = (projection * worldToCamera).inverse();
    float nx = viewport.x * 2.0f - 1.0f, ny = viewport.y * 2.0f - 1.0f;
    Vector3 nearPoint = clipToWorld.MultiplyPoint({nx, ny, -1.0f});
    Vector3 farPoint = clipToWorld.MultiplyPoint({nx, ny, 1.0f});
    return Ray(nearPoint, farPoint - nearPoint);
}

Matrix4x4 CameraMath::CalculateObliqueMatrix(const Matrix4x4& projection,
                                             const Vector4& clipPlane) {
    // The clip-space corner opposite the plane, back in camera space; scaling the plane so that
    // this corner lands on the far plane keeps the far plane as close as possible.
    auto sign = [](float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); };
    Vector4 q = projection.inverse() * Vector4(sign(clipPlane.x), sign(clipPlane.y), 1.0f, 1.0f);
    float d = Vector4::Dot(clipPlane, q);
    if (std::fabs(d) < 1e-20f) return projection;
    Vector4 c = clipPlane * (2.0f / d);
    Matrix4x4 r = projection;
    Vector4 row3 = projection.GetRow(3);
    r.SetRow(2, c - row3);
    return r;
}

}  // namespace engine
