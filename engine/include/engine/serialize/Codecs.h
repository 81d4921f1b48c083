/*
 * Converts C++ values to and from JSON through the Codec specialisation chosen at compile time
 * from the value's static type. Containers, optionals and records pass their parts on to the codec
 * of the part's type, and FieldList binds class members to their codecs, so one call on a root
 * value walks the whole tree below it. Problems are raised with ctx.Fail, and the code after such
 * a call relies on it not returning. Serialize.h runs Write twice over one WriteContext, first to
 * count shared objects, so a Write must visit the same values both times.
 */
#pragma once
// How each field type reads and writes. A type not covered here gets its own specialisation
// of Codec<T> with `static void Read(const Json&, T&, ReadContext&)` and
// `static Json Write(const T&, WriteContext&)`.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/serialize/ClassInfo.h"

namespace engine::serialize {

// Declared but not defined, so using a type without a specialisation fails to compile.
template <class T>
struct Codec;

// An asset type (mesh, texture, ...) is referenced as {"$asset": name} instead of being
// written inline. Specialise to true for such a type.
template <class T>
    struct IsAsset : std::bool_constant < requires {
    // The nested type only has to exist; what it names is not looked at.
    typename T::IsBundleAsset;
} > {};

template <>
struct Codec<bool> {
    static void Read(const Json& j, bool& out, ReadContext& ctx) {
        if (!j.is_boolean()) ctx.Fail("expected true or false");
        out = j.get<bool>();
    }
    static Json Write(bool v, WriteContext&) { return v; }
};

namespace detail {
template <class I>
I ReadInteger(const Json& j, ReadContext& ctx) {
    // Must come before the is_number_integer test, which is also true for unsigned numbers: a
    // value above the int64 maximum would turn negative there.
    if (j.is_number_unsigned()) {
        auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
            ctx.Fail("integer out of range");
        return static_cast<I>(v);
    }
    if (j.is_number_integer()) {
        auto v = j.get<std::int64_t>();
        if constexpr (std::is_unsigned_v<I>) {
            if (v < 0) ctx.Fail("integer out of range");
            if (static_cast<std::uint64_t>(v) > std::numeric_limits<I>::max())
                ctx.Fail("integer out of range");
        } else {
            if (v < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
                v > static_cast<std::int64_t>(std::numeric_limits<I>::max()))
                ctx.Fail("integer out of range");
        }
        return static_cast<I>(v);
    }
    if (j.is_number_float()) {
        // Authoring tools may write 3.0 for 3; anything with a fraction is a mistake.
        double d = j.get<double>();
        // 3.0 equals its floor and passes; 3.5 has floor 3 and is refused.
        if (!std::isfinite(d) || d != std::floor(d)) ctx.Fail("expected an integer");
        if (d < static_cast<double>(std::numeric_limits<I>::min()) ||
            d > static_cast<double>(std::numeric_limits<I>::max()))
            ctx.Fail("integer out of range");
        return static_cast<I>(d);
    }
    ctx.Fail("expected an integer");
}
}  // namespace detail

template <class T>
requires(std::integral<T> && !std::same_as<T, bool>) struct Codec<T> {
    static void Read(const Json& j, T& out, ReadContext& ctx) {
        out = detail::ReadInteger<T>(j, ctx);
    }
    static Json Write(T v, WriteContext&) { return v; }
};

template <std::floating_point T>
struct Codec<T> {
    static void Read(const Json& j, T& out, ReadContext& ctx) {
        if (!j.is_number()) ctx.Fail("expected a number");
        double d = j.get<double>();
        // The limit is tested while the value is still a double, because narrowing an out-of-range
        // double is undefined: 1e300 is refused for a float. Integer literals are accepted too.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<T>::max())
            ctx.Fail("number out of range");
        out = static_cast<T>(d);
    }
    static Json Write(T v, WriteContext& ctx) {
        // JSON has no NaN or infinity; the library would print null, which loses the value.
        if (!std::isfinite(v)) ctx.Fail("cannot write a non-finite number");
        return v;
    }
};

// Enumerations are stored as their underlying integer.
template <class T>
requires std::is_enum_v<T>
struct Codec<T> {
    using U = std::underlying_type_t<T>;
    // Checks the number against the underlying type's range, not against the declared enumerators.
    static void Read(const Json& j, T& out, ReadContext& ctx) {
        out = static_cast<T>(detail::ReadInteger<U>(j, ctx));
    }
    static Json Write(T v, WriteContext&) { return static_cast<U>(v); }
};

template <>
struct Codec<std::string> {
    static void Read(const Json& j, std::string& out, ReadContext& ctx) {
        if (!j.is_string()) ctx.Fail("expected a string");
        out = j.get<std::string>();
    }
    static Json Write(const std::string& v, WriteContext&) { return v; }
};

// Raw JSON is kept as it is (free-form properties).
template <>
struct Codec<Json> {
    static void Read(const Json& j, Json& out, ReadContext&) { out = j; }
    static Json Write(const Json& v, WriteContext&) { return v; }
};

template <class T>
struct Codec<std::vector<T>> {
    // Builds a separate list and moves it in at the end, so old elements are replaced, not merged,
    // and a failing element leaves `out` as it was.
    static void Read(const Json& j, std::vector<T>& out, ReadContext& ctx) {
        if (!j.is_array()) ctx.Fail("expected an array");
        std::vector<T> result;
        result.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            // Adds the index to the error path while this element is being read.
            ReadContext::Scope scope(ctx, "[" + std::to_string(i) + "]");
            T item{};
            // A null element keeps its place as a default value: [1, null, 3] read as integers
            // gives 1, 0, 3. Most codecs would refuse the null.
            if (!j[i].is_null()) Codec<T>::Read(j[i], item, ctx);
            result.push_back(std::move(item));
        }
        out = std::move(result);
    }
    static Json Write(const std::vector<T>& v, WriteContext& ctx) {
        Json arr = Json::array();
        for (const T& item : v)
            arr.push_back(Codec<T>::Write(item, ctx));
        return arr;
    }
};

