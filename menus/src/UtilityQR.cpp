#include "menus/UtilityQR.h"

#include <regex>

namespace velmora {

namespace {

bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool BlankAfterTrim(std::string_view text) {
    for (unsigned char c : text)
        if (!IsSpace(c)) return false;
    return true;
}

// [\w-]: ASCII letters, digits, "_" and "-", and every byte of a non-ASCII character.
bool IsWordByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c >= 0x80;
}

}  // namespace

bool UtilityQR::CheckIsUrlFormat(std::string_view text) {
    if (BlankAfterTrim(text)) return false;
    // The optional parts of the pattern never decide whether it matches somewhere; what must
    // be found is a run of word characters, a ".", and another word character.
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == '.' && IsWordByte(static_cast<unsigned char>(text[i - 1])) &&
            IsWordByte(static_cast<unsigned char>(text[i + 1])))
            return true;
    }
    return false;
}

bool UtilityQR::CheckIsFormat(const std::string& pattern, const std::string& text) {
    if (BlankAfterTrim(text)) return false;
    try {
        return std::regex_search(text, std::regex(pattern));
    } catch (const std::regex_error&) {
        return false;
    }
}

}  // namespace velmora
