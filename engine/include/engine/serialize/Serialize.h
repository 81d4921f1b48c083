#pragma once
// Field registry: plain classes read from and written to JSON through one explicit field list
// per class. No code generation; a class opts in with a static `Fields` function.
//
//   struct Step {
//       std::string description;
//       float labelSize = 1;                      // class default, kept when the key is absent
//       static void Fields(engine::serialize::FieldList<Step>& f) {
//           f("description", &Step::description)("labelSize", &Step::labelSize);
//       }
//   };
//   struct Module { virtual ~Module() = default; static void Fields(FieldList<Module>&) {} };
//   struct Rotator : Module {
//       float speed = 10;
//       static void Fields(FieldList<Rotator>& f) { f.Base<Module>()("speed", &Rotator::speed); }
//   };
//   serialize::RegisterType<Rotator>("Rotator");  // once; makes "$type": "Rotator" readable
//
//   Step step;
//   if (auto r = serialize::Read(json, step); !r) Log::Error(r.error());  // names the path
//   serialize::Json out; serialize::Write(step, out);
//
// The rules:
// - Objects are JSON objects keyed by the serialized field names; keys are written in
//   declaration order, base-class fields first (ordered_json). Missing or null keys leave the
//   class default; unknown keys are ignored; a value of the wrong JSON type is an error.
// - Enumerations are integers (their underlying type); Vector2/Vector3/Quaternion are objects
//   {"x":..,"y":..[,"z":..[,"w":..]]}; std::vector is an array; std::map<string,T> an object.
// - std::shared_ptr<T> fields hold shared objects. A registered class is written with
//   "$type": name; an abstract T needs "$type" to read. An object that occurs more than once is
//   written in full once with "$id": n and elsewhere as {"$ref": n}. Reading accepts string or
//   integer ids, forward references, and rejects dangling refs, duplicate ids in use, cycles
//   and "$type"s that are not a T.
// - Asset types (IsAsset<T>) are referenced as {"$asset": name} through ReadOptions::assets.
// Nothing throws out of Read or Write; a failure comes back as a Result whose reason is
// "path: problem".
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/serialize/ClassInfo.h"
#include "engine/serialize/Codecs.h"
#include "engine/serialize/MathCodecs.h"

namespace engine::serialize {

struct ReadOptions {
    AssetResolver assets;
    std::function<void*(const Json& ref)> objectRefs;  // see ReadContext::objectRefs
    int maxDepth = 128;  // nesting of objects and arrays below the root
    // Also fail when a {"$ref"} anywhere in the document (even where no pointer field reads
    // it) names no "$id"; for bundle validation.
    bool requireAllRefsResolve = false;
};

struct WriteOptions {
    AssetNamer assetNames;
};

namespace detail {
Result<void> Caught(const std::exception& e);
}

// Reads `j` into a fresh T and moves it to `out`; `out` is untouched on failure.
template <class T>
Result<void> Read(const Json& j, T& out, const ReadOptions& options = {}) {
    try {
        ReadContext ctx(j, options.maxDepth);
        ctx.assets = options.assets;
        ctx.objectRefs = options.objectRefs;
        T value{};
        Codec<T>::Read(j, value, ctx);
        if (options.requireAllRefsResolve) ctx.CheckAllRefsResolve();
        out = std::move(value);
        return Ok();
    } catch (const std::exception& e) {
        return detail::Caught(e);
    }
}

// Reads the fields present in `j` into an existing object (e.g. a component already attached);
// on failure the object may be partly updated.
template <HasFields T>
Result<void> ReadInto(const Json& j, T& object, const ReadOptions& options = {}) {
    try {
        ReadContext ctx(j, options.maxDepth);
        ctx.assets = options.assets;
        ctx.objectRefs = options.objectRefs;
        Codec<T>::Read(j, object, ctx);
        if (options.requireAllRefsResolve) ctx.CheckAllRefsResolve();
        return Ok();
    } catch (const std::exception& e) {
        return detail::Caught(e);
    }
}

// Reads a shared object whose class is `expected` or, by its "$type", a class derived from it;
// `out` holds the most-derived object and `outClass` its class.
Result<void> ReadDynamic(const Json& j, const ClassInfo& expected, std::shared_ptr<void>& out,
                         const ClassInfo*& outClass, const ReadOptions& options = {});

template <class T>
Result<void> Write(const T& value, Json& out, const WriteOptions& options = {}) {
    try {
        WriteContext ctx;
        ctx.assetNames = options.assetNames;
        (void)Codec<T>::Write(value, ctx);  // counting pass
        ctx.BeginFinalPass();
        out = Codec<T>::Write(value, ctx);
        return Ok();
    } catch (const std::exception& e) {
        return detail::Caught(e);
    }
}

struct ParseOptions {
    int maxDepth = 256;
    // Refuse an object that names a key twice (the parser would keep the last silently); for
    // hand-written files where the first one would be lost unseen.
    bool refuseDuplicateKeys = false;
};

// Parses text as JSON, refusing nesting deeper than `maxDepth` before the parser sees it.
// Every parser failure (syntax, a number beyond a double, ...) comes back as one line
// "not valid JSON (...)"; nothing throws.
Result<void> ParseJson(std::string_view text, Json& out, int maxDepth = 256);
Result<void> ParseJson(std::string_view text, Json& out, const ParseOptions& options);
// The JSON library's message without its "[json.exception.kind.N] " prefix, on one line.
[[nodiscard]] std::string JsonErrorText(const std::exception& e);
// The depth check of ParseJson alone, for JSON another parser will read.
[[nodiscard]] bool JsonNestingWithin(std::string_view text, int maxDepth);

}  // namespace engine::serialize
