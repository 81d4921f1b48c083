/*
 * Wraps JSON parsing and object reading so that library and read errors come back as failed
 * Results with a readable message. ParseJson scans the raw text for nesting depth before parsing
 * and can refuse objects that give a key twice; ReadDynamic builds an object graph from a parsed
 * value through a ReadContext. Neither touches its output arguments when it fails.
 */
#include "engine/serialize/Serialize.h"

#include <functional>
#include <set>
#include <vector>

namespace engine::serialize {

Result<void> detail::Caught(const std::exception& e) {
    const char* what = e.what();
    return Fail(what && *what ? what : "unknown error");
}

Result<void> ReadDynamic(const Json& j, const ClassInfo& expected, std::shared_ptr<void>& out,
                         const ClassInfo*& outClass, const ReadOptions& options) {
    try {
        ReadContext ctx(j, options.maxDepth);
        ctx.assets = options.assets;
        ctx.objectRefs = options.objectRefs;
        ReadContext::Shared shared = ctx.ReadShared(j, expected);
        // Also catches references in parts of the document that no field reads.
        if (options.requireAllRefsResolve) ctx.CheckAllRefsResolve();
        out = std::move(shared.object);
        outClass = shared.info;
        return Ok();
    } catch (const std::exception& e) {
        return detail::Caught(e);
    }
}

// Counts brackets in the raw text without checking that it is valid JSON, and skips those inside
// strings. The text [[1]] reaches depth 2, so it passes with `maxDepth` 2 and fails with 1.
bool JsonNestingWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string.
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

std::string JsonErrorText(const std::exception& e) {
    std::string what = e.what() ? e.what() : "";
    // The library starts its messages with a bracketed tag such as
    // [json.exception.parse_error.101]; only the text after it is kept.
    if (what.rfind("[json.exception.", 0) == 0) {
        if (auto at = what.find("] "); at != std::string::npos) what.erase(0, at + 2);
    }
    for (char& c : what) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return what.empty() ? "unknown error" : what;
}

namespace {

// Follows the parser's events to name the place of a key given twice, e.g. `steps[1]`.
class DuplicateKeyFinder {
  public:
    bool operator()(int, Json::parse_event_t event, Json& parsed) {
        using E = Json::parse_event_t;
        // Counted in the enclosing array before the new frame is pushed, so the current index is
        // count - 1. When the second element of `steps` starts, count is 2 and the path says
        // steps[1].
        if (event == E::object_start || event == E::array_start || event == E::value) {
            if (!frames_.empty() && frames_.back().array) ++frames_.back().count;
        }
        switch (event) {
            case E::object_start:
                frames_.emplace_back(false);
                break;
            case E::array_start:
                frames_.emplace_back(true);
                break;
            case E::object_end:
            case E::array_end:
                if (!frames_.empty()) frames_.pop_back();
                break;
            case E::key:
                if (!frames_.empty() && parsed.is_string()) {
                    Frame& f = frames_.back();
                    f.key = parsed.get<std::string>();
                    // Only the first duplicate is reported.
                    if (!f.keys.insert(f.key).second && error_.empty()) error_ = Describe();
                }
                break;
            case E::value:
                break;
        }
        // Returning true keeps the value; the finder only watches.
        return true;
    }
    [[nodiscard]] const std::string& error() const { return error_; }

  private:
    struct Frame {
        explicit Frame(bool isArray) : array(isArray) {}
        bool array;
        std::size_t count = 0;
        std::string key;
        std::set<std::string> keys;
    };

    std::string Describe() const {
        std::string path;
        // Stops before the innermost frame: that is the object with the repeated key, which is
        // named separately.
        for (std::size_t i = 0; i + 1 < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            if (f.array)
                path += "[" + std::to_string(f.count - 1) + "]";
            else
                path += (path.empty() ? "" : ".") + f.key;
        }
        // The replace handler keeps dump from throwing on invalid UTF-8.
        const std::string key =
            Json(frames_.back().key).dump(-1, ' ', false, Json::error_handler_t::replace);
        return (path.empty() ? "" : path + ": ") + "key " + key + " appears twice";
    }

    std::vector<Frame> frames_;
    std::string error_;
};

}  // namespace

Result<void> ParseJson(std::string_view text, Json& out, int maxDepth) {
    return ParseJson(text, out, ParseOptions{.maxDepth = maxDepth});
}

Result<void> ParseJson(std::string_view text, Json& out, const ParseOptions& options) {
    // The parser itself copes with depth, but every later walk would recurse on it.
    if (!JsonNestingWithin(text, options.maxDepth))
        return Fail("JSON nested deeper than " + std::to_string(options.maxDepth));
    try {
        if (!options.refuseDuplicateKeys) {
            out = Json::parse(text.begin(), text.end());
            return Ok();
        }
        DuplicateKeyFinder finder;
        // Passed by reference because the parser stores a copy of its callback, and the error
        // would end up in that copy.
        Json parsed = Json::parse(text.begin(), text.end(), std::ref(finder));
        if (!finder.error().empty()) return Fail(finder.error());
        out = std::move(parsed);
        return Ok();
    } catch (const Json::exception& e) {
        // Syntax errors, and numbers beyond a double (1e999), which the library reports as
        // out_of_range rather than as a parse error.
        return Fail("not valid JSON (" + JsonErrorText(e) + ")");
    }
}

}  // namespace engine::serialize
