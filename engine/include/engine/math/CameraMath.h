#pragma once
// Projection rules shared by the camera component and the simulated AR device. Camera space
// looks along -z (z is flipped from the camera's forward axis); viewport x, y run 0..1 from the
// bottom left; viewport z is the distance in front of the camera along its forward axis.
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

struct CameraMath {
    // Inverse of the camera's pose with z flipped.
    static Matrix4x4 WorldToCameraMatrix(const Vector3& position, const Quaternion& rotation);
    // projection * worldToCamera * point, then the divide; z is the depth in front.
    static Vector3 WorldToViewportPoint(const Matrix4x4& projection, const Matrix4x4& worldToCamera,
                                        const Vector3& world);
    // The ray from the near plane through the viewport point (z of the point is ignored).
    static Ray ViewportPointToRay(const Matrix4x4& projection, const Matrix4x4& worldToCamera,
                                  const Vector2& viewport);
    // The projection with its near plane replaced by `clipPlane` (camera space, as a plane
    // equation a x + b y + c z + d = 0 whose positive side is kept).
    static Matrix4x4 CalculateObliqueMatrix(const Matrix4x4& projection, const Vector4& clipPlane);
};

}  // namespace engine
