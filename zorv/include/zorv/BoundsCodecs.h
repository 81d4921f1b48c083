#pragma once
// The bounds types in the field registry: {"m_min": .., "m_max": ..}. Missing keys keep the
// class defaults; writing saves the normalised range (max raised to min, clamped where the
// type has limits) and leaves the object itself untouched.
#include "engine/serialize/Codecs.h"
#include "engine/serialize/MathCodecs.h"
#include "zorv/HeightBounds.h"
#include "zorv/PositionBounds.h"
#include "zorv/RotationBounds.h"
#include "zorv/ViewportBounds.h"

namespace ZORV::detail {

template <class B>
struct BoundsCodec {
    static void Read(const engine::serialize::Json& j, B& out,
                     engine::serialize::ReadContext& ctx) {
        if (!j.is_object()) ctx.Fail("expected an object");
        ReadKey(j, "m_min", out.m_min, ctx);
        ReadKey(j, "m_max", out.m_max, ctx);
    }
    static engine::serialize::Json Write(const B& value, engine::serialize::WriteContext& ctx) {
        B saved = value;
        saved.OnBeforeSerialize();
        using M = decltype(saved.m_min);
        return engine::serialize::Json{
            {"m_min", engine::serialize::Codec<M>::Write(saved.m_min, ctx)},
            {"m_max", engine::serialize::Codec<M>::Write(saved.m_max, ctx)}};
    }

  private:
    template <class M>
    static void ReadKey(const engine::serialize::Json& j, const char* key, M& out,
                        engine::serialize::ReadContext& ctx) {
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) return;
        engine::serialize::ReadContext::Scope scope(ctx, std::string(".") + key);
        engine::serialize::Codec<M>::Read(*it, out, ctx);
    }
};

}  // namespace ZORV::detail

namespace engine::serialize {
template <>
struct Codec<ZORV::HeightBounds> : ZORV::detail::BoundsCodec<ZORV::HeightBounds> {};
template <>
struct Codec<ZORV::PositionBounds> : ZORV::detail::BoundsCodec<ZORV::PositionBounds> {};
template <>
struct Codec<ZORV::RotationBounds> : ZORV::detail::BoundsCodec<ZORV::RotationBounds> {};
template <>
struct Codec<ZORV::ViewportBounds> : ZORV::detail::BoundsCodec<ZORV::ViewportBounds> {};
}  // namespace engine::serialize
