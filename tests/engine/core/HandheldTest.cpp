#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Handheld.h"
#include "engine/core/Time.h"

using namespace engine;

TEST(Vibration, RecordedWithTheEngineTimeUntilAnotherVibratorIsInstalled) {
    Engine eng;
    EXPECT_TRUE(Handheld::vibrations().empty());
    eng.RunFrames(6);
    Handheld::Vibrate();
    Handheld::Vibrate();
    ASSERT_EQ(Handheld::vibrations().size(), 2u);
    EXPECT_DOUBLE_EQ(Handheld::vibrations()[0], Time::time());

    struct Counting : Vibrator {
        int* n;
        explicit Counting(int* c) : n(c) {}
        void Vibrate() override { ++*n; }
    };
    int count = 0;
    Handheld::SetVibrator(std::make_unique<Counting>(&count));
    Handheld::Vibrate();
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(Handheld::vibrations().empty());
}

TEST(Vibration, EachEngineStartsWithNone) {
    {
        Engine eng;
        Handheld::Vibrate();
        EXPECT_EQ(Handheld::vibrations().size(), 1u);
    }
    Engine eng;
    EXPECT_TRUE(Handheld::vibrations().empty());
}
