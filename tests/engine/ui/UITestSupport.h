#pragma once
// A running engine with a phone-sized screen and helpers to build canvases and press on them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/UI.h"
#include "support/EngineScreen.h"

namespace uitest {

using namespace engine;

class UITest : public testsupport::EngineScreenTest<1080, 1920> {
  protected:
    // A root overlay canvas scaled for 640 x 1136 canvas units (1.6875 pixels a unit here).
    static Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject* g = CreateUIObject(name);
        auto* c = g->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        g->AddComponent<CanvasScaler>();
        return c;
    }
    // A button with an image, at a rectangle in canvas units (from the parent's lower-left).
    static Button* MakeButton(const std::string& name, Transform* parent, Rect r,
                              int* clicks = nullptr) {
        GameObject* g = CreateUIObject(name, parent);
        testsupport::PlaceAt(g, r);
        g->AddComponent<Image>();
        auto* b = g->AddComponent<Button>();
        if (clicks) b->onClick.Add([clicks] { ++*clicks; });
        return b;
    }
    // Canvas units of the fixture's canvases to screen pixels.
    static Vector2 Px(float x, float y) { return {x * 1.6875f, y * 1.6875f}; }

    void Step(int frames = 1) { eng_->RunFrames(frames); }
    // Press and release at a point, a frame each (as a finger would).
    void Tap(Vector2 p) {
        Input::SimulateTouchBegin(0, p);
        Input::SimulateTouchEnd(0, p);
        Step(2);
    }
};

}  // namespace uitest
