#pragma once
// Text checks of the older scanner path.
#include <string>
#include <string_view>

namespace velmora {

class UtilityQR {
  public:
    // The pattern a scanned text is tested against to be opened as a web address.
    static constexpr const char* kUrlPattern = "(http://)?([\\w-]+\\.)+[\\w-]+(/[\\w\\- ./?%&=]*)?";

    // Whether kUrlPattern matches anywhere in the (untrimmed) text: any text holding a dotted
    // word ("a.b") counts. False for a text that is empty after trimming white space.
    // Matched by hand rather than by a regular expression, so a long scanned text costs one
    // pass and no deep recursion; bytes of multi-byte characters count as word characters,
    // as letters of any script do in the pattern.
    [[nodiscard]] static bool CheckIsUrlFormat(std::string_view text);
    // Whether the regular expression `pattern` (ECMAScript) matches anywhere in `text`; false
    // for a text empty after trimming and for a pattern that does not compile.
    [[nodiscard]] static bool CheckIsFormat(const std::string& pattern, const std::string& text);
};

}  // namespace velmora
