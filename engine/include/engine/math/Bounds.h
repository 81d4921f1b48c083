/*
 * Tests points, boxes and rays against an axis-aligned box and grows that box. The queries rebuild
 * the two corners from centre and half-size, while both encapsulating methods compute new corners
 * and store them through SetMinMax. A default box is a zero-size point at the origin, so set it
 * before encapsulating, or the origin stays included.
 */
#pragma once
#include <algorithm>
#include <cmath>

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace engine {

// Axis-aligned box, stored as centre and half-size.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    constexpr Bounds(const Vector3& center_, const Vector3& size)
        : center(center_), extents(size * 0.5f) {}

    [[nodiscard]] constexpr Vector3 size() const { return extents * 2.0f; }
    [[nodiscard]] constexpr Vector3 min() const { return center - extents; }
    [[nodiscard]] constexpr Vector3 max() const { return center + extents; }
    constexpr bool operator==(const Bounds& o) const = default;

    // Expects lo <= hi on each axis; otherwise extents turn negative and the containment tests
    // fail.
    void SetMinMax(const Vector3& lo, const Vector3& hi) {
        extents = (hi - lo) * 0.5f;
        center = lo + extents;
    }
    void Encapsulate(const Vector3& p) {
        SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p));
    }
    void Encapsulate(const Bounds& b) {
        SetMinMax(Vector3::Min(min(), b.min()), Vector3::Max(max(), b.max()));
    }
    // The amount is added to the full size, so each face moves by half: Expand(2) turns size 4
    // into 6.
    void Expand(float amount) { extents += Vector3::one() * (amount * 0.5f); }

    // Both ends inclusive.
    [[nodiscard]] constexpr bool Contains(const Vector3& p) const {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z &&
               p.z <= hi.z;
    }
    [[nodiscard]] constexpr bool Intersects(const Bounds& b) const {
        Vector3 lo = min(), hi = max(), blo = b.min(), bhi = b.max();
        return lo.x <= bhi.x && hi.x >= blo.x && lo.y <= bhi.y && hi.y >= blo.y && lo.z <= bhi.z &&
               hi.z >= blo.z;
    }
    // A point inside comes back unchanged, which makes SqrDistance 0 there.
    [[nodiscard]] Vector3 ClosestPoint(const Vector3& p) const {
        return Vector3::Max(min(), Vector3::Min(max(), p));
    }
    [[nodiscard]] float SqrDistance(const Vector3& p) const {
        return (ClosestPoint(p) - p).sqrMagnitude();
    }
    // Slab test; `distance` is 0 when the ray starts inside.
    bool IntersectRay(const Ray& ray, float& distance) const {
        float tmin = 0.0f, tmax = INFINITY;
        Vector3 lo = min(), hi = max();
        for (int i = 0; i < 3; ++i) {
            float o = ray.origin[i], d = ray.direction[i];
            // A ray parallel to this slab never crosses its faces, so only the origin's position
            // decides, and the division is avoided.
            if (std::fabs(d) < 1e-12f) {
                if (o < lo[i] || o > hi[i]) return false;
                continue;
            }
            float t1 = (lo[i] - o) / d, t2 = (hi[i] - o) / d;
            if (t1 > t2) std::swap(t1, t2);
            tmin = std::max(tmin, t1);
            tmax = std::min(tmax, t2);
            if (tmin > tmax) return false;
        }
        // Written only on a hit. With z faces at -1 and 1, origin z -5 and direction +z give 4 and
        // 6, so distance is 4.
        distance = tmin;
        return true;
    }
};

}  // namespace engine
