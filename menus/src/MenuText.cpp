#include "menus/MenuText.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace velmora::menutext {

namespace {

// One decoded character: its code point, or a byte of invalid UTF-8 (raw).
struct Char {
    char32_t code = 0;
    bool raw = false;
    size_t begin = 0, length = 1;
};

std::vector<Char> Decode(std::string_view s) {
    std::vector<Char> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = n != 0 && i + n <= s.size();
        for (size_t k = 1; ok && k < n; ++k) {
            const auto cont = static_cast<unsigned char>(s[i + k]);
            if ((cont >> 6) != 2) ok = false;
            c = (c << 6) | (cont & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are no characters.
        if (ok && ((n == 2 && c < 0x80) || (n == 3 && c < 0x800) || (n == 4 && c < 0x10000) ||
                   (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF))
            ok = false;
        if (!ok) {
            out.push_back({b, true, i, 1});
            ++i;
            continue;
        }
        out.push_back({c, false, i, n});
        i += n;
    }
    return out;
}

void Encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t Upper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x131) return U'I';
        if (c == 0x17F) return U'S';
        if (c == 0x138 || c == 0x149) return c;
        // Two runs pair upper case on the odd code point, the rest on the even one.
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        const bool isLower = oddUpper ? (c % 2 == 0) : (c % 2 == 1);
        return isLower ? c - 1 : c;
    }
    if (c == 0x3C2) return 0x3A3;  // final sigma
    if (c == 0x3AC) return 0x386;  // the vowels with tonos
    if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 0x3F;
    if (c >= 0x3B1 && c <= 0x3C9) return c - 0x20;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    return c;
}

// The letter without its accent, for the accented Latin letters; the character itself
// otherwise.
char32_t BaseLetter(char32_t c) {
    static constexpr std::u32string_view kLatin1 =  // U+00C0 .. U+00FF
        U"AAAAAAACEEEEIIII"
        U"DNOOOOO\u00D7OUUUUYts"
        U"aaaaaaaceeeeiiii"
        U"dnooooo\u00F7ouuuuyty";
    if (c >= 0xC0 && c <= 0xFF) {
        const char32_t b = kLatin1[c - 0xC0];
        return b == U's' || b == U't' ? c : b;  // ß and þ/Þ are letters of their own
    }
    if (c >= 0x100 && c <= 0x17F) {
        static constexpr std::u32string_view kExtA =  // U+0100 .. U+017F
            U"AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi\u0132\u0133JjKk\u0138LlLlLlLl"
            U"LlNnNnNn\u0149\u014A\u014BOoOoOo\u0152\u0153RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYy"
            U"YZzZzZz\u017F";
        return kExtA[c - 0x100];
    }
    return c;
}

char32_t Fold(char32_t c) {
    const char32_t base = BaseLetter(c);
    if (base >= U'A' && base <= U'Z') return base + 0x20;
    if (base >= 0xC0 && base <= 0xDE && base != 0xD7) return base + 0x20;
    if (base >= 0x391 && base <= 0x3A9) return base + 0x20;
    if (base >= 0x410 && base <= 0x42F) return base + 0x20;
    if (base >= 0x400 && base <= 0x40F) return base + 0x50;
    return base;
}

// Upper case only for a letter that has a lower-case form.
bool IsUpper(char32_t c) {
    return Upper(c) == c && Fold(c) != BaseLetter(c);
}

// 0 for a letter without accent, else the accented letter in upper case (so "é" and "É"
// carry the same accent).
char32_t AccentKey(char32_t c) {
    return BaseLetter(c) == c ? 0 : Upper(c);
}

int Sign(long long v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

}  // namespace

std::string UpperCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const Char& c : Decode(text)) {
        if (c.raw)
            out += text[c.begin];
        else
            Encode(Upper(c.code), out);
    }
    return out;
}

int CultureCompare(std::string_view a, std::string_view b) {
    const std::vector<Char> x = Decode(a), y = Decode(b);
    const size_t n = std::min(x.size(), y.size());
    // Letters first, then accents, then case.
    for (size_t i = 0; i < n; ++i) {
        const char32_t fx = x[i].raw ? x[i].code : Fold(x[i].code);
        const char32_t fy = y[i].raw ? y[i].code : Fold(y[i].code);
        if (fx != fy) return Sign(static_cast<long long>(fx) - static_cast<long long>(fy));
    }
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    for (size_t i = 0; i < n; ++i) {
        if (x[i].raw || y[i].raw) continue;
        const char32_t ax = AccentKey(x[i].code), ay = AccentKey(y[i].code);
        if (ax != ay) return ax < ay ? -1 : 1;
    }
    for (size_t i = 0; i < n; ++i) {
        if (x[i].raw || y[i].raw) continue;
        const bool ux = IsUpper(x[i].code), uy = IsUpper(y[i].code);
        if (ux != uy) return ux ? 1 : -1;
    }
    return Sign(a.compare(b));
}

}  // namespace velmora::menutext
