#pragma once
// Text rules the browsing menus share: titles in upper case and the culture-aware order the
// sort options use. Both read UTF-8; bytes that are no valid UTF-8 are kept as they are.
#include <string>
#include <string_view>

namespace velmora::menutext {

// Upper case for the Latin, Greek and Cyrillic letters a title is likely to hold; "ß" and
// letters without a single upper-case form stay as they are.
[[nodiscard]] std::string UpperCase(std::string_view text);

// The order a reader expects: letters compare without regard to case and accents first
// ("apple" < "Banana" < "cherry", "école" next to "ecole"), then accents, then lower case
// before upper case; texts equal in all of these compare by their bytes. Negative, 0 or
// positive as a is before, equal to or after b.
[[nodiscard]] int CultureCompare(std::string_view a, std::string_view b);

}  // namespace velmora::menutext
