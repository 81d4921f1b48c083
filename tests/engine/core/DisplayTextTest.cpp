// Outside text in log lines and error texts: escaped so it cannot forge a line, and URLs shown
// without their user-info.
#include "engine/core/DisplayText.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "support/PrintedLog.h"

using namespace engine;

namespace {

TEST(EscapeForDisplay, ControlsAndInvalidUtf8AreEscapedValidUtf8Stays) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"", ""},
        {"plain text: 1 + 1 = 2", "plain text: 1 + 1 = 2"},
        {"a\nb\r\nc\td", "a\\nb\\r\\nc\\td"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"\x1b[2J\x07\x7f", "\\x1b[2J\\x07\\x7f"},
        // The backslash is kept: an escaped text escapes to itself.
        {"C:\\dir \\n", "C:\\dir \\n"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"\xef\xbf\xbf \xf4\x8f\xbf\xbf", "\xef\xbf\xbf \xf4\x8f\xbf\xbf"},  // U+FFFF, U+10FFFF
        // C1 controls and the Unicode line and paragraph separators.
        {"\xc2\x85 \xc2\x9b \xe2\x80\xa8\xe2\x80\xa9", "\\u0085 \\u009b \\u2028\\u2029"},
        {"\xc2\xa0", "\xc2\xa0"},  // no-break space: not a control
        // Invalid UTF-8: each byte that is not part of a valid sequence.
        {"a\xff|", "a\\xff|"},
        {"\x80\xbf", "\\x80\\xbf"},                               // lone continuation bytes
        {"\xc3", "\\xc3"},                                        // cut at the end
        {"\xc3(", "\\xc3("},                                      // cut by an ASCII byte
        {"\xc0\xaf \xe0\x80\xaf", "\\xc0\\xaf \\xe0\\x80\\xaf"},  // overlong
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                      // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},             // past U+10FFFF
        {"\xf0\x9f\x98", "\\xf0\\x9f\\x98"},                      // three of four bytes
        {"\xe2\x82\xac\xe2\x82", "\xe2\x82\xac\\xe2\\x82"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeForDisplay(c.in), c.out) << c.out;
        EXPECT_EQ(EscapeForDisplay(c.out), c.out) << "escaping twice changes " << c.out;
    }
}

TEST(UrlForDisplay, UserInfoIsRemovedAndTheRestKept) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"http://host/path", "http://host/path"},
        {"https://user:secret@api.example/v1/", "https://api.example/v1/"},
        {"http://user@host:8080/x", "http://host:8080/x"},
        {"http://:secret@host/", "http://host/"},
        {"http://@host/", "http://host/"},
        {"http://user:secret@host", "http://host"},
        {"HTTPS://U:P@Host/", "HTTPS://Host/"},
        // A password holding an unencoded "@": everything up to the last one goes.
        {"http://user:p@ss@host/", "http://host/"},
        {"http://user:p%40ss@host/", "http://host/"},
        // "@" after the authority belongs to the path, query or fragment.
        {"http://host/a@b/c", "http://host/a@b/c"},
        {"http://host?mail=a@b", "http://host?mail=a@b"},
        {"http://host#a@b", "http://host#a@b"},
        {"http://user:secret@host/a@b?c=d@e", "http://host/a@b?c=d@e"},
        {"http://[::1]:8080/", "http://[::1]:8080/"},
        {"http://user:secret@[::1]:8080/x", "http://[::1]:8080/x"},
        {"http://user:secret@[fe80::1%25eth0]/", "http://[fe80::1%25eth0]/"},
        {"//user:secret@host/x", "//host/x"},
        // No scheme: read as libcurl reads it, host first.
        {"user:secret@127.0.0.1:9000/x", "127.0.0.1:9000/x"},
        {"host:8080/x@y", "host:8080/x@y"},
        {"host/path", "host/path"},
        // A "://" inside the query is not the URL's own scheme.
        {"user:secret@host/x?next=http://a", "host/x?next=http://a"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlForDisplay(c.in), c.out) << c.in;
}

using testsupport::AnyLineStartsWith;
using testsupport::PrintedLines;

TEST(Log, TextsAreEscapedAndOnlyWriteLinesBreaksLines) {
    LogCapture log;
    Log::Info("body: 1.0\n[info] forged\r\x1b[2J\xff");
    Log::WriteLines(LogLevel::Warning, {"first: a\nb", "second \xe2\x80\xa8", ""});
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, "body: 1.0\\n[info] forged\\r\\x1b[2J\\xff");
    EXPECT_EQ(entries[1].text, "first: a\\nb\nsecond \\u2028\n");
    EXPECT_FALSE(AnyLineStartsWith(PrintedLines(log), "[info] forged"));
}

}  // namespace
