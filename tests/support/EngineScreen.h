#pragma once
// A running engine with a screen of the fixture's size, made afresh for each test, and the way
// tests put a UI object at a rectangle.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UI.h"

namespace testsupport {

template <int Width, int Height>
class EngineScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::EngineOptions o;
        o.screenWidth = Width;
        o.screenHeight = Height;
        eng_ = std::make_unique<engine::Engine>(o);
    }
    void TearDown() override { eng_.reset(); }
    // A fresh engine, for each case of a table.
    void Restart() {
        eng_.reset();
        SetUp();
    }

    std::unique_ptr<engine::Engine> eng_;
};

// A UI object at a rectangle in canvas units from its parent's lower-left corner.
inline void PlaceAt(engine::GameObject* g, engine::Rect r) {
    engine::RectTransform* rt = engine::RectOf(g);
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({r.x, r.y});
    rt->SetSizeDelta({r.width, r.height});
}

}  // namespace testsupport
