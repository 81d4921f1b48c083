#include <gtest/gtest.h>

#include "engine/core/Log.h"

using namespace engine;

TEST(Log, CaptureSeesLinesWrittenWhileItLivesOnly) {
    Log::Info("before");
    {
        LogCapture capture;
        Log::Info("one");
        Log::Warning("two");
        Log::Error("one");
        EXPECT_EQ(capture.Count("one"), 2);
        EXPECT_FALSE(capture.Contains("before"));
        EXPECT_EQ(capture.CountLevel(LogLevel::Warning), 1);
        EXPECT_TRUE(capture.ContainsSubstring("tw"));
    }
}

TEST(Log, SinkMayRemoveItselfWhileCalled) {
    int calls = 0;
    int id = 0;
    id = Log::AddSink([&](const LogEntry&) {
        ++calls;
        Log::RemoveSink(id);
    });
    Log::Info("a");
    Log::Info("b");
    EXPECT_EQ(calls, 1);
}

TEST(Log, AnExcerptCutsALongTextAndSaysHowLongItWas) {
    struct Case {
        std::string text;
        std::size_t keep;
        std::string expected;
    };
    const std::string euro = "\xE2\x82\xAC";  // three bytes
    for (const Case& c :
         {Case{"", 4, ""}, Case{"abcd", 4, "abcd"}, Case{"abcde", 4, "abcd... (5 bytes)"},
          Case{std::string(10000, 'x'), 3, "xxx... (10000 bytes)"},
          // Never half a character: the cut backs up to its first byte.
          Case{"ab" + euro + "cd", 3, "ab... (7 bytes)"},
          Case{"ab" + euro + "cd", 5, "ab" + euro + "... (7 bytes)"}}) {
        EXPECT_EQ(LogExcerpt(c.text, c.keep), c.expected) << c.text.size() << " " << c.keep;
    }
    EXPECT_EQ(LogExcerpt(std::string(300, 'y')).size(),
              256 + std::string("... (300 bytes)").size());
}
