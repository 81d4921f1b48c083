/*
 * Checks the services reached through static calls (application, screen, device, resources, deep
 * links) and that their state belongs to the running Engine. Building an engine sets the values
 * from its options, simulation calls change them, and destroying it drops them again. Tests that
 * need a second engine end the first one's scope before building it, so that anything carried over
 * would show.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/DeepLinks.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"

using namespace engine;

TEST(ApplicationServices, UrlsAreRecordedFocusAndQuitReachLiveComponents) {
    // Keeps the whole sequence of focus values and not just the last, so a repeated or missing
    // call shows up in the comparison.
    struct Watcher : Component {
        std::vector<bool> focus;
        int quits = 0;
        void OnApplicationFocus(bool f) override { focus.push_back(f); }
        void OnApplicationQuit() override { ++quits; }
    };
    // Held by pointer so that the test can call Shutdown, look at what is left, and then destroy
    // the engine at a chosen point.
    auto eng = std::make_unique<Engine>();
    auto* w = GameObject::Create("w")->AddComponent<Watcher>();
    auto* off = GameObject::Create("off")->AddComponent<Watcher>();
    // An inactive object gets no focus calls, which the empty list below confirms.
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
    // Taken while the component is still alive. After Shutdown the plain pointer w dangles, while
    // the Ref can still be asked and then tests false.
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
    // The name matches although its case differs from LandscapeLeft. The return value says whether
    // it was recognised, and the orientation comes back through the second argument.
    EXPECT_TRUE(ParseDeviceOrientation("landscapeleft", parsed));
    EXPECT_EQ(parsed, DeviceOrientation::LandscapeLeft);
    EXPECT_FALSE(ParseDeviceOrientation("sideways", parsed));
}

TEST(ApplicationServices, EachEngineStartsWithItsOwnDeviceAndApplicationState) {
    {
        Engine eng(
            {.dataRoot = "", .screenWidth = 720, .screenHeight = 1280, .deviceModel = "First"});
        // Each value is moved away from what a new engine starts with, so a leftover in the second
        // engine could not pass for a default.
        Screen::SimulateSize(100, 200);
        Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
        Device::SimulateOrientation(DeviceOrientation::FaceDown);
        Device::SimulateModel("Changed");
        Application::OpenURL("https://example.invalid/a");
        Application::Quit();
        Application::SimulateFocus(false);
        Resources::UnloadUnusedAssets();
        GC::Collect();
        GC::Collect();
        EXPECT_EQ(Resources::unloadCount(), 1);
        EXPECT_EQ(GC::collectCount(), 2);
    }
    // Without an engine the reads give their defaults.
    EXPECT_EQ(Screen::width(), 0);
    EXPECT_EQ(Device::orientation(), DeviceOrientation::Unknown);
    EXPECT_EQ(Device::model(), "");
    EXPECT_FALSE(Application::isQuitting());
    // Without an engine the application counts as not focused, whereas a new engine starts
    // focused, as checked below.
    EXPECT_FALSE(Application::isFocused());
    EXPECT_EQ(GC::collectCount(), 0);

    // The size differs from both the first engine's options and its simulated 100 x 200, so the
    // reads can only match if they come from these options.
    Engine eng(
        {.dataRoot = "", .screenWidth = 1080, .screenHeight = 1920, .deviceModel = "Second"});
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(Device::orientation(), DeviceOrientation::Portrait);
    EXPECT_EQ(Device::model(), "Second");
    EXPECT_TRUE(Application::openedUrls().empty());
    EXPECT_FALSE(Application::isQuitting());
    EXPECT_TRUE(Application::isFocused());
    EXPECT_EQ(Resources::unloadCount(), 0);
    EXPECT_EQ(GC::collectCount(), 0);
}

TEST(ApplicationServices, TheLaunchLinkIsTakenOnceAndLaterLinksReachTheirListeners) {
    {
        Engine eng;
        DeepLinks::SetLaunchLink("https://example.invalid/qr/read/A/B");
        std::vector<std::string> got;
        // The callback captures got by reference, and got is destroyed before the engine. The id
        // is kept so that the listener can be removed.
        const ListenerId id =
            DeepLinks::linkActivated().Add([&](const std::string& url) { got.push_back(url); });
        EXPECT_EQ(DeepLinks::TakeLaunchLink(), "https://example.invalid/qr/read/A/B");
        // Taking the link also clears it, so start-up code that asks twice handles it once.
        EXPECT_EQ(DeepLinks::TakeLaunchLink(), "");
        EXPECT_TRUE(got.empty());  // the launch link is taken, not raised
        DeepLinks::Deliver("https://example.invalid/later");
        EXPECT_EQ(got, (std::vector<std::string>{"https://example.invalid/later"}));
        // Deliver both calls the listeners and replaces the current URL.
        EXPECT_EQ(DeepLinks::absoluteURL(), "https://example.invalid/later");
        DeepLinks::linkActivated().Remove(id);
        DeepLinks::Deliver("https://example.invalid/unheard");
        // The count stays at 1 because the second Deliver came after the listener was removed.
        EXPECT_EQ(got.size(), 1u);
    }
    // A new engine (a new app process) was launched by no link.
    Engine again;
    EXPECT_EQ(DeepLinks::absoluteURL(), "");
    EXPECT_EQ(DeepLinks::TakeLaunchLink(), "");
}
