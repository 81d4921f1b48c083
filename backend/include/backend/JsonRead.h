#pragma once
// Lenient reads of backend JSON for the record parsers: a missing key, or a value of the wrong
// kind, reads as missing. Nothing here throws.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/serialize/ClassInfo.h"

namespace velmora {

using Json = engine::serialize::Json;  // ordered: written keys keep declaration order

namespace json {

// Parses a response body; fails when it is not JSON (or nested absurdly deep).
engine::Result<Json> Parse(std::string_view text);
// The parsed body when it is a JSON object; fails otherwise.
engine::Result<Json> ParseObject(std::string_view text);

[[nodiscard]] bool Has(const Json& object, std::string_view key);
// The value under `key`, or null when `object` is not an object or lacks the key.
[[nodiscard]] const Json* Find(const Json& object, std::string_view key);
[[nodiscard]] std::string String(const Json& object, std::string_view key);  // "" if missing
[[nodiscard]] bool Bool(const Json& object, std::string_view key);           // false if missing
// Finite numbers only; a string, an overflowing or non-finite value reads as missing.
[[nodiscard]] std::optional<double> Number(const Json& object, std::string_view key);
[[nodiscard]] const Json* Object(const Json& object, std::string_view key);
[[nodiscard]] const Json* Array(const Json& object, std::string_view key);
// JSON text for logs; never throws (bad UTF-8 is replaced).
[[nodiscard]] std::string Text(const Json& value);
// object[outer][inner] as a string; "" if any step is missing.
[[nodiscard]] std::string NestedString(const Json& object, std::string_view outer,
                                       std::string_view inner);

}  // namespace json
}  // namespace velmora
