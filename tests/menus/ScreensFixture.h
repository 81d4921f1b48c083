#pragma once
// The menu scene of MenuFixture.h with some menus replaced by their real screens (built by their
// builders into the safe area), and a finger that taps objects by path where the user would see
// them.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VisibleElements.h"
#include "menus/MenuFixture.h"
#include "support/BundleBuilder.h"
#include "support/FakeBackend.h"

namespace screentest {

using engine::GameObject;

// Serves a width x height PNG at `path`, answered after `delay`, as the backend serves menu
// pictures.
inline void ServePicture(testsupport::FakeBackend& server, const std::string& path, int width,
                         int height, std::chrono::milliseconds delay) {
    const testsupport::Bytes png = testsupport::PngBytes(width, height, 200, 120, 40);
    testsupport::FakeResponse answer;
    answer.body.assign(png.begin(), png.end());
    answer.contentType = "image/png";
    answer.delay = delay;
    server.Serve(path, answer);
}

// The safe-area object the scene's menus live in.
inline GameObject& SafeArea(menutest::SceneParts& parts) {
    return *parts.canvas->transform()->Find("SafeArea")->gameObject();
}

// Replaces the menu in `field` with the real screen `build` makes, and returns it.
template <class M, class Field>
M& Replace(menutest::SceneParts& parts, Field& field, M& (*build)(GameObject&)) {
    if (velmora::Menu* old = field.get()) {
        old->gameObject()->name = "Replaced";  // its path is the new screen's now
        engine::Destroy(old->gameObject());
    }
    M& built = build(SafeArea(parts));
    field = &built;
    return built;
}

// Taps the middle of the object at `path` as a finger would (press, release, a frame each):
// the tap reaches whatever is drawn on top there.
inline void Tap(engine::Engine& eng, const std::string& path) {
    GameObject* g = GameObject::Find(path);
    ASSERT_NE(g, nullptr) << path;
    engine::Rect r = engine::RectOf(g)->screenRect();
    engine::Vector2 p{r.x + r.width / 2, r.y + r.height / 2};
    engine::Input::SimulateTouchBegin(0, p);
    engine::Input::SimulateTouchEnd(0, p);
    eng.RunFrames(2);
}

// The texts a user sees now (texts, and the labels of buttons and fields), in drawing order.
inline std::vector<std::string> VisibleTexts() {
    std::vector<std::string> out;
    for (const auto& e : engine::ListVisibleElements())
        if (e.hasText && !e.text.empty()) out.push_back(e.text);
    return out;
}

inline bool Shows(const std::string& text) {
    for (const auto& t : VisibleTexts())
        if (t == text) return true;
    return false;
}

}  // namespace screentest
