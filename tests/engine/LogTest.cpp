#include <gtest/gtest.h>

#include "engine/Log.h"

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
