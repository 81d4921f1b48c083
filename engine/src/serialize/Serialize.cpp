#include "engine/serialize/Serialize.h"

namespace engine::serialize {

Result detail::Failure(const std::exception& e) {
    const char* what = e.what();
    return Result{what && *what ? what : "unknown error"};
}

Result ReadDynamic(const Json& j, const ClassInfo& expected, std::shared_ptr<void>& out,
                   const ClassInfo*& outClass, const ReadOptions& options) {
    try {
        ReadContext ctx(j, options.maxDepth);
        ctx.assets = options.assets;
        ctx.objectRefs = options.objectRefs;
        ReadContext::Shared shared = ctx.ReadShared(j, expected);
        if (options.requireAllRefsResolve) ctx.CheckAllRefsResolve();
        out = std::move(shared.object);
        outClass = shared.info;
        return {};
    } catch (const std::exception& e) {
        return detail::Failure(e);
    }
}

bool JsonNestingWithin(std::string_view text, int maxDepth) {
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
            if (++depth > maxDepth) return false;
        } else if (c == '}' || c == ']')
            --depth;
    }
    return true;
}

Result ParseJson(std::string_view text, Json& out, int maxDepth) {
    // The parser itself copes with depth, but every later walk would recurse on it.
    if (!JsonNestingWithin(text, maxDepth))
        return {"JSON nested deeper than " + std::to_string(maxDepth)};
    try {
        out = Json::parse(text.begin(), text.end());
        return {};
    } catch (const Json::exception& e) {
        return {std::string("not valid JSON: ") + e.what()};
    }
}

}  // namespace engine::serialize
