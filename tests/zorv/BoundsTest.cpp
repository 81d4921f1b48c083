/*
 * Checks the value ranges that ZORV uses for heights, distances, rotation angles and viewport
 * areas. Tables of inputs go through both the member form and the static form of a test, so the
 * two cannot drift apart. Where a type reports a band, -1 means below the range, 0 inside and 1
 * above. Later tests cover indexed access, the clean-up done before saving, a real camera and the
 * trip through JSON. That clean-up changes the object when called directly, but leaves it alone
 * when the serializer is used.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "engine/serialize/Serialize.h"
#include "support/MathExpect.h"
#include "zorv/BoundsCodecs.h"
#include "zorv/Errors.h"
#include "zorv/HeightBounds.h"
#include "zorv/PositionBounds.h"
#include "zorv/RotationBounds.h"
#include "zorv/ViewportBounds.h"

using namespace ZORV;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

TEST(BoundsTypes, ConstructorsAndDefaults) {
    EXPECT_EQ(HeightBounds().min(), 0);
    EXPECT_EQ(HeightBounds().max(), 1);
    // A single argument is the maximum, and the minimum stays 0.
    EXPECT_EQ(HeightBounds(2.5f).min(), 0);
    EXPECT_EQ(HeightBounds(2.5f).max(), 2.5f);
    EXPECT_EQ(HeightBounds(0.25f, 5).range(), 4.75f);
    EXPECT_EQ(PositionBounds().max(), 1);
    EXPECT_EQ(RotationBounds().max(), 90);
    EXPECT_EQ(ViewportBounds().min(), Vector2(0, 0));
    EXPECT_EQ(ViewportBounds().max(), Vector2(1, 1));
    EXPECT_EQ(ViewportBounds(0.1f, 0.9f).min(), Vector2(0.1f, 0.1f));
    EXPECT_EQ(ViewportBounds(0.1f, 0.9f).max(), Vector2(0.9f, 0.9f));
    // The range is taken per axis: 0.7 - 0.1 = 0.6 and 0.9 - 0.2 = 0.7. Float subtraction does not
    // hit these exactly, hence the tolerant comparison.
    EXPECT_TRUE(
        testsupport::Near(ViewportBounds({0.1f, 0.2f}, {0.7f, 0.9f}).range(), {0.6f, 0.7f}));
}

TEST(BoundsTypes, HeightBoundsIsAnOpenRangeBelowTheOrigin) {
    HeightBounds b(0.25f, 5);
    const Vector3 origin{0, 2, 0};
    struct Case {
        float below;
        bool inside;
    };
    // Both ends are excluded. With the origin at y = 2, the ends 0.25 and 5 put the target at 1.75
    // and -3, which floats hold exactly, so these two cases do not depend on rounding.
    const Case cases[] = {{0.25f, false}, {0.26f, true}, {2, true},   {4.99f, true},
                          {5, false},     {0, false},    {-1, false}, {6, false}};
    for (const auto& c : cases) {
        // The sideways offset is deliberate, as only the vertical drop counts. At a drop of 4.99
        // the straight distance is about 5.9, yet the target is still inside.
        Vector3 target{3, origin.y - c.below, -1};
        EXPECT_EQ(b.WithinBounds(origin, target), c.inside) << c.below;
        EXPECT_EQ(HeightBounds::WithinBounds(b, origin, target), c.inside) << c.below;
    }
    // A negative minimum does not let a target above the origin through.
    EXPECT_FALSE(HeightBounds(-5, 5).WithinBounds({0, 0, 0}, {0, 1, 0}));
}

TEST(BoundsTypes, PositionBoundsIncludesBothEnds) {
    PositionBounds b(0.2f, 7);
    const Vector3 origin{1, 1, 1};
    struct Case {
        float distance;
        int band;
    };
    const Case cases[] = {{0.1f, -1}, {0.2f, 0}, {3, 0}, {7, 0}, {7.1f, 1}, {0, -1}};
    for (const auto& c : cases) {
        // Adding 0.2 to 1 rounds to about 1.20000005, so the distance read back lies a hair above
        // the minimum and the inclusive end holds.
        Vector3 target = origin + Vector3{0, 0, c.distance};
        EXPECT_EQ(b.GetBounds(origin, target), c.band) << c.distance;
        EXPECT_EQ(PositionBounds::GetBounds(b, origin, target), c.band) << c.distance;
        EXPECT_EQ(b.WithinBounds(origin, target), c.band == 0) << c.distance;
        EXPECT_EQ(PositionBounds::WithinBounds(b, origin, target), c.band == 0) << c.distance;
    }
}

TEST(BoundsTypes, RotationBoundsMeasuresTheAngleBetweenRotations) {
    RotationBounds b(10, 45);
    struct Case {
        float yaw;
        int band;
    };
    // The angle has no sign, so -30 falls in the same band as 30.
    const Case cases[] = {{5, -1}, {10, 0}, {30, 0}, {45, 0}, {50, 1}, {-30, 0}, {180, 1}};
    const Quaternion origin = Quaternion::Euler(0, 20, 0);
    for (const auto& c : cases) {
        // Both rotations carry the 20 degree yaw, so the case tests the angle between them: a yaw
        // of 50 gives a target at 70 degrees but a measured angle of 50.
        Quaternion target = Quaternion::Euler(0, 20 + c.yaw, 0);
        // A hundredth of a degree keeps float noise of the angle away from the inclusive ends.
        RotationBounds loose(b.min() - 0.01f, b.max() + 0.01f);
        EXPECT_EQ(loose.GetBounds(origin, target), c.band) << c.yaw;
        EXPECT_EQ(RotationBounds::GetBounds(loose, origin, target), c.band) << c.yaw;
        EXPECT_EQ(loose.WithinBounds(origin, target), c.band == 0) << c.yaw;
        EXPECT_EQ(RotationBounds::WithinBounds(loose, origin, target), c.band == 0) << c.yaw;
    }
}

TEST(BoundsTypes, ViewportBoundsNeedsThePointInFrontAndInside) {
    ViewportBounds b(0.1f, 0.9f);
    struct Case {
        Vector3 point;
        bool inside;
    };
    // The x and y ends are inclusive, while depth must be greater than 0: a centred point at depth
    // 0 is refused. Depth has no upper limit here, as 20 passes.
    const Case cases[] = {
        {{0.1f, 0.9f, 1}, true},   {{0.5f, 0.5f, -1}, false}, {{0.5f, 0.5f, 0}, false},
        {{0.09f, 0.5f, 1}, false}, {{0.5f, 0.91f, 1}, false}, {{0.9f, 0.1f, 20}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(b.WithinBounds(c.point), c.inside) << c.point.x << "," << c.point.y;
        EXPECT_EQ(ViewportBounds::WithinBounds(b, c.point), c.inside);
    }
}

TEST(BoundsTypes, IndexersReadAndWriteAndRejectOtherIndices) {
    HeightBounds h(1, 2);
    EXPECT_EQ(h[0], 1);
    EXPECT_EQ(h[1], 2);
    h[1] = 4;
    EXPECT_EQ(h.max(), 4);
    const I1DBounds& asInterface = h;
    EXPECT_EQ(asInterface[1], 4);
    for (int bad : {-1, 2, 100}) {
        EXPECT_THROW((void)h[bad], ArgumentOutOfRangeException) << bad;
        EXPECT_THROW(h[bad] = 1, ArgumentOutOfRangeException) << bad;
        // EXPECT_THROW also accepts a derived exception, so code that knows only the interface can
        // catch the standard type.
        EXPECT_THROW((void)asInterface[bad], std::out_of_range) << bad;
    }

    ViewportBounds v({0.1f, 0.2f}, {0.7f, 0.8f});
    // The flat order is min.x, min.y, max.x, max.y, which is why index 3 below writes max().y.
    const float expected[] = {0.1f, 0.2f, 0.7f, 0.8f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(v[i], expected[i]) << i;
    v[3] = 0.95f;
    EXPECT_EQ(v.max().y, 0.95f);
    for (int bad : {-1, 4}) {
        EXPECT_THROW((void)v[bad], ArgumentOutOfRangeException) << bad;
        EXPECT_THROW(v[bad] = 0, ArgumentOutOfRangeException) << bad;
    }
}

TEST(BoundsTypes, NormalisationBeforeSaving) {
    // An inverted range is repaired by raising the maximum to the minimum; the minimum is kept.
    HeightBounds h(3, 1);
    h.OnBeforeSerialize();
    EXPECT_EQ(h.max(), 3);
    PositionBounds p(5, 2);
    p.OnBeforeSerialize();
    EXPECT_EQ(p.min(), 5);
    EXPECT_EQ(p.max(), 5);
    PositionBounds ok(1, 2);
    ok.OnBeforeSerialize();
    EXPECT_EQ(ok.max(), 2);

    struct RotCase {
        float min, max, outMin, outMax;
    };
    // Both ends are held to 0..180 and the maximum is not left below the minimum. For {200, 100}
    // the minimum becomes 180, and the maximum of 100 is then raised to 180 as well.
    const RotCase rot[] = {
        {200, 100, 180, 180}, {-10, 45, 0, 45}, {30, 300, 30, 180}, {-20, -50, 0, 0}};
    for (const auto& c : rot) {
        RotationBounds r(c.min, c.max);
        r.OnBeforeSerialize();
        EXPECT_EQ(r.min(), c.outMin) << c.min << "," << c.max;
        EXPECT_EQ(r.max(), c.outMax) << c.min << "," << c.max;
    }

    // Each axis is repaired by itself: x keeps 0.6 and lifts its maximum from 0.4 to 0.6, while y
    // is cut from -0.2..1.5 to 0..1.
    ViewportBounds v({0.6f, -0.2f}, {0.4f, 1.5f});
    v.OnBeforeSerialize();
    EXPECT_EQ(v.min(), Vector2(0.6f, 0));
    EXPECT_EQ(v.max(), Vector2(0.6f, 1));
}

TEST(BoundsTypes, ViewportBoundsAgainstACamera) {
    engine::Engine eng;
    auto* cam = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
    ViewportBounds b(0.1f, 0.9f);
    EXPECT_TRUE(b.WithinBounds(*cam, {0, 0, 2}));
    EXPECT_FALSE(ViewportBounds::WithinBounds(b, *cam, {0, 0, -2}));  // behind
    EXPECT_FALSE(b.WithinBounds(*cam, {0, 5, 2}));                    // above the view
}

TEST(BoundsTypes, SavingWritesTheNormalisedRangeAndReadingKeepsDefaults) {
    namespace ser = engine::serialize;
    ser::Json out;
    RotationBounds r(200, 100);
    ASSERT_TRUE(ser::Write(r, out));
    EXPECT_EQ(out.dump(), R"({"m_min":180.0,"m_max":180.0})");
    EXPECT_EQ(r.min(), 200) << "the object itself is left alone";

    ViewportBounds v({0.6f, -0.2f}, {0.4f, 1.5f});
    ASSERT_TRUE(ser::Write(v, out));
    ViewportBounds back;
    ASSERT_TRUE(ser::Read(out, back));
    EXPECT_TRUE(testsupport::Near(back.min(), {0.6f, 0}));
    EXPECT_TRUE(testsupport::Near(back.max(), {0.6f, 1}));

    PositionBounds p;
    // A key absent from the JSON leaves its field as it was, so the minimum keeps the default 0.
    ASSERT_TRUE(ser::Read(ser::Json::parse(R"({"m_max": 7})"), p));
    EXPECT_EQ(p.min(), 0);
    EXPECT_EQ(p.max(), 7);
    // A value of the wrong type makes the read fail, and the error has to name the field so that
    // bad data can be found.
    auto bad = ser::Read(ser::Json::parse(R"({"m_min": "near"})"), p);
    EXPECT_FALSE(bad);
    EXPECT_NE(bad.error().find("m_min"), std::string::npos) << bad.error();
}
