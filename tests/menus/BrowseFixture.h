#pragma once
// The menu scene of ScreensFixture.h with the real channel page and search screens, the user
// lists, the app manager and a controller, against the fake backend (the production server,
// so activity events are sent and can be counted).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "backend/ArcClient.h"
#include "backend/BuildSettings.h"
#include "core/Velm.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/web/WebRequests.h"
#include "menus/ChannelPageExperienceButton.h"
#include "menus/ChannelPageMenu.h"
#include "menus/SearchMenu.h"
#include "spine/AppManager.h"
#include "spine/SceneDirector.h"
#include "storage/DataKeeper.h"
#include "storage/StorageState.h"
#include "support/FakeBackend.h"
#include "support/WebPump.h"

namespace browsetest {

using engine::GameObject;

inline constexpr const char* kRoot = "MenuCanvas/SafeArea/";
inline constexpr const char* kChannelOpened = "prod/xapi/insert/channel/opened";

// One gallery item of a channel answer; without a bundle URL it has no "zorv".
inline std::string Item(const std::string& id, const std::string& name,
                        const std::string& updatedAt, bool bundle = true) {
    std::string item = R"({"id":")" + id + R"(","name":")" + name + R"(","description":"About )" +
                       name + R"(","updatedAt":")" + updatedAt + R"(")";
    if (bundle)
        item += R"(,"zorv":{"url":"http://127.0.0.1:1/)" + id + R"(.zorv","id":"b-)" + id +
                R"(","updatedAt":"x"})";
    return item + "}";
}

inline std::string Channel(const std::string& id, const std::string& name,
                           const std::vector<std::string>& items) {
    std::string out = R"({"id":")" + id + R"(","name":")" + name +
                      R"(","description":"All about )" + name + R"(","galleryItems":[)";
    for (size_t i = 0; i < items.size(); ++i)
        out += (i ? "," : "") + items[i];
    return out + "]}";
}

struct Browse : ::testing::Test {
    testsupport::FakeBackend server;
    menutest::MenuScene scene;
    velmora::ChannelPageMenu* page = nullptr;
    velmora::SearchMenu* search = nullptr;
    velmora::Velm* velm = nullptr;

    void SetUp() override {
        velmora::ResetStorageState();
        auto& s = velmora::BackendBuildSettings::Current();
        s.productionApi = server.Url("prod/");
        s.developmentApi = server.Url("prod/");
        ASSERT_TRUE(engine::StoredSettings::SetInt("HasSeenTutorial1", 1));
    }
    void TearDown() override {
        engine::WebRequests::settings().offline = false;
        velmora::BackendBuildSettings::Current() = {};
        velmora::ResetStorageState();
    }
    void Boot() {
        scene.Boot(false, [this](menutest::SceneParts& p) {
            using namespace velmora;
            page = &screentest::Replace(p, p.director->channelPageMenu, BuildChannelPageMenu);
            search = &screentest::Replace(p, p.director->searchMenu, BuildSearchMenu);
            if (!DataKeeper::Instance())
                GameObject::Create("DataKeeper")->AddComponent<DataKeeper>();
            if (!AppManager::Instance())
                GameObject::Create("AppManager")->AddComponent<AppManager>();
            velm = GameObject::Create("_main")->AddComponent<Velm>();
            velm->menuDirector = p.director;
            p.director->velm = velm;
            Velm::SetInstance(velm);
        });
        scene.Settle();
        velmora::SceneDirector::currentScene = velmora::SceneDirector::Scenes::menu;
        velmora::ArcClient::production = true;
    }

    // Runs frames until `done` holds (the network gets real time between them).
    bool Until(const std::function<bool()>& done) {
        return testsupport::StepUntil(scene.eng(), done, std::chrono::seconds(10));
    }
    // Frames until `n` requests reached `path` and the menus settled.
    bool UntilRequests(const std::string& path, size_t n) {
        return Until([&] { return server.RequestsTo(path).size() >= n; });
    }
    // A few frames more, so answers that came are handled.
    void Drain(int frames = 20) {
        for (int i = 0; i < frames; ++i)
            testsupport::StepUntil(
                scene.eng(), [] { return false; }, std::chrono::milliseconds(5));
    }

    [[nodiscard]] std::string CachePath(const std::string& channelId) const {
        return scene.dataRoot() + "/cache/menus/" + page->cacheName + "-" + channelId + ".json";
    }
};

// The texts of the cards of a list in order (titles only).
template <class Card>
std::vector<std::string> CardTitles(GameObject* content) {
    std::vector<std::string> out;
    if (!content) return out;
    for (int i = 0; i < content->transform()->childCount(); ++i) {
        GameObject* g = content->transform()->GetChild(i)->gameObject();
        if (!g->activeSelf()) continue;
        if (auto* card = g->GetComponent<Card>())
            if (auto* t = card->titleText.get()) out.push_back(t->text());
    }
    return out;
}

// The i-th shown card of that kind in a list, or null.
template <class Card>
Card* CardAt(GameObject* content, int index) {
    if (!content) return nullptr;
    for (int i = 0; i < content->transform()->childCount(); ++i) {
        GameObject* g = content->transform()->GetChild(i)->gameObject();
        if (!g->activeSelf()) continue;
        if (auto* card = g->GetComponent<Card>())
            if (index-- == 0) return card;
    }
    return nullptr;
}

// Scrolls the scroll view above `object` so its middle is in the middle of the view, as far
// as the list goes.
inline void ScrollTo(GameObject* object) {
    for (engine::Transform* t = object->transform()->parent(); t; t = t->parent()) {
        auto* scroll = t->gameObject()->GetComponent<engine::ScrollRect>();
        if (!scroll) continue;
        const engine::Rect view = engine::RectOf(t->gameObject())->screenRect();
        const engine::Rect r = engine::RectOf(object)->screenRect();
        const float pixelsPerUnit = static_cast<float>(engine::Screen::width()) / 640.0f;
        const float dy = (view.y + view.height / 2) - (r.y + r.height / 2);
        scroll->ScrollBy({0, dy / pixelsPerUnit});
        return;
    }
}

// Taps the middle of `object` as a finger would (press, release, a frame each), after
// scrolling it into view.
inline void TapOn(engine::Engine& eng, GameObject* object) {
    ASSERT_NE(object, nullptr);
    ScrollTo(object);
    engine::Rect r = engine::RectOf(object)->screenRect();
    engine::Vector2 p{r.x + r.width / 2, r.y + r.height / 2};
    engine::Input::SimulateTouchBegin(0, p);
    engine::Input::SimulateTouchEnd(0, p);
    eng.RunFrames(2);
}

}  // namespace browsetest
