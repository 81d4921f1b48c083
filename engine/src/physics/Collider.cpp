/*
 * Gives each collider shape its world bounds and its exact ray test, and ties colliders and rigid
 * bodies to the physics world as they are enabled and disabled. Queries use bounds() as a cheap
 * first filter and then RaycastShape, which fills in distance, point and normal but leaves
 * hit.collider to the caller. Ray directions are expected to have unit length, so that the ray
 * parameter is a world distance.
 */
#include <algorithm>
#include <cmath>

#include "PhysicsWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Renderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

Bounds BoxCollider::bounds() const {
    // Absolute sizes keep a negative size from turning the box inside out.
    Bounds local(center, Vector3(std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)));
    const Transform* t = transform();
    return t ? WorldBoundsOf(*t, local) : local;
}

Bounds SphereCollider::bounds() const {
    const Transform* t = transform();
    if (!t) return Bounds(center, Vector3::one() * (2 * std::fabs(radius)));
    Vector3 s = t->lossyScale();
    // A sphere stays a sphere under uneven scale and takes the largest factor: radius 0.5 with
    // scale (1, 3, 2) gives 1.5.
    float r = std::fabs(radius) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    // The edge is twice the radius, so extents.x is the radius again; RaycastShape and the contact
    // test read it from there.
    return Bounds(t->TransformPoint(center), Vector3::one() * (2 * r));
}

Bounds MeshCollider::bounds() const {
    Bounds local = sharedMesh && sharedMesh->IsAlive() ? sharedMesh->bounds() : Bounds();
    const Transform* t = transform();
    return t ? WorldBoundsOf(*t, local) : local;
}

namespace {

bool HitLocalBox(const Transform* t, Vector3 center, Vector3 size, const Ray& ray,
                 float maxDistance, RaycastHit& hit) {
    // In the box's own space the ray keeps its parameter: a point at distance s along the world
    // ray is at s along the local one, whose direction carries the inverse scale.
    const Vector3 o = t ? t->InverseTransformPoint(ray.origin) : ray.origin;
    // Transforming two points and subtracting keeps the scale in the direction. It must not be
    // normalized: at scale 2 the local direction has length 0.5, and distances along it still
    // count in world units.
    const Vector3 d = t ? t->InverseTransformPoint(ray.origin + ray.direction) - o : ray.direction;
    const Vector3 half(std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f,
                       std::fabs(size.z) * 0.5f);
    const float oc[3] = {o.x - center.x, o.y - center.y, o.z - center.z};
    const float dd[3] = {d.x, d.y, d.z};
    const float h[3] = {half.x, half.y, half.z};
    // The ray is inside the box between t0 and t1, and each axis narrows that range. A box of size
    // 2 at the origin, hit from x = -5 along +x, gives 4 to 6, so the distance is 4.
    float t0 = 0;
    float t1 = maxDistance;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: the division below would blow up, and the ray can hit
        // only if it already lies between them.
        if (std::fabs(dd[i]) < 1e-12f) {
            if (oc[i] < -h[i] || oc[i] > h[i]) return false;
            continue;
        }
        float a = (-h[i] - oc[i]) / dd[i];
        float b = (h[i] - oc[i]) / dd[i];
        float s = -1;  // entering through the lower face
        if (a > b) {
            std::swap(a, b);
            s = 1;
        }
        // Remembers the face entered last, which is the one actually hit. As t0 starts at 0, a ray
        // that starts inside never sets an axis.
        if (a > t0) {
            t0 = a;
            axis = i;
            sign = s;
        }
        t1 = std::min(t1, b);
        // Also drops a box that starts beyond maxDistance, since t1 began there.
        if (t0 > t1) return false;
    }
    hit.distance = t0;
    hit.point = ray.GetPoint(t0);
    if (axis < 0) {
        hit.normal = -ray.direction;  // started inside
    } else {
        Vector3 n;
        (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = sign;
        hit.normal = (t ? t->TransformDirection(n) : n).normalized();
    }
    return true;
}

}  // namespace

bool BoxCollider::RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    return HitLocalBox(transform(), center, size, ray, maxDistance, hit);
}

