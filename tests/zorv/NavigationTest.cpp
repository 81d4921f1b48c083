/*
 * Places a small target around a camera and checks the guidance that results: the guide sorts the
 * position into an error, and the arrow and the messages turn that error into a picture and a
 * text. The guide works once per frame, so a test moves the target, steps the engine and then
 * reads the state. The arrow lags the guide by one update, and the messages look only at fixed
 * intervals, so the number of frames matters. The guidance object starts inactive, which lets each
 * test finish its setup before activating it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ZorvFixtures.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/graphics/MeshRenderer.h"
#include "support/MathExpect.h"
#include "zorv/NavigationGuidance/NavigationArrow.h"
#include "zorv/NavigationGuidance/NavigationMessages.h"

using namespace engine;
using namespace ZORV::NavigationGuidance;
using testsupport::SameRotation;

namespace {

class NavigationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cam = GameObject::Create("AR Camera")->AddComponent<Camera>();
        // A target at 0.05 is in front of the camera but nearer than this plane, which is what the
        // tooClose cases use.
        cam->nearClipPlane = 0.1f;
        GameObject* t = GameObject::Create("target");
        t->transform()->SetPosition({0, 0, 2});
        renderer = t->AddComponent<MeshRenderer>();
        // Nearly a point, so the result follows the centre of the target and is not blurred by a
        // large box reaching into view.
        renderer->localBounds = Bounds({0, 0, 0}, {0.02f, 0.02f, 0.02f});

        ui = GameObject::Create("guidance");
        ui->SetActive(false);
        guide = ui->AddComponent<NavigationGuide>();
        guide->m_camera = cam;
        guide->m_target = std::make_shared<ZORV::CameraViewBounded>(renderer);
        guide->onNavigationChange.Add([this](NavigationError e) { changes.push_back(e); });
    }
    void Place(const Vector3& world) { renderer->transform()->SetPosition(world); }
    // A point at depth 3 whose viewport position is `angle` degrees from the centre, off-screen.
    Vector3 OffScreen(float angle) {
        // The point lies 1 viewport unit from the centre, while the corners are only about 0.71
        // away, so every angle ends up off-screen. For 30 degrees the position is about (1.37,
        // 1.0). The angle is measured in viewport units, not in world space.
        float r = Mathf::Deg2Rad * angle;
        return cam->ViewportToWorldPoint({0.5f + std::cos(r), 0.5f + std::sin(r), 3});
    }
    Engine eng;
    Camera* cam = nullptr;
    MeshRenderer* renderer = nullptr;
    GameObject* ui = nullptr;
    NavigationGuide* guide = nullptr;
    std::vector<NavigationError> changes;
};

}  // namespace

TEST_F(NavigationTest, ClassificationTable) {
    ui->SetActive(true);
    ASSERT_TRUE(guide->enabled());
    struct Case {
        std::function<Vector3()> where;
        NavigationError expected;
    };
    // Being behind the camera wins over the side: {5, 3, -2} is far to the right, yet the answer
    // is to turn around. A negative angle is wrapped, so -30 counts as 330 and gives right.
    const Case cases[] = {
        {[] {
             return Vector3{0, 0, 2};
         },
         NavigationError::none},
        {[] {
             return Vector3{0, 0, 0.05f};
         },
         NavigationError::tooClose},
        {[] {
             return Vector3{0, 0, -2};
         },
         NavigationError::turnAround},
        {[] {
             return Vector3{5, 3, -2};
         },
         NavigationError::turnAround},
        {[this] { return OffScreen(30); }, NavigationError::right},
        {[this] { return OffScreen(60); }, NavigationError::up},
        {[this] { return OffScreen(180); }, NavigationError::left},
        {[this] { return OffScreen(-90); }, NavigationError::down},
        {[this] { return OffScreen(-30); }, NavigationError::right},
    };
    for (const auto& c : cases) {
        Place(c.where());
        eng.Step();
        EXPECT_EQ(guide->navigationError(), c.expected) << NavigationErrorName(c.expected);
    }
}

TEST_F(NavigationTest, BehindTheCameraTheViewportPositionIsMirrored) {
    ui->SetActive(true);
    Place({1, 0.5f, -2});
    eng.Step();
    EXPECT_EQ(guide->navigationError(), NavigationError::turnAround);
    // Dividing by a negative depth flips the projected point through the origin, so the guide
    // stores the negated pair to get the true side back.
    Vector3 v = cam->WorldToViewportPoint({1, 0.5f, -2});
    EXPECT_TRUE(testsupport::Near(guide->targetViewportPos, {-v.x, -v.y}));
}

TEST_F(NavigationTest, OverridesReplaceTheCameraLimits) {
    // With the override on, these two ranges replace what the guide would take from the camera:
    // 0.3 is beyond the near plane but under the 0.5 minimum, and 10 is over the maximum of 5.
    guide->overrideBounds = true;
    guide->distanceBounds = ZORV::PositionBounds(0.5f, 5);
    guide->viewportBounds = ZORV::ViewportBounds(0.25f, 0.75f);
    ui->SetActive(true);
    struct Case {
        Vector3 where;
        NavigationError expected;
    };
    const Case cases[] = {
        {{0, 0, 2}, NavigationError::none},
        {{0, 0, 0.3f}, NavigationError::tooClose},
        {{0, 0, 10}, NavigationError::tooFar},
        // Viewport x 0.8 at 3 m is on screen but outside the overriding area.
        {cam->ViewportToWorldPoint({0.8f, 0.5f, 3}), NavigationError::right},
    };
    for (const auto& c : cases) {
        Place(c.where);
        eng.Step();
        EXPECT_EQ(guide->navigationError(), c.expected) << c.where;
    }
}

TEST_F(NavigationTest, AngleRuleTable) {
    struct Case {
        float angle;
        NavigationError e;
    };
    // Right covers angles below 45 and above 315, up lies strictly between 45 and 135, and left
    // strictly between 135 and 225. The rest is down, including the exact diagonals 45 and 135,
    // which is why 45 gives down but 46 gives up.
    const Case cases[] = {
        {0, NavigationError::right},      {44.9f, NavigationError::right},
        {45, NavigationError::down},      {46, NavigationError::up},
        {134, NavigationError::up},       {135, NavigationError::down},
        {180, NavigationError::left},     {224, NavigationError::left},
        {225, NavigationError::down},     {270, NavigationError::down},
        {315, NavigationError::down},     {315.1f, NavigationError::right},
        {359.9f, NavigationError::right},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NavigationGuide::AngleToNavigationError(c.angle), c.e) << c.angle;
    }
}

TEST_F(NavigationTest, SteadyClassificationRaisesOneEvent) {
    ui->SetActive(true);
    Place({0, 0, -3});
    eng.RunFrames(20);
    // The first entry comes from enabling the guide. The 20 frames behind the camera add a single
    // entry, since only a change raises the event.
    EXPECT_EQ(changes,
              (std::vector<NavigationError>{NavigationError::none, NavigationError::turnAround}));
    Place({0, 0, 2});
    eng.RunFrames(5);
    EXPECT_EQ(changes.back(), NavigationError::none);
    EXPECT_EQ(changes.size(), 3u);
}

TEST_F(NavigationTest, MissingCameraOrTargetSwitchesTheGuideOff) {
    // Both are removed together to show that each is reported, instead of stopping at the first
    // one missing.
    guide->m_camera = nullptr;
    guide->m_target.reset();
    LogCapture log;
    ui->SetActive(true);
    EXPECT_FALSE(guide->enabled());
    EXPECT_TRUE(log.Contains("NavigationGuide is missing camera."));
    EXPECT_TRUE(log.Contains("NavigationGuide is missing target."));
    // Listeners still receive none, so that a display does not keep showing an old direction.
    EXPECT_EQ(changes, std::vector<NavigationError>{NavigationError::none});

    guide->m_camera = cam;
    guide->m_target = std::make_shared<ZORV::CameraViewBounded>(renderer);
    // The guide does not switch itself back on once its references are set; the caller has to
    // enable it.
    guide->SetEnabled(true);
    eng.Step();
    EXPECT_TRUE(guide->enabled());
    Destroy(renderer->gameObject());
    eng.RunFrames(2);
    EXPECT_FALSE(guide->enabled()) << "a destroyed target is found on the next frame";

    guide->SetEnabled(true);
    guide->SetCamera(nullptr);
    EXPECT_FALSE(guide->enabled());
}

TEST_F(NavigationTest, CentreIsClamped) {
    // Each axis is held to 0..1 separately: -1 becomes 0 and 2 becomes 1.
    guide->SetCenter({-1, 2});
    EXPECT_EQ(guide->center(), Vector2(0, 1));
    guide->SetCenter({0.3f, 0.6f});
    EXPECT_EQ(guide->center(), Vector2(0.3f, 0.6f));
}

TEST_F(NavigationTest, ArrowShowsTurnsAndHonoursItsLerpSpeed) {
    GameObject* picture = GameObject::Create("arrow", ui->transform());
    picture->transform()->SetPosition({540, 960, 0});  // screen centre, in pixels
    auto* arrow = ui->AddComponent<NavigationArrow>();
    arrow->SetNavigationGuide(guide);
    arrow->SetArrow(picture->transform());
    // A negative speed is stored as 0, which the next part uses to freeze the arrow.
    arrow->SetLerpSpeed(-3);
    EXPECT_EQ(arrow->lerpSpeed(), 0.0f);
    ui->SetActive(true);
    EXPECT_FALSE(picture->activeSelf());

    eng.Step();  // target centred at 2 m: nothing to show
    EXPECT_FALSE(picture->activeSelf());
    Place({0, 0, 0.05f});
    eng.Step();
    eng.Step();  // the arrow follows the guide's state of the previous update
    EXPECT_TRUE(picture->activeSelf());
    // When it first appears the arrow takes its direction outright, even at speed 0, so it does
    // not swing in from an old angle. Only later turns go through the lerp.
    EXPECT_TRUE(SameRotation(picture->transform()->rotation(), Quaternion::Euler(0, 0, 270)));
    // Shown, with a lerp speed of 0 it no longer turns.
    Place(OffScreen(0));
    eng.RunFrames(10);
    EXPECT_EQ(guide->navigationError(), NavigationError::right);
    EXPECT_TRUE(SameRotation(picture->transform()->rotation(), Quaternion::Euler(0, 0, 270)));

    // Fast enough to complete the turn within the three frames below.
    arrow->SetLerpSpeed(1000);
    arrow->SetOffset(10);
    eng.RunFrames(3);
    EXPECT_TRUE(SameRotation(picture->transform()->rotation(), Quaternion::Euler(0, 0, 10), 0.5f))
        << "points right (0 degrees) plus the offset";
    // Without overriding bounds a centred target at 100 is not too far, so the error is none and
    // the arrow hides. Two frames are needed because of its lag.
    Place({0, 0, 100});
    eng.RunFrames(2);
    EXPECT_FALSE(picture->activeSelf());
}

TEST_F(NavigationTest, MessagesPublishTheQueuedTextAtTheirRate) {
    auto* messages = ui->AddComponent<NavigationMessages>();
    // Reset finds the guide on the same object, so no reference has to be assigned by hand.
    messages->Reset();
    EXPECT_EQ(messages->navigationGuide(), guide);
    std::vector<std::pair<double, std::string>> published;
    messages->onNavigationMessage.Add(
        [&](const std::string& t) { published.emplace_back(Time::time(), t); });
    ui->SetActive(true);
    ASSERT_NE(messages->text(), nullptr);
    // Activation publishes the empty text at time 0, which wipes whatever a label showed before.
    EXPECT_EQ(published, (std::vector<std::pair<double, std::string>>{{0.0, ""}}));
    EXPECT_TRUE(messages->IsInvoking(NavigationMessages::InvokeRepeatingMethod));
    Place({0, 0, -3});
    eng.RunFrames(30);  // the first check runs in the first frame, the next at 0.4 s
    // A second check has already run by 0.5 seconds, but the text was unchanged, so nothing was
    // added.
    ASSERT_EQ(published.size(), 2u);
    EXPECT_EQ(published[1].second, "Turn Around");
    EXPECT_NEAR(published[1].first, 1 / 60.0, 1e-6);
    Place({0, 0, 0.05f});
    // The target moved at 0.5 seconds, just after a check at about 0.42, so the new text waits for
    // the one at about 0.82.
    eng.RunFrames(20);  // to 0.83 s
    ASSERT_EQ(published.size(), 3u);
    EXPECT_EQ(published[2].second, "Too Close");
    EXPECT_NEAR(published[2].first, 1 / 60.0 + 0.8, 0.02) << "held back until the next check";

    // Changing and changing back between two checks shows nothing.
    Place({0, 0, 2});
    eng.Step();
    Place({0, 0, 0.05f});
    // The detour lasted one frame, near 0.85 seconds. The next check, at about 1.22, finds the
    // text it published last and stays silent.
    eng.RunFrames(40);
    EXPECT_EQ(published.size(), 3u);

    ui->SetActive(false);
    // Deactivating cancels the repeating check, and activating again starts over with the empty
    // text.
    EXPECT_FALSE(messages->IsInvoking(NavigationMessages::InvokeRepeatingMethod));
    ui->SetActive(true);
    EXPECT_EQ(published.back().second, "");
}

TEST(NavigationText, DefaultsLookupAndTextForm) {
    NavigationText text;
    struct Case {
        NavigationError e;
        const char* s;
    };
    // The last two values lie outside the enum. The lookup answers them with a text that holds the
    // number instead of failing.
    const Case cases[] = {
        {NavigationError::none, ""},
        {NavigationError::right, "Look Right"},
        {NavigationError::left, "Look Left"},
        {NavigationError::down, "Look Down"},
        {NavigationError::up, "Look Up"},
        {NavigationError::turnAround, "Turn Around"},
        {NavigationError::tooClose, "Too Close"},
        {NavigationError::tooFar, "Too Far"},
        {static_cast<NavigationError>(9), "Missing direction: 9"},
        {static_cast<NavigationError>(-1), "Missing direction: -1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text.GetString(c.e), c.s);
    text.name = "Texts";
    // The empty text of none is still listed, so its label is followed directly by the comma.
    EXPECT_EQ(text.ToString(),
              "Texts, none: , right: Look Right, left: Look Left, down: Look Down, up: Look Up, "
              "turnAround: Turn Around, tooClose: Too Close, tooFar: Too Far");
}
