#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

TEST(FramePumps, PumpsMayAddAndRemovePumpsWhileTheyRun) {
    Engine eng;
    std::vector<std::string> ran;
    int second = 0, self = 0;
    second = eng.AddFramePump([&] { ran.push_back("second"); });
    self = eng.AddFramePump([&] {
        ran.push_back("self");
        eng.RemoveFramePump(self);    // the running pump goes
        eng.RemoveFramePump(second);  // an earlier one stays gone from the next frame
        eng.AddFramePump([&] { ran.push_back("added"); });
    });
    const int third = eng.AddFramePump([&] { ran.push_back("third"); });
    eng.Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"second", "self", "third"}))
        << "a pump added by a pump waits for the next frame";
    ran.clear();
    eng.RemoveFramePump(third);
    eng.Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"added"}));
}
