#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/graphics/Renderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

Bounds BoxCollider::bounds() const {
    Bounds local(center, Vector3(std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)));
    const Transform* t = transform();
    return t ? WorldBoundsOf(*t, local) : local;
}

Bounds SphereCollider::bounds() const {
    const Transform* t = transform();
    if (!t) return Bounds(center, Vector3::one() * (2 * std::fabs(radius)));
    Vector3 s = t->lossyScale();
    float r = std::fabs(radius) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return Bounds(t->TransformPoint(center), Vector3::one() * (2 * r));
}

Bounds MeshCollider::bounds() const {
    Bounds local = sharedMesh && sharedMesh->IsAlive() ? sharedMesh->bounds() : Bounds();
    const Transform* t = transform();
    return t ? WorldBoundsOf(*t, local) : local;
}

}  // namespace engine
