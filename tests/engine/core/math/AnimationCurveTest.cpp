/*
 * Checks curve evaluation between, at and beyond the keys, and that the key list stays ordered by
 * time as keys are added and removed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/AnimationCurve.h"

using namespace engine;

TEST(AnimationCurve, EaseInOutLinearAndEnds) {
    struct Case {
        float t, ease, linear;
    };
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 1, 1);
    // The ease follows 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625. Times outside the
    // keys take the value of the nearest end.
    const Case cases[] = {
        {-1, 0, 0},
        {0, 0, 0},
        {0.25f, 0.15625f, 0.25f},
        {0.5f, 0.5f, 0.5f},
        {0.75f, 0.84375f, 0.75f},
        {1, 1, 1},
        {3, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ease.Evaluate(c.t), c.ease, 1e-5f) << c.t;
        EXPECT_NEAR(line.Evaluate(c.t), c.linear, 1e-5f) << c.t;
    }
    // Scaled to other times and values.
    const AnimationCurve slide = AnimationCurve::EaseInOut(1, 100, 3, 300);
    // Time 2 is halfway from 1 to 3, so the value is halfway from 100 to 300.
    EXPECT_NEAR(slide.Evaluate(2), 200, 1e-3f);
    EXPECT_EQ(AnimationCurve().Evaluate(5), 0);
}

TEST(AnimationCurve, KeysStaySortedAndStepsHold) {
    AnimationCurve c({Keyframe{2, 20, 0, 0}, Keyframe{0, 0, 0, 0}});
    EXPECT_EQ(c.keys().front().time, 0);
    EXPECT_EQ(c.AddKey(2, 99), -1) << "a key at that time exists";
    EXPECT_EQ(c.AddKey(1, 10), 1);
    EXPECT_EQ(c.length(), 3);
    const float inf = std::numeric_limits<float>::infinity();
    // The infinite tangent holds the value 1 until the next key's time is reached.
    AnimationCurve step({Keyframe{0, 1, 0, inf}, Keyframe{1, 5, 0, 0}});
    EXPECT_EQ(step.Evaluate(0.9f), 1);
    EXPECT_EQ(step.Evaluate(1), 5);
    c.RemoveKey(7);  // out of range: nothing
    c.RemoveKey(0);
    EXPECT_EQ(c.keys().front().time, 1);
}
