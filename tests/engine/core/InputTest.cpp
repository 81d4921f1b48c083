#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/ScreenKeyboard.h"

using namespace engine;

TEST(Input, APressAndReleaseFedTogetherTakeAFrameEach) {
    Engine eng;
    Input::SimulateTouchBegin(0, {10, 20});
    Input::SimulateTouchEnd(0, {30, 40});
    EXPECT_EQ(Input::touchCount(), 0) << "fed events wait for the next frame";
    eng.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(10, 20));
    EXPECT_EQ(Input::pendingEventCount(), 1);
    eng.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    const Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Ended);
    EXPECT_EQ(t.position, Vector2(30, 40));
    EXPECT_EQ(t.deltaPosition, Vector2(20, 20));
    EXPECT_EQ(t.pressPosition, Vector2(10, 20));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    eng.Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::FindTouch(0), nullptr);
}

TEST(Input, MovesMergeAndFingersAreIndependent) {
    Engine eng;
    Input::SimulateTouchBegin(0, {0, 0});
    Input::SimulateTouchBegin(1, {100, 100});
    eng.Step();
    EXPECT_EQ(Input::touchCount(), 2);
    Input::SimulateTouchMove(0, {5, 0});
    Input::SimulateTouchMove(0, {9, 3});
    eng.Step();
    const Touch* t0 = Input::FindTouch(0);
    ASSERT_NE(t0, nullptr);
    EXPECT_EQ(t0->phase, TouchPhase::Moved);
    EXPECT_EQ(t0->deltaPosition, Vector2(9, 3));
    EXPECT_EQ(Input::FindTouch(1)->phase, TouchPhase::Stationary);
    // A release for a finger that is not down is dropped, not kept for later.
    Input::SimulateTouchEnd(7, {0, 0});
    Input::SimulateTouchCancel(1);
    eng.Step();
    EXPECT_EQ(Input::FindTouch(1)->phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::pendingEventCount(), 0);
    // Out of range indexes read as a default touch.
    EXPECT_EQ(Input::GetTouch(-1).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(9).phase, TouchPhase::Began);
}

TEST(Input, KeysChangeOnceAFrame) {
    Engine eng;
    Input::SimulateKeyDown(KeyCode::Return);
    Input::SimulateKeyUp(KeyCode::Return);
    eng.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
    EXPECT_TRUE(Input::GetKey(KeyCode::Return));
    eng.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Return));
    EXPECT_FALSE(Input::GetKey(KeyCode::Return));
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
}

TEST(ScreenKeyboardService, RecordsOpensAndClosesWithoutClearSecureText) {
    auto eng = std::make_unique<Engine>();
    auto& kb = static_cast<SimulatedScreenKeyboard&>(ScreenKeyboard::Current());
    EXPECT_FALSE(kb.Type("x")) << "closed: nobody can type";
    KeyboardRequest email;
    email.text = "ann";
    email.type = KeyboardType::EmailAddress;
    kb.Open(email);
    EXPECT_TRUE(kb.Type("@x"));
    EXPECT_EQ(kb.text(), "ann@x");
    KeyboardRequest secure;
    secure.secure = true;
    kb.Open(secure);  // replaces the open entry
    kb.SetText("hunter2");
    EXPECT_TRUE(kb.Submit());
    EXPECT_EQ(kb.status(), KeyboardStatus::Done);
    EXPECT_FALSE(kb.visible());
    const auto& r = kb.records();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[1].kind, KeyboardRecord::Kind::Close);
    EXPECT_EQ(r[1].status, KeyboardStatus::LostFocus);
    EXPECT_EQ(r[1].text, "ann@x");
    EXPECT_EQ(r[3].text, "*******");
    EXPECT_TRUE(r[3].secure);
    // Each engine starts with a fresh keyboard.
    eng.reset();
    Engine other;
    EXPECT_TRUE(static_cast<SimulatedScreenKeyboard&>(ScreenKeyboard::Current()).records().empty());
}
