#pragma once
// Ref<T> fields of components in templates: {"$ref": id} naming the "$id" of an object or a
// component of the same tree. A Transform field accepts an object's id (its transform), a
// GameObject field a component's id (its object).
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/serialize/Codecs.h"

namespace engine::serialize {

template <class T>
struct Codec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& out, ReadContext& ctx) {
        if (!j.is_object() || !j.contains("$ref")) ctx.Fail("expected {\"$ref\": id}");
        if (!ctx.objectRefs) ctx.Fail("object references cannot be resolved here");
        auto* target = static_cast<Object*>(ctx.objectRefs(j));
        if (!target) ctx.Fail("\"$ref\" " + j["$ref"].dump() + " names no object of this tree");
        T* typed = dynamic_cast<T*>(target);
        if constexpr (std::is_base_of_v<Component, T>) {
            if (!typed) {
                if (auto* g = dynamic_cast<GameObject*>(target)) typed = g->GetComponent<T>();
            }
        } else if constexpr (std::is_same_v<T, GameObject>) {
            if (!typed) {
                if (auto* c = dynamic_cast<Component*>(target)) typed = c->gameObject();
            }
        }
        if (!typed) ctx.Fail("\"$ref\" " + j["$ref"].dump() + " is not of the expected kind");
        out = Ref<T>(typed);
    }
    static Json Write(const Ref<T>&, WriteContext& ctx) {
        ctx.Fail("object references are written by the authoring tool, not by the player");
    }
};

}  // namespace engine::serialize