template <class T, class Less>
struct Codec<std::map<std::string, T, Less>> {
    static void Read(const Json& j, std::map<std::string, T, Less>& out, ReadContext& ctx) {
        if (!j.is_object()) ctx.Fail("expected an object");
        std::map<std::string, T, Less> result;
        for (auto it = j.begin(); it != j.end(); ++it) {
            ReadContext::Scope scope(ctx, "." + it.key());
            T item{};
            if (!it.value().is_null()) Codec<T>::Read(it.value(), item, ctx);
            // Under a Less that treats two different keys as equal, emplace keeps the entry met
            // first.
            result.emplace(it.key(), std::move(item));
        }
        out = std::move(result);
    }
    static Json Write(const std::map<std::string, T, Less>& v, WriteContext& ctx) {
        Json obj = Json::object();
        for (const auto& [k, item] : v)
            obj[k] = Codec<T>::Write(item, ctx);
        return obj;
    }
};

template <class T>
struct Codec<std::optional<T>> {
    static void Read(const Json& j, std::optional<T>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        // Starts from a default T, so nothing of a value already held in `out` carries over.
        T item{};
        Codec<T>::Read(j, item, ctx);
        out = std::move(item);
    }
    static Json Write(const std::optional<T>& v, WriteContext& ctx) {
        return v ? Codec<T>::Write(*v, ctx) : Json(nullptr);
    }
};

// A record embedded by value: its fields as a JSON object.
template <HasFields T>
struct Codec<T> {
    // Reads straight into `out`, unlike the containers: members that are not read keep their
    // current values, and a failure midway leaves earlier fields changed.
    static void Read(const Json& j, T& out, ReadContext& ctx) {
        if (!j.is_object()) ctx.Fail("expected an object");
        ClassOf<T>().ReadFields(&out, j, ctx);
    }
    static Json Write(const T& v, WriteContext& ctx) {
        Json obj = Json::object();
        ClassOf<T>().WriteFields(&v, obj, ctx);
        return obj;
    }
};