bool SphereCollider::RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const Bounds b = bounds();
    const float r = b.extents.x;
    const Vector3 oc = ray.origin - b.center;
    const float c = oc.sqrMagnitude() - r * r;
    // Starting inside or on the surface counts as a hit at distance 0, facing back along the ray,
    // as with the box.
    if (c <= 0) {
        hit.distance = 0;
        hit.point = ray.origin;
        hit.normal = -ray.direction;
        return true;
    }
    const float bq = Vector3::Dot(oc, ray.direction);
    const float disc = bq * bq - c;
    // The origin is outside here, so a positive bq means that the sphere lies behind, and a
    // negative disc that the line misses it.
    if (bq > 0 || disc < 0) return false;
    // The nearer root: from 5 units away, aimed at the centre with radius 1, bq is -5, c is 24 and
    // disc is 1, so s is 4.
    const float s = -bq - std::sqrt(disc);
    if (s > maxDistance) return false;
    hit.distance = s;
    hit.point = ray.GetPoint(s);
    hit.normal = (hit.point - b.center).normalized();
    return true;
}

bool MeshCollider::RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    if (!sharedMesh || !sharedMesh->IsAlive()) return false;
    const Transform* t = transform();
    const Vector3 o = t ? t->InverseTransformPoint(ray.origin) : ray.origin;
    const Vector3 d = t ? t->InverseTransformPoint(ray.origin + ray.direction) - o : ray.direction;
    const std::vector<Vector3>& v = sharedMesh->vertices;
    const std::vector<std::uint32_t> tri = sharedMesh->triangles();
    float best = maxDistance;
    int bestTri = -1;
    for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
        // A triangle that names a vertex the mesh does not have is skipped, not read.
        if (tri[i] >= v.size() || tri[i + 1] >= v.size() || tri[i + 2] >= v.size()) continue;
        const Vector3 &p0 = v[tri[i]], &p1 = v[tri[i + 1]], &p2 = v[tri[i + 2]];
        // Both faces count: a mesh seen from inside is still hit.
        const Vector3 e1 = p1 - p0;
        const Vector3 e2 = p2 - p0;
        const Vector3 pv = Vector3::Cross(d, e2);
        const float det = Vector3::Dot(e1, pv);
        // Near zero when the ray runs parallel to the triangle or the triangle has no area;
        // dividing by it would give meaningless values.
        if (std::fabs(det) < 1e-12f) continue;
        const float inv = 1 / det;
        const Vector3 tv = o - p0;
        const float u = Vector3::Dot(tv, pv) * inv;
        // u and w are the hit's weights towards p1 and p2; it lies in the triangle when neither is
        // negative and their sum is at most 1.
        if (u < 0 || u > 1) continue;
        const Vector3 qv = Vector3::Cross(tv, e1);
        const float w = Vector3::Dot(d, qv) * inv;
        if (w < 0 || u + w > 1) continue;
        const float s = Vector3::Dot(e2, qv) * inv;
        // Shrinking `best` leaves the nearest triangle at the end; it starts at maxDistance, so
        // farther hits drop out here too.
        if (s < 0 || s > best) continue;
        best = s;
        bestTri = static_cast<int>(i);
    }
    if (bestTri < 0) return false;
    auto world = [&](std::uint32_t k) { return t ? t->TransformPoint(v[k]) : v[k]; };
    const Vector3 w0 = world(tri[bestTri]);
    // Built from world-space corners, so the normal stays right under uneven scale.
    Vector3 n = Vector3::Cross(world(tri[bestTri + 1]) - w0, world(tri[bestTri + 2]) - w0);
    n = n.normalized();
    // Either face can be hit, so the normal is turned to look back against the ray.
    if (Vector3::Dot(n, ray.direction) > 0) n = -n;
    hit.distance = best;
    hit.point = ray.GetPoint(best);
    hit.normal = n;
    return true;
}

void Collider::OnEnable() {
    // Get() creates the world on first use; the disable and destroy paths use Find(), so that
    // teardown never creates one.
    if (auto* w = detail::PhysicsWorld::Get()) w->Register(this);
}

void Collider::OnDisable() {
    if (auto* w = detail::PhysicsWorld::Find()) w->Unregister(this);
}

void Collider::OnDestroy() {
    // Harmless after OnDisable: Unregister ignores a collider whose slot is already cleared.
    if (auto* w = detail::PhysicsWorld::Find()) w->Unregister(this);
}

// The nearest enabled body counts, starting at the collider's own object; one that is disabled is
// passed over and the search goes on upwards. FixedStep applies the same rule with its own lookup,
// so change both together.
Rigidbody* Rigidbody::Of(const Collider& collider) {
    for (const GameObject* o = collider.gameObject(); o; o = o->parentObject()) {
        if (auto* b = o->GetComponent<Rigidbody>(); b && b->isActiveAndEnabled()) return b;
    }
    return nullptr;
}

void Rigidbody::OnEnable() {
    if (auto* w = detail::PhysicsWorld::Get()) w->Register(this);
}

void Rigidbody::OnDisable() {
    if (auto* w = detail::PhysicsWorld::Find()) w->Unregister(this);
}

}  // namespace engine
