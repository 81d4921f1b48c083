#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"

using namespace engine;

TEST(ApplicationServices, UrlsAreRecordedFocusAndQuitReachLiveComponents) {
    struct Watcher : Component {
        std::vector<bool> focus;
        int quits = 0;
        void OnApplicationFocus(bool f) override { focus.push_back(f); }
        void OnApplicationQuit() override { ++quits; }
    };
    auto eng = std::make_unique<Engine>();
    auto* w = GameObject::Create("w")->AddComponent<Watcher>();
    auto* off = GameObject::Create("off")->AddComponent<Watcher>();
    off->gameObject()->SetActive(false);
    Application::OpenURL("https://example.invalid/a");
    EXPECT_EQ(Application::openedUrls(), (std::vector<std::string>{"https://example.invalid/a"}));
    Application::SimulateFocus(false);
    Application::SimulateFocus(false);  // no change, no hook
    Application::SimulateFocus(true);
    EXPECT_EQ(w->focus, (std::vector<bool>{false, true}));
    EXPECT_TRUE(off->focus.empty());
    Application::Quit();
    EXPECT_TRUE(Application::isQuitting());
    Ref<Watcher> wr(w);
    eng->Shutdown();
    EXPECT_FALSE(wr);  // everything is destroyed after the quit hooks
    eng.reset();
}

TEST(ApplicationServices, DeviceStateDefaultsAndSimulation) {
    Engine eng(
        {.dataRoot = "", .screenWidth = 720, .screenHeight = 1280, .deviceModel = "Test Phone"});
    EXPECT_EQ(Screen::width(), 720);
    EXPECT_EQ(Screen::height(), 1280);
    EXPECT_EQ(Device::model(), "Test Phone");
    EXPECT_EQ(Device::orientation(), DeviceOrientation::Portrait);
    Device::SimulateOrientation(DeviceOrientation::FaceUp);
    EXPECT_EQ(Device::orientation(), DeviceOrientation::FaceUp);
    DeviceOrientation parsed{};
    EXPECT_TRUE(ParseDeviceOrientation("landscapeleft", parsed));
    EXPECT_EQ(parsed, DeviceOrientation::LandscapeLeft);
    EXPECT_FALSE(ParseDeviceOrientation("sideways", parsed));
}