namespace detail {
template <class T>
const void* MostDerived(const T* p) {
    if constexpr (std::is_polymorphic_v<T>) {
        return dynamic_cast<const void*>(p);
    } else {
        return p;
    }
}
template <class T>
const ClassInfo* DynamicClass(const T* p) {
    if constexpr (std::is_polymorphic_v<T>) {
        if (typeid(*p) == typeid(T)) return &ClassOf<T>();
        return FindClass(std::type_index(typeid(*p)));
    } else {
        return &ClassOf<T>();
    }
}
}  // namespace detail

// A pointer field: a shared object, written with "$type" when its class has a registered name,
// once under "$id" when it occurs more than once, and referenced with {"$ref": id}. Asset types
// are referenced as {"$asset": name}.
template <class T>
struct Codec<std::shared_ptr<T>> {
    static void Read(const Json& j, std::shared_ptr<T>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        if constexpr (IsAsset<T>::value) {
            // The order matters: indexing a const object with an absent key is undefined, so
            // contains is tested first.
            if (!j.is_object() || !j.contains("$asset") || !j["$asset"].is_string())
                ctx.Fail("expected {\"$asset\": name}");
            if (!ctx.assets) ctx.Fail("asset references cannot be resolved here");
            std::string name = j["$asset"].template get<std::string>();
            std::shared_ptr<void> found = ctx.assets(name, typeid(T));
            if (!found) ctx.Fail("no asset \"" + name + "\" of the expected type");
            // A cast from void does not adjust the address, so the resolver must return a pointer
            // that was made from a T*.
            out = std::static_pointer_cast<T>(found);
        } else {
            const ClassInfo& expected = ClassOf<T>();
            ReadContext::Shared shared = ctx.ReadShared(j, expected);
            // The object may be of a derived class whose T part lies at another address; Upcast
            // finds that part, or gives null when the class is not a T.
            void* p = shared.info->Upcast(shared.object.get(), typeid(T));
            if (!p)
                ctx.Fail("\"" + shared.info->displayName() + "\" is not a " +
                         expected.displayName());
            // Shares ownership with the whole object while pointing at its T part, so every field
            // that refers to the object keeps all of it alive.
            out = std::shared_ptr<T>(shared.object, static_cast<T*>(p));
        }
    }
    static Json Write(const std::shared_ptr<T>& v, WriteContext& ctx) {
        if (!v) return nullptr;
        if constexpr (IsAsset<T>::value) {
            std::string name;
            // An installed namer takes precedence, even when it returns an empty name; the asset's
            // own `name` member is used only without one.
            if (ctx.assetNames) {
                name = ctx.assetNames(v.get(), typeid(T));
            } else if constexpr (requires { v->name; }) {
                name = v->name;
            }
            if (name.empty()) ctx.Fail("asset has no name to reference");
            return Json{{"$asset", name}};
        } else {
            const ClassInfo* info = detail::DynamicClass(v.get());
            if (!info) ctx.Fail(std::string("class ") + typeid(*v).name() + " is not registered");
            // Passes the complete object's address together with its own class, since the field
            // functions cast the void pointer back to the class they were declared for.
            return ctx.WriteShared(detail::MostDerived(v.get()), *info);
        }
    }
};

template <class T>
template <class M>
FieldList<T>& FieldList<T>::operator()(std::string name, M T::*member) {
    ClassInfo::Field f;
    f.name = std::move(name);
    f.read = [member](void* o, const Json& v, ReadContext& ctx) {
        Codec<M>::Read(v, static_cast<T*>(o)->*member, ctx);
    };
    f.write = [member](const void* o, WriteContext& ctx) -> Json {
        return Codec<M>::Write(static_cast<const T*>(o)->*member, ctx);
    };
    info_.fields.push_back(std::move(f));
    return *this;
}

}  // namespace engine::serialize
