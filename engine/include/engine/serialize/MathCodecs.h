/*
 * Reads and writes vectors, quaternions and colours as small JSON objects. Each Read first
 * requires an object, then passes its keys one at a time to ReadComponent, which leaves the number
 * checks to Codec<float>. Reading works in place on the caller's value.
 */
#pragma once
// Engine math types as JSON objects with one key per component; missing components keep their
// defaults (zero, w = 1).
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/serialize/Codecs.h"

namespace engine::serialize {

namespace detail {
// An absent or null key leaves `out` as it is, so the result depends on what the caller passed in:
// {"y": 2} read onto (1, 1, 1) gives (1, 2, 1).
inline void ReadComponent(const Json& j, const char* key, float& out, ReadContext& ctx) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    // Makes an error name the component, such as ".x".
    ReadContext::Scope scope(ctx, std::string(".") + key);
    Codec<float>::Read(*it, out, ctx);
}
// Needed before ReadComponent: find on a non-object simply finds nothing, so [1, 2, 3] would
// otherwise be accepted and change nothing.
inline void RequireObject(const Json& j, ReadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected an object");
}
}  // namespace detail

template <>
struct Codec<Vector2> {
    static void Read(const Json& j, Vector2& v, ReadContext& ctx) {
        detail::RequireObject(j, ctx);
        detail::ReadComponent(j, "x", v.x, ctx);
        detail::ReadComponent(j, "y", v.y, ctx);
    }
    static Json Write(const Vector2& v, WriteContext&) { return Json{{"x", v.x}, {"y", v.y}}; }
};

template <>
struct Codec<Vector3> {
    // Components are stored one by one, so a bad "z" fails after x and y have already changed.
    static void Read(const Json& j, Vector3& v, ReadContext& ctx) {
        detail::RequireObject(j, ctx);
        detail::ReadComponent(j, "x", v.x, ctx);
        detail::ReadComponent(j, "y", v.y, ctx);
        detail::ReadComponent(j, "z", v.z, ctx);
    }
    static Json Write(const Vector3& v, WriteContext&) {
        return Json{{"x", v.x}, {"y", v.y}, {"z", v.z}};
    }
};

template <>
struct Codec<Quaternion> {
    // Components are stored as read, without normalising.
    static void Read(const Json& j, Quaternion& q, ReadContext& ctx) {
        detail::RequireObject(j, ctx);
        detail::ReadComponent(j, "x", q.x, ctx);
        detail::ReadComponent(j, "y", q.y, ctx);
        detail::ReadComponent(j, "z", q.z, ctx);
        detail::ReadComponent(j, "w", q.w, ctx);
    }
    static Json Write(const Quaternion& q, WriteContext&) {
        return Json{{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}};
    }
};

// Colours: {"r","g","b","a"} with channels 0..1; a missing alpha is opaque.
template <>
struct Codec<Color> {
    static void Read(const Json& j, Color& c, ReadContext& ctx) {
        detail::RequireObject(j, ctx);
        detail::ReadComponent(j, "r", c.r, ctx);
        detail::ReadComponent(j, "g", c.g, ctx);
        detail::ReadComponent(j, "b", c.b, ctx);
        detail::ReadComponent(j, "a", c.a, ctx);
    }
    static Json Write(const Color& c, WriteContext&) {
        return Json{{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}};
    }
};

}  // namespace engine::serialize
