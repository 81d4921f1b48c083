#pragma once
// Outside text made safe to show in a log line, an error text or the state file.
#include <string>
#include <string_view>

namespace engine {

// Line breaks, other control characters and bytes that are not UTF-8 written as escapes, so
// the text shows on one line and cannot pass for a line of its own: "\n", "\r", "\t", "\xNN"
// for the other C0 controls, DEL and each byte of invalid UTF-8, "\uNNNN" for the C1 controls
// and the two Unicode line separators. Valid UTF-8 stays as it is, and so does the backslash:
// escaping an escaped text changes nothing.
[[nodiscard]] std::string EscapeForDisplay(std::string_view text);

// The URL without its user-info ("user:password@"); the rest as it is. A text without "//" is
// read as libcurl reads it (host first, scheme guessed), but for a mailto: link, whose "@"
// belongs to the address.
[[nodiscard]] std::string UrlForDisplay(std::string_view url);

}  // namespace engine
