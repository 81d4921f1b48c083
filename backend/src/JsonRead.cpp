/*
 * Parses JSON text and reads members from it tolerantly. The readers go through Find, and a
 * missing or wrongly typed member becomes an empty string, false, nullopt or null instead of an
 * exception. The pointers returned point into the caller's object, so they must not outlive it.
 */
#include "backend/JsonRead.h"

#include <cmath>

#include "engine/serialize/Serialize.h"

namespace velmora::json {

engine::Result<Json> Parse(std::string_view text) {
    Json out;
    if (auto r = engine::serialize::ParseJson(text, out); !r) return r.failure();
    return out;
}

engine::Result<Json> ParseObject(std::string_view text) {
    auto parsed = Parse(text);
    // A parse failure passes through with its own message; only valid JSON of another kind, such
    // as "[1]", gets this one.
    if (parsed && !parsed->is_object()) return engine::Fail("not a JSON object");
    return parsed;
}

const Json* Find(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// A member holding null counts as present, though String still reads it as empty.
bool Has(const Json& object, std::string_view key) {
    return Find(object, key) != nullptr;
}

std::string String(const Json& object, std::string_view key) {
    const Json* v = Find(object, key);
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

// Nothing is converted: 1 and "true" both read as false.
bool Bool(const Json& object, std::string_view key) {
    const Json* v = Find(object, key);
    return v && v->is_boolean() && v->get<bool>();
}

// Integers are accepted too and come back as double, exact up to 2^53.
std::optional<double> Number(const Json& object, std::string_view key) {
    const Json* v = Find(object, key);
    if (!v || !v->is_number()) return std::nullopt;
    double d = v->get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

const Json* Object(const Json& object, std::string_view key) {
    const Json* v = Find(object, key);
    return v && v->is_object() ? v : nullptr;
}

const Json* Array(const Json& object, std::string_view key) {
    const Json* v = Find(object, key);
    return v && v->is_array() ? v : nullptr;
}

std::string Text(const Json& value) {
    // With the replace handler, invalid UTF-8 becomes U+FFFD; the default handler would throw. The
    // indent of -1 keeps the text on one line.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string NestedString(const Json& object, std::string_view outer, std::string_view inner) {
    const Json* o = Object(object, outer);
    return o ? String(*o, inner) : std::string();
}

}  // namespace velmora::json
