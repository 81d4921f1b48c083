/*
 * Prepares text for display. EscapeForDisplay() walks the bytes, keeps printable ASCII and valid
 * UTF-8, and writes control characters, line separators and broken bytes as visible escapes.
 * UrlForDisplay() cuts the user and password part out of a URL and does no escaping itself.
 */
#include "engine/core/DisplayText.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

#include "engine/core/Ascii.h"

namespace engine {
namespace {

// Length of the valid UTF-8 sequence starting at text[i] and its code point; 0 when invalid
// (truncated, overlong, a surrogate or past U+10FFFF).
std::size_t Utf8Sequence(std::string_view text, std::size_t i, std::uint32_t& cp) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    // Narrowed below to shut out bad forms: after 0xe0 it starts at 0xa0 and after 0xf0 at 0x90
    // (overlong), after 0xed it ends at 0x9f (surrogates) and after 0xf4 at 0x8f (past U+10FFFF).
    unsigned char low = 0x80, high = 0xbf;  // allowed range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        cp = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        cp = lead & 0x0f;
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        cp = lead & 0x07;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    if (text.size() - i < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if (k == 1 ? (c < low || c > high) : (c & 0xc0) != 0x80) return 0;
        // Each further byte adds six bits: e2 82 ac gives 0x2, then 0x82, then 0x20ac.
        cp = (cp << 6) | (c & 0x3f);
    }
    return length;
}

void AppendEscape(std::string& out, const char* format, unsigned value) {
    char buf[8];
    std::snprintf(buf, sizeof buf, format, value);
    out += buf;
}

bool IsScheme(std::string_view text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

}  // namespace

std::string EscapeForDisplay(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out.push_back(static_cast<char>(c));
            ++i;
        } else if (c == '\n') {
            out += "\\n";
            ++i;
        } else if (c == '\r') {
            out += "\\r";
            ++i;
        } else if (c == '\t') {
            out += "\\t";
            ++i;
        } else if (c < 0x80) {
            AppendEscape(out, "\\x%02x", c);
            ++i;
        } else {
            std::uint32_t cp = 0;
            const std::size_t length = Utf8Sequence(text, i, cp);
            if (length == 0) {
                // Only this byte is escaped, and the scan resumes at the next one, which may start
                // a valid sequence.
                AppendEscape(out, "\\x%02x", c);
                ++i;
            } else if (cp <= 0x9f || cp == 0x2028 || cp == 0x2029) {
                AppendEscape(out, "\\u%04x", cp);
                i += length;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
        }
    }
    return out;
}

std::string UrlForDisplay(std::string_view url) {
    std::size_t start = 0;  // where the authority begins
    if (auto sep = url.find("://"); sep != std::string_view::npos && IsScheme(url.substr(0, sep))) {
        start = sep + 3;
    } else if (url.substr(0, 2) == "//") {
        start = 2;
    } else if (StartsWithIgnoreCase(url, "mailto:")) {
        // The @ of a mail address belongs to the address, so nothing is cut.
        return std::string(url);
    }
    // The authority ends at the first of these, so an @ in the path, query or fragment stays.
    std::size_t end = url.find_first_of("/?#", start);
    if (end == std::string_view::npos) end = url.size();
    // The last @ counts, so a password holding one is cut whole: //me:a@b@host/x has start 2 and
    // at 6, the rest is taken from index 9, and the result is //host/x.
    const std::size_t at = url.substr(start, end - start).rfind('@');
    if (at == std::string_view::npos) return std::string(url);
    std::string out(url.substr(0, start));
    out.append(url.substr(start + at + 1));
    return out;
}

}  // namespace engine
