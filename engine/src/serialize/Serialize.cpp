#include "engine/serialize/Serialize.h"

namespace engine::serialize {

Result detail::Failure(const std::exception& e) {
    const char* what = e.what();
    return Result{what && *what ? what : "unknown error"};
}

Result ParseJson(std::string_view text, Json& out, int maxDepth) {
    // The parser itself copes with depth, but every later walk would recurse on it.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[') {
            if (++depth > maxDepth) return {"JSON nested deeper than " + std::to_string(maxDepth)};
        } else if (c == '}' || c == ']')
            --depth;
    }
    try {
        out = Json::parse(text.begin(), text.end());
        return {};
    } catch (const Json::exception& e) {
        return {std::string("not valid JSON: ") + e.what()};
    }
}

}  // namespace engine::serialize
